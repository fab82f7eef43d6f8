#include <optional>

#include <gtest/gtest.h>

#include "core/QVCacheNames.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVTextMeasurer.h"
#include "core/class/QVClassStarTool.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

const QString kStarServer = QStringLiteral("http://stars.test");

class ClassStarToolTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, kStarServer);
        platform::UserDefaults::standardUserDefaults().setInteger(
            101, QString::fromLatin1(QVDefaultsKeys::kCurrentSchoolIdKey));
    }
    void TearDown() override
    {
        QVTextMeasurer::resetCurrent();
        AppHomeFixture::TearDown();
    }
};

struct GridCase
{
    const char *scenario;
    int count;
    int rows;
    // The right card's record of each row; -1 where the row shows its left card only.
    QList<int> rightCards;
};

class ClassStarGridTest : public ::testing::TestWithParam<GridCase>
{
};

// Two records to a row, the last row of an odd list with its left card only; no rows for no records.
TEST_P(ClassStarGridTest, TwoCardsToARow)
{
    const GridCase &c = GetParam();
    ASSERT_EQ(QVClassStarTool::rowCount(c.count), c.rows);
    QList<int> rights;
    for (int row = 0; row < c.rows; ++row) {
        EXPECT_EQ(QVClassStarTool::leftIndex(row), 2 * row);
        rights << QVClassStarTool::rightIndex(row, c.count).value_or(-1);
    }
    EXPECT_EQ(rights, c.rightCards);
}

INSTANTIATE_TEST_SUITE_P(Counts, ClassStarGridTest,
                         ::testing::Values(GridCase{"empty", 0, 0, {}}, GridCase{"one", 1, 1, {-1}},
                                           GridCase{"two", 2, 1, {1}}, GridCase{"three", 3, 2, {1, -1}},
                                           GridCase{"four", 4, 2, {1, 3}},
                                           GridCase{"five", 5, 3, {1, 3, -1}}));

struct GeometryCase
{
    const char *scenario;
    qreal width;
    qreal cardWidth;
};

class ClassStarGeometryTest : public ::testing::TestWithParam<GeometryCase>
{
};

// Cards of (W - 30) / 2 with the 29:26 picture shape, equal 10-point margins and gap, rows 10 higher
// than a card.
TEST_P(ClassStarGeometryTest, CardsFillTheWidthWithEqualGaps)
{
    const GeometryCase &c = GetParam();
    const QRectF left = QVClassStarTool::leftCardFrame(c.width);
    const QRectF right = QVClassStarTool::rightCardFrame(c.width);
    EXPECT_DOUBLE_EQ(left.width(), c.cardWidth);
    EXPECT_DOUBLE_EQ(left.height(), c.cardWidth * 26 / 29);
    EXPECT_DOUBLE_EQ(QVClassStarTool::rowHeight(c.width), left.height() + 10);
    EXPECT_DOUBLE_EQ(left.x(), 10);
    EXPECT_DOUBLE_EQ(right.x() - left.right(), 10);
    EXPECT_DOUBLE_EQ(c.width - right.right(), 10);
    EXPECT_EQ(right.size(), left.size());
    EXPECT_DOUBLE_EQ(right.y(), left.y());
}

INSTANTIATE_TEST_SUITE_P(Widths, ClassStarGeometryTest,
                         ::testing::Values(GeometryCase{"375", 375, 172.5}, GeometryCase{"320", 320, 145}));

struct PictureCase
{
    const char *scenario;
    QVariantMap record;
    bool showcase;
    QString url;
    QString title;
};

class ClassStarPictureTest : public ClassStarToolTest, public ::testing::WithParamInterface<PictureCase>
{
};

// A card's picture and caption: the star's or the school news record's, versioned by "updateTime", or
// by "createTime" when "updateTime" reads as the empty text (a null the client turned into text).
TEST_P(ClassStarPictureTest, AddressAndCaption)
{
    const PictureCase &c = GetParam();
    EXPECT_EQ(QVClassStarTool::cardPicture(c.record, c.showcase), c.url);
    EXPECT_EQ(QVClassStarTool::cardTitle(c.record, c.showcase), c.title);
}

INSTANTIATE_TEST_SUITE_P(
    Records, ClassStarPictureTest,
    ::testing::Values(
        PictureCase{"star with update time",
                    {{"id", 9101}, {"name", "张子涵"}, {"updateTime", 1700000000001.0}, {"createTime", 5}},
                    false,
                    "http://stars.test/brell_spring/file/101/star/9101.jpg?time=1700000000001",
                    "张子涵"},
        PictureCase{"star with empty update time",
                    {{"id", "9102"}, {"name", "孙浩然"}, {"updateTime", ""}, {"createTime", 1700000000000.0}},
                    false,
                    "http://stars.test/brell_spring/file/101/star/9102.jpg?time=1700000000000",
                    "孙浩然"},
        PictureCase{
            "showcase news",
            {{"id", 5203}, {"title", "青年教师"}, {"name", "x"}, {"updateTime", ""}, {"createTime", 7}},
            true,
            "http://stars.test/brell_spring/file/101/news/5203.jpg?time=7",
            "青年教师"}));

// The large picture swaps ".jpg" for "@l.jpg" before the query, even when the version holds ".jpg".
TEST_F(ClassStarToolTest, LargePictureKeepsTheQuery)
{
    const QString card = QVClassStarTool::starPicture({{"id", 9101}, {"updateTime", 12}});
    EXPECT_EQ(QVClassStarTool::largePicture(card),
              QStringLiteral("http://stars.test/brell_spring/file/101/star/9101@l.jpg?time=12"));
    EXPECT_EQ(QVClassStarTool::largePicture(QStringLiteral("http://h/file/1/star/2.jpg?time=3.jpg")),
              QStringLiteral("http://h/file/1/star/2@l.jpg?time=3.jpg"));
}

// Ids in paths travel as one encoded segment; a comment without an id names no path. The cookbook
// list's cache name never meets the cookbook detail's, whose number is an item id.
TEST_F(ClassStarToolTest, PathsAndCacheNames)
{
    EXPECT_EQ(QVClassStarTool::detailPath(9101), QStringLiteral("rest/star/9101"));
    EXPECT_EQ(QVClassStarTool::commentDeletePath({{"id", 9201}}), QStringLiteral("rest/starComment/9201"));
    EXPECT_EQ(QVClassStarTool::commentDeletePath({{"id", "12/../star/9"}}),
              QStringLiteral("rest/starComment/12%2F..%2Fstar%2F9"));
    EXPECT_EQ(QVClassStarTool::commentDeletePath({{"userId", 3001}}), std::nullopt);

    EXPECT_EQ(QVClassStarTool::listCacheName(1011), QStringLiteral("get_class_star_1011"));
    EXPECT_EQ(QVClassStarTool::detailCacheName(9101), QStringLiteral("get_class_star_detail_9101"));
    EXPECT_EQ(QVClassStarTool::commentsCacheName(9101), QStringLiteral("get_class_star_detail_comment_9101"));
    EXPECT_NE(QString::fromLatin1(QVCacheNames::kCookbookListCacheName).arg(101),
              QString::fromLatin1(QVCacheNames::kCookDetailCacheName).arg(101));
}

struct CommentHeightCase
{
    const char *scenario;
    int characters;
    qreal height;
};

class ClassStarCommentHeightTest : public ClassStarToolTest,
                                   public ::testing::WithParamInterface<CommentHeightCase>
{
};

// With every character 10 wide and lines 7 high, a 375-wide screen wraps at 30 characters (375 - 72
// = 303): one line (57) stays at the 58-point floor, more lines make the row their height plus 50.
TEST_P(ClassStarCommentHeightTest, FloorThenTextPlusFifty)
{
    const CommentHeightCase &c = GetParam();
    QVTextMeasurer::setCurrent(QVTextMeasurer::fixed(10, 7));
    EXPECT_DOUBLE_EQ(QVClassStarTool::commentRowHeight(QString(c.characters, QChar(u'评')), QFont(), 375),
                     c.height);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ClassStarCommentHeightTest,
                         ::testing::Values(CommentHeightCase{"empty", 0, 58},
                                           CommentHeightCase{"one line", 30, 58},
                                           CommentHeightCase{"two lines", 31, 64},
                                           CommentHeightCase{"four lines", 120, 78}));

} // namespace
