#include <gtest/gtest.h>

#include "core/QVUserTool.h"
#include "core/class/QVCourseStudentsLayout.h"
#include "core/class/QVElectiveColumns.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

struct TileCase
{
    const char *scenario;
    qreal width;
    qreal height;
    int count;
    QSizeF tile;
    QRectF lastTile;
    qreal contentHeight;
};

class CourseStudentsTileTest : public ::testing::TestWithParam<TileCase>
{
};

// Five pupils to a row with 5-point gaps at the edges and between tiles: the last tile of each count
// and the scrolling height, which never falls below the page under the bar plus one point (a short
// list can still be dragged).
TEST_P(CourseStudentsTileTest, TilesFollowTheCountAndWidth)
{
    const TileCase &c = GetParam();
    const QVCourseStudentsLayout layout(c.width, c.height, c.count);
    EXPECT_DOUBLE_EQ(layout.tileWidth(), c.tile.width());
    EXPECT_DOUBLE_EQ(layout.tileHeight(), c.tile.height());
    EXPECT_DOUBLE_EQ(layout.contentSize().height(), c.contentHeight);
    EXPECT_EQ(layout.contentSize().width(), c.width);
    if (c.count > 0) {
        EXPECT_EQ(layout.tileFrame(c.count - 1), c.lastTile);
    }
    // The photo leaves 5 points round it and room for the name below; the name fills the tile's foot.
    EXPECT_EQ(layout.photoFrame(), QRectF(5, 5, c.tile.width() - 10, c.tile.height() - 28));
    EXPECT_EQ(layout.nameFrame(), QRectF(0, c.tile.height() - 23, c.tile.width(), 23));
}

INSTANTIATE_TEST_SUITE_P(
    Counts, CourseStudentsTileTest,
    ::testing::Values(
        TileCase{
            "none: the page height below the bar and one", 375, 667, 0, QSizeF(69, 69.0 * 26 / 19), {}, 604},
        TileCase{"six: a second row with one tile at the left", 375, 667, 6, QSizeF(69, 69.0 * 26 / 19),
                 QRectF(5, 5 + 69.0 * 26 / 19 + 5, 69, 69.0 * 26 / 19), 604},
        TileCase{"five fill one row exactly", 375, 667, 5, QSizeF(69, 69.0 * 26 / 19),
                 QRectF(5 + 4 * 74, 5, 69, 69.0 * 26 / 19), 604},
        TileCase{"narrow screen: tiles of 58 by 79.37", 320, 568, 7, QSizeF(58, 58.0 * 26 / 19),
                 QRectF(5 + 63, 5 + 58.0 * 26 / 19 + 5, 58, 58.0 * 26 / 19), 505},
        TileCase{"a hundred pupils scroll past the page", 375, 667, 100, QSizeF(69, 69.0 * 26 / 19),
                 QRectF(5 + 4 * 74, 5 + 19 * (69.0 * 26 / 19 + 5), 69, 69.0 * 26 / 19),
                 20 * (69.0 * 26 / 19 + 5)}));

// The photo address names the pupil's school and id, with an empty version.
TEST(CourseStudentsPhotoTest, AddressNamesSchoolAndPupil)
{
    EXPECT_EQ(QVCourseStudentsLayout::photoUrl(QStringLiteral("http://h/brell_spring/"),
                                               {{"schoolId", 101}, {"studentId", "4001"}, {"id", 7}}),
              QStringLiteral("http://h/brell_spring/file/101/student/4001.jpg?time="));
}

struct ColumnCase
{
    const char *scenario;
    int userType;
    qreal width;
    QStringList upper;
    QStringList lower;
    QVElectiveColumns::RowColumns row;
};

class ElectiveColumnsTest : public ::testing::TestWithParam<ColumnCase>
{
};

// Parents choose in five columns, teachers only read three: the titles of each and where a row's
// views stand; a teacher's row has no introduction and no choice. The header's columns split the
// width equally, the line at each column's right edge.
TEST_P(ElectiveColumnsTest, ColumnsFollowTheUserType)
{
    const ColumnCase &c = GetParam();
    const int columns = QVElectiveColumns::choiceColumnCount(c.userType);
    EXPECT_EQ(QVElectiveColumns::choiceUpperTitles(c.userType), c.upper);
    EXPECT_EQ(QVElectiveColumns::choiceLowerTitles(c.userType), c.lower);
    EXPECT_EQ(columns, c.upper.size());
    const QVElectiveColumns::RowColumns row = QVElectiveColumns::choiceRowColumns(c.width, c.userType);
    EXPECT_DOUBLE_EQ(row.width, c.row.width);
    EXPECT_DOUBLE_EQ(row.timeX, c.row.timeX);
    EXPECT_DOUBLE_EQ(row.numberX, c.row.numberX);
    EXPECT_EQ(row.showsDetail, c.row.showsDetail);
    EXPECT_EQ(row.showsChoice, c.row.showsChoice);
    if (row.showsDetail) {
        EXPECT_DOUBLE_EQ(row.detailX, c.row.detailX);
        EXPECT_DOUBLE_EQ(row.choiceX, c.row.choiceX);
    }
    const qreal a = c.width / columns;
    EXPECT_EQ(QVElectiveColumns::upperTitleFrame(c.width, columns, 1), QRectF(a, 0, a, 20));
    EXPECT_EQ(QVElectiveColumns::lowerTitleFrame(c.width, columns, columns - 1),
              QRectF(a * (columns - 1), 20, a, 20));
    EXPECT_EQ(QVElectiveColumns::lineFrame(c.width, columns, 0), QRectF(a, 0, 1, 40));
}

QVElectiveColumns::RowColumns rowOf(qreal a, bool parent)
{
    QVElectiveColumns::RowColumns row;
    row.width = a;
    row.detailX = parent ? a : 0;
    row.timeX = parent ? 2 * a : a;
    row.numberX = parent ? 3 * a : 2 * a;
    row.choiceX = parent ? 4 * a : 0;
    row.showsDetail = parent;
    row.showsChoice = parent;
    return row;
}

const QStringList kParentUpper{" 课程", " 介绍", " 时间", " 当前人数", " 是否选择"};
const QStringList kParentLower{" Curriculum", " Introduction", " Time", " Number", " Select"};

INSTANTIATE_TEST_SUITE_P(UserTypes, ElectiveColumnsTest,
                         ::testing::Values(ColumnCase{"parent", QVUserTool::kUserTypeParent, 375,
                                                      kParentUpper, kParentLower, rowOf(75, true)},
                                           ColumnCase{"parent on a narrow screen",
                                                      QVUserTool::kUserTypeParent, 320, kParentUpper,
                                                      kParentLower, rowOf(64, true)},
                                           ColumnCase{"account without a school role chooses like a parent",
                                                      -100, 375, kParentUpper, kParentLower, rowOf(75, true)},
                                           ColumnCase{"teacher",
                                                      QVUserTool::kUserTypeTeacher,
                                                      375,
                                                      {" 课程", " 时间", " 当前人数"},
                                                      {" Curriculum", " Time", " Number"},
                                                      rowOf(125, false)}));

} // namespace
