#include <QSizeF>

#include <gtest/gtest.h>

#include "platform/layout/CoordinateRegion.h"

namespace {

using platform::LocationCoordinate;
using platform::layout::CoordinateRegion;

struct RegionCase
{
    const char *name;
    CoordinateRegion asked;
    QSizeF view;
    CoordinateRegion fitted;
};

void PrintTo(const RegionCase &c, std::ostream *os)
{
    *os << c.name;
}

class CoordinateRegionFitTest : public ::testing::TestWithParam<RegionCase>
{
};

// A map shows the region asked for in its own proportions: the extent grows on one axis only, the
// centre stays (within the poles, longitude wrapped), and the extent stays between the minimum and the
// whole earth. Fitting by the wrong side, shrinking instead of growing, or losing the centre shows
// here.
TEST_P(CoordinateRegionFitTest, FitsTheViewsProportions)
{
    const RegionCase &c = GetParam();
    const CoordinateRegion fitted = c.asked.fittedTo(c.view);
    EXPECT_NEAR(fitted.center().latitude, c.fitted.center().latitude, 1e-9);
    EXPECT_NEAR(fitted.center().longitude, c.fitted.center().longitude, 1e-9);
    EXPECT_NEAR(fitted.latitudeDelta(), c.fitted.latitudeDelta(), 1e-9);
    EXPECT_NEAR(fitted.longitudeDelta(), c.fitted.longitudeDelta(), 1e-9);
    // Fitting a fitted region changes nothing.
    const CoordinateRegion again = fitted.fittedTo(c.view);
    EXPECT_NEAR(again.latitudeDelta(), fitted.latitudeDelta(), 1e-9);
    EXPECT_NEAR(again.longitudeDelta(), fitted.longitudeDelta(), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, CoordinateRegionFitTest,
    ::testing::Values(
        // The location view: 0.01 by 0.01 in a tall view grows north to south.
        RegionCase{"tall_view", CoordinateRegion({10.5, 20.25}, 0.01, 0.01), QSizeF(375, 603),
                   CoordinateRegion({10.5, 20.25}, 0.01 * 603 / 375, 0.01)},
        RegionCase{"wide_view", CoordinateRegion({10.5, 20.25}, 0.01, 0.01), QSizeF(600, 300),
                   CoordinateRegion({10.5, 20.25}, 0.01, 0.02)},
        // A span change to a wide extent in a tall view: longitude decides, latitude follows.
        RegionCase{"span_change_wider", CoordinateRegion({30, 120}, 0.01, 0.05), QSizeF(320, 504),
                   CoordinateRegion({30, 120}, 0.05 * 504 / 320, 0.05)},
        RegionCase{"square_view_keeps_larger", CoordinateRegion({-33.9, 151.2}, 0.2, 0.1), QSizeF(300, 300),
                   CoordinateRegion({-33.9, 151.2}, 0.2, 0.2)},
        RegionCase{"zero_span_is_minimum", CoordinateRegion({0, 0}, 0, 0), QSizeF(100, 200),
                   CoordinateRegion({0, 0}, 0.0002, 0.0001)},
        RegionCase{"negative_span_counts_as_none", CoordinateRegion({0, 0}, -1, 0.01), QSizeF(100, 100),
                   CoordinateRegion({0, 0}, 0.01, 0.01)},
        RegionCase{"whole_earth_at_most", CoordinateRegion({0, 0}, 500, 500), QSizeF(360, 180),
                   CoordinateRegion({0, 0}, 180, 360)},
        RegionCase{"centre_kept_inside_poles", CoordinateRegion({89.9, 0}, 1, 1), QSizeF(100, 100),
                   CoordinateRegion({89.5, 0}, 1, 1)},
        RegionCase{"longitude_wrapped", CoordinateRegion({0, 190}, 1, 1), QSizeF(100, 100),
                   CoordinateRegion({0, -170}, 1, 1)},
        RegionCase{"view_without_area", CoordinateRegion({1, 2}, 0.01, 0.03), QSizeF(0, 0),
                   CoordinateRegion({1, 2}, 0.01, 0.03)}),
    [](const ::testing::TestParamInfo<RegionCase> &info) { return std::string(info.param.name); });

} // namespace
