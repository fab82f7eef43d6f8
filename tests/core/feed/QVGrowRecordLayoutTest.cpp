#include <gtest/gtest.h>

#include "core/QVTextMeasurer.h"
#include "core/feed/QVGrowRecordLayout.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

// The fixed measurer: 14 points a character, 17 a line, so at 375 points a text line (239 points)
// holds 17 characters and at 320 points (184) 13.
class GrowRecordMeasures : public ::testing::Test
{
protected:
    void SetUp() override { QVTextMeasurer::setCurrent(QVTextMeasurer::fixed(14, 17)); }
    void TearDown() override { QVTextMeasurer::resetCurrent(); }
};

QVariantMap record(int characters, int pictures)
{
    return {{"id", 1}, {"description", QString(characters, QChar(0x5b66))}, {"pic", pictures}};
}

struct RowCase
{
    const char *scenario;
    int characters;
    int pictures;
    bool opened;
    qreal screenWidth;
    qreal textHeight;
    qreal gridHeight;
    qreal rowHeight;
};

class GrowRecordRowHeightTest : public GrowRecordMeasures, public ::testing::WithParamInterface<RowCase>
{
};

// The row height table: 30 above the text, the text (folded to 34 unless opened) plus 12, the grid of
// rows of three pictures with 10-point gaps, 25 for the chips and 20 around the card. A fold at
// another height, a grid that counts rows as n / 3, or a closed row that grows with its text shows here.
TEST_P(GrowRecordRowHeightTest, AddsTheParts)
{
    const RowCase &c = GetParam();
    const QVGrowRecordLayout layout(record(c.characters, c.pictures), c.screenWidth, c.opened);
    EXPECT_DOUBLE_EQ(layout.textHeight(), c.textHeight);
    EXPECT_DOUBLE_EQ(layout.gridHeight(), c.gridHeight);
    EXPECT_DOUBLE_EQ(layout.rowHeight(), c.rowHeight);
    EXPECT_DOUBLE_EQ(layout.cardHeight(), c.rowHeight - 20);
}

constexpr qreal kSide375 = (375.0 - 156) / 3; // 73
constexpr qreal kSide320 = (320.0 - 156) / 3;

INSTANTIATE_TEST_SUITE_P(
    Rows, GrowRecordRowHeightTest,
    ::testing::Values(RowCase{"OneLineNoPictures", 10, 0, false, 375, 17, 0, 30 + 17 + 12 + 25 + 20},
                      RowCase{"TwoLinesReachTheFold", 30, 0, false, 375, 34, 0, 30 + 34 + 12 + 25 + 20},
                      RowCase{"ThreeLinesFolded", 40, 0, false, 375, 34, 0, 30 + 34 + 12 + 25 + 20},
                      RowCase{"ThreeLinesOpened", 40, 0, true, 375, 51, 0, 30 + 51 + 12 + 25 + 20},
                      RowCase{"OnePicture", 10, 1, false, 375, 17, kSide375 + 20,
                              30 + 17 + 12 + kSide375 + 20 + 45},
                      RowCase{"ThreePicturesOneRow", 10, 3, false, 375, 17, kSide375 + 20,
                              30 + 17 + 12 + kSide375 + 20 + 45},
                      RowCase{"FourPicturesTwoRows", 10, 4, false, 375, 17, 2 * (kSide375 + 10) + 10,
                              30 + 17 + 12 + 2 * (kSide375 + 10) + 10 + 45},
                      RowCase{"SevenPicturesThreeRows", 10, 7, false, 375, 17, 3 * (kSide375 + 10) + 10,
                              30 + 17 + 12 + 3 * (kSide375 + 10) + 10 + 45},
                      RowCase{"NarrowScreenWrapsSooner", 14, 2, false, 320, 34, kSide320 + 20,
                              30 + 34 + 12 + kSide320 + 20 + 45},
                      RowCase{"EmptyText", 0, 0, false, 375, 0, 0, 30 + 12 + 25 + 20}),
    [](const ::testing::TestParamInfo<RowCase> &info) { return std::string(info.param.scenario); });

// Pictures stand three to a row, 10 points apart and from the grid's edges; only a text that reaches
// the fold can be opened, since opening a shorter one would show nothing more.
TEST_F(GrowRecordMeasures, PicturePlacesAndWhatOpens)
{
    const QVGrowRecordLayout layout(record(1, 7), 375, false);
    EXPECT_EQ(layout.pictureFrame(0), QRectF(10, 10, kSide375, kSide375));
    EXPECT_EQ(layout.pictureFrame(4), QRectF(kSide375 + 20, kSide375 + 20, kSide375, kSide375));
    EXPECT_EQ(layout.pictureFrame(6), QRectF(10, 2 * kSide375 + 30, kSide375, kSide375));
    EXPECT_FALSE(QVGrowRecordLayout::canOpen(record(17, 0), 375));
    EXPECT_TRUE(QVGrowRecordLayout::canOpen(record(18, 0), 375));
    EXPECT_EQ(QVGrowRecordLayout::pictureCount({{"pic", -2}}), 0);
}

} // namespace
