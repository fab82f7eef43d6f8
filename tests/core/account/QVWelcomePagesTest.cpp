// The welcome pages' rules apart from their views.
#include <optional>
#include <ostream>

#include <QPointF>
#include <QSizeF>

#include <gtest/gtest.h>

#include "core/account/QVWelcomePages.h"

namespace {

constexpr qreal kW = 375;

struct OffsetCase
{
    const char *scenario;
    qreal x;
    int page;
    qreal slide;
    bool pastLast;
    std::optional<qreal> tapTarget;
};

void PrintTo(const OffsetCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class QVWelcomePagesOffsets : public ::testing::TestWithParam<OffsetCase>
{
};

// Where the pages stand for an offset: a wrong rounding shows the wrong dot, a slide that starts
// before the fourth page moves the buttons away too early, and a close at the wrong offset either
// leaves the user on the empty fifth page or closes the pages on the fourth.
TEST_P(QVWelcomePagesOffsets, PageSlideAndTap)
{
    const OffsetCase &c = GetParam();
    EXPECT_EQ(QVWelcomePages::pageForOffset(c.x, kW), c.page);
    EXPECT_DOUBLE_EQ(QVWelcomePages::slideDistance(c.x, kW), c.slide);
    EXPECT_EQ(QVWelcomePages::isPastLastPage(c.x, kW), c.pastLast);
    EXPECT_EQ(QVWelcomePages::tapTarget(c.x, kW), c.tapTarget);
}

INSTANTIATE_TEST_SUITE_P(
    Offsets, QVWelcomePagesOffsets,
    ::testing::Values(OffsetCase{"first page", 0, 0, 0, false, kW},
                      OffsetCase{"just before half of the second", 187, 0, 0, false, 187 + kW},
                      OffsetCase{"past half of the second", 188, 1, 0, false, 188 + kW},
                      OffsetCase{"third page", 2 * kW, 2, 0, false, 3 * kW},
                      OffsetCase{"fourth page", 3 * kW, 3, 0, false, std::nullopt},
                      OffsetCase{"fourth page leaving", 3 * kW + 100, 3, -100, false, std::nullopt},
                      OffsetCase{"empty page reached", 4 * kW, 4, -kW, true, std::nullopt}));

// The dots sit higher above the bottom on every screen but the small 480-point one.
TEST(QVWelcomePages, DotsSitLowerOnTheSmallScreen)
{
    EXPECT_EQ(QVWelcomePages::pageControlCenter(QSizeF(320, 480)), QPointF(160, 365));
    EXPECT_EQ(QVWelcomePages::pageControlCenter(QSizeF(320, 568)), QPointF(160, 438));
    EXPECT_EQ(QVWelcomePages::pageControlCenter(QSizeF(375, 667)), QPointF(187.5, 537));
}

} // namespace
