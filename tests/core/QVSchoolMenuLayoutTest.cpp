#include <gtest/gtest.h>

#include "core/school/QVSchoolMenuLayout.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

struct WidthCase
{
    const char *scenario;
    qreal screenWidth;
    int count;
    qreal buttonWidth;
    qreal contentWidth;
};

class QVSchoolMenuLayoutWidthTest : public ::testing::TestWithParam<WidthCase>
{
};

// The button width and the scrolling width for each menu size: a wrong divisor (always three, or
// the count for more than three) would squeeze five buttons into the screen or stretch one past it.
TEST_P(QVSchoolMenuLayoutWidthTest, ButtonsAndContentFollowTheEntryCount)
{
    const WidthCase &c = GetParam();
    const QVSchoolMenuLayout layout(c.screenWidth, c.count);

    EXPECT_DOUBLE_EQ(layout.buttonWidth(), c.buttonWidth);
    EXPECT_DOUBLE_EQ(layout.contentWidth(), c.contentWidth);
    EXPECT_DOUBLE_EQ(layout.buttonHeight(), c.screenWidth * 0.34375 - 8);
    for (int i = 0; i < c.count; ++i) {
        const QRectF frame = layout.buttonFrame(i);
        EXPECT_DOUBLE_EQ(frame.x(), 8 + i * (c.buttonWidth + 8)) << "button " << i;
        EXPECT_DOUBLE_EQ(frame.y(), 4);
    }
    // The last button keeps the 8-point end gap inside the content.
    if (c.count > 0) {
        EXPECT_DOUBLE_EQ(layout.buttonFrame(c.count - 1).right() + 8, c.contentWidth);
    }
}

INSTANTIATE_TEST_SUITE_P(
    MenuSizes, QVSchoolMenuLayoutWidthTest,
    ::testing::Values(WidthCase{"none_375", 375, 0, (375 - 32) / 3.0, 8},
                      WidthCase{"one_375", 375, 1, 375 - 16, 375},
                      WidthCase{"two_375", 375, 2, (375 - 24) / 2.0, 375},
                      WidthCase{"three_375", 375, 3, (375 - 32) / 3.0, 375},
                      WidthCase{"five_375", 375, 5, (375 - 32) / 3.0, 5 * (375 - 32) / 3.0 + 48},
                      WidthCase{"none_320", 320, 0, 96, 8}, WidthCase{"one_320", 320, 1, 304, 320},
                      WidthCase{"two_320", 320, 2, 148, 320}, WidthCase{"three_320", 320, 3, 96, 320},
                      WidthCase{"five_320", 320, 5, 96, 528}));

struct FontCase
{
    const char *scenario;
    int screenKind;
    qreal caption;
    qreal description;
};

class QVSchoolMenuLayoutFontTest : public ::testing::TestWithParam<FontCase>
{
};

// The small phones (kinds 1 and 2) take the smaller type; every other kind the larger.
TEST_P(QVSchoolMenuLayoutFontTest, TypeSizeFollowsTheScreenKind)
{
    const FontCase &c = GetParam();
    EXPECT_EQ(QVSchoolMenuLayout::captionFontSize(c.screenKind), c.caption);
    EXPECT_EQ(QVSchoolMenuLayout::descriptionFontSize(c.screenKind), c.description);
}

INSTANTIATE_TEST_SUITE_P(ScreenKinds, QVSchoolMenuLayoutFontTest,
                         ::testing::Values(FontCase{"unknown", 0, 16, 12}, FontCase{"h480", 1, 15, 11},
                                           FontCase{"h568", 2, 15, 11}, FontCase{"h667", 3, 16, 12},
                                           FontCase{"h736", 4, 16, 12}));

} // namespace
