#include <vector>

#include <gtest/gtest.h>

#include "core/class/QVClassMenuLayout.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

QVariantList menuOfTags(const std::vector<int> &tags)
{
    QVariantList menu;
    for (int tag : tags)
        menu << QVariantMap{{"tag", tag}, {"name", QStringLiteral("item %1").arg(tag)}};
    return menu;
}

struct PlacementCase
{
    const char *scenario;
    std::vector<int> tags;
    bool teacher;
    std::vector<int> placedTags;
    qreal contentWidth; // at 320 points
};

class QVClassMenuLayoutTest : public ::testing::TestWithParam<PlacementCase>
{
};

// Which items a user gets and where they lie: item 9 is dropped for a teacher only, later items
// close up, five to a page and the next page starts one screen width to the right; an empty row is
// still a page wide. A placement that kept item 9's slot, wrapped after four, or counted pages from
// the item count would move every later item.
TEST_P(QVClassMenuLayoutTest, PlacesItemsFivePerPage)
{
    const PlacementCase &c = GetParam();
    const QVClassMenuLayout layout(320, menuOfTags(c.tags), c.teacher);

    std::vector<int> placed;
    for (const QVariant &item : layout.placedItems())
        placed.push_back(item.toMap().value("tag").toInt());
    EXPECT_EQ(placed, c.placedTags);
    EXPECT_DOUBLE_EQ(layout.contentWidth(), c.contentWidth);
    for (int n = 0; n < int(placed.size()); ++n) {
        const QRectF frame = layout.itemFrame(n);
        EXPECT_DOUBLE_EQ(frame.x(), (n % 5) * 64.0 + (n / 5) * 320.0) << "item " << n;
        EXPECT_DOUBLE_EQ(frame.y(), 0);
        EXPECT_DOUBLE_EQ(frame.width(), 64);
        EXPECT_DOUBLE_EQ(frame.height(), 70);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Menus, QVClassMenuLayoutTest,
    ::testing::Values(
        PlacementCase{"teacherWithoutNine", {0, 1, 2, 3, 4, 8, 9}, true, {0, 1, 2, 3, 4, 8}, 640},
        PlacementCase{"parentKeepsNine", {0, 1, 2, 3, 4, 8, 9}, false, {0, 1, 2, 3, 4, 8, 9}, 640},
        PlacementCase{"nineInTheMiddleClosesUp", {0, 9, 2, 3, 4, 8}, true, {0, 2, 3, 4, 8}, 320},
        PlacementCase{"sevenItemsTwoPages", {0, 1, 2, 3, 4, 5, 6}, false, {0, 1, 2, 3, 4, 5, 6}, 640},
        PlacementCase{"elevenItemsThreePages",
                      {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11},
                      true,
                      {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11},
                      960},
        PlacementCase{"emptyRowIsOnePage", {}, true, {}, 320},
        PlacementCase{"onlyNineForATeacher", {9}, true, {}, 320}),
    [](const auto &info) { return std::string(info.param.scenario); });

// The list above the row: the screen less the bar, the row and the tab bar.
TEST(QVClassMenuLayoutHeightTest, TableTakesWhatTheRowLeaves)
{
    const QVClassMenuLayout layout(375, {}, false);
    EXPECT_DOUBLE_EQ(layout.itemHeight(), 375 * 0.21875);
    EXPECT_DOUBLE_EQ(layout.tableHeight(667), 667 - 375 * 0.21875 - 64 - 49);
}

} // namespace
