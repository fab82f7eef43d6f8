#include <gtest/gtest.h>

#include "core/QVTextMeasurer.h"
#include "core/feed/QVWeiboPostLayout.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using Range = QVWeiboPostLayout::Range;

// The fixed measurer: 10 points a character, 20 a line. At 375 points a text line (303) holds 30
// characters and a comment line (299) 29; at 320 points both hold 24.
class WeiboPostMeasures : public ::testing::Test
{
protected:
    void SetUp() override { QVTextMeasurer::setCurrent(QVTextMeasurer::fixed(10, 20)); }
    void TearDown() override { QVTextMeasurer::resetCurrent(); }
};

QVariantMap zan(const QString &name)
{
    return {{"userId", 1}, {"userName", name}};
}

QVariantMap comment(const QString &name, const QString &text, const QString &toName = {})
{
    return {{"id", 5},
            {"userId", 2},
            {"userName", name},
            {"toUserId", toName.isEmpty() ? 0 : 9},
            {"toUserName", toName},
            {"description", text}};
}

struct WeiboRowCase
{
    const char *scenario;
    int characters;
    int pictures;
    QVariantList zans;
    QVariantList comments;
    qreal screenWidth;
    qreal rowHeight;
};

class WeiboRowHeightTest : public WeiboPostMeasures, public ::testing::WithParamInterface<WeiboRowCase>
{
};

// The row height: 50, the text, 60 per row of three pictures, 43 for the tool row; with likes or comments
// 4 for the arrow, the likers' line plus 11, each comment line plus 10, and 20 under the box. A grid
// counted as n / 3 rows, a box added without likes or comments, a reply measured without "回复" or a
// missing 20 under a box with likes alone shows here.
TEST_P(WeiboRowHeightTest, AddsTheParts)
{
    const WeiboRowCase &c = GetParam();
    const QVariantMap post{{"id", 1},
                           {"description", QString(c.characters, QChar(0x5b66))},
                           {"pic", c.pictures},
                           {"zanList", c.zans},
                           {"commentList", c.comments}};
    const QVWeiboPostLayout layout(post, c.screenWidth);
    EXPECT_DOUBLE_EQ(layout.rowHeight(), c.rowHeight);
    // The parts stand one under the other and end where the row ends (less the 20 under a box).
    EXPECT_DOUBLE_EQ(layout.toolRowTop(), 50 + layout.textHeight() + layout.gridHeight());
    if (layout.hasBox()) {
        EXPECT_DOUBLE_EQ(layout.commentsTop() + layout.commentsHeight() + 20, c.rowHeight);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, WeiboRowHeightTest,
    ::testing::Values(
        WeiboRowCase{"one line of text only", 30, 0, {}, {}, 375, 50 + 20 + 43},
        WeiboRowCase{"two lines and four pictures", 31, 4, {}, {}, 375, 50 + 40 + 120 + 43},
        WeiboRowCase{
            "one like and no comment", 10, 0, {zan("张伟")}, {}, 375, 50 + 20 + 43 + 4 + 30 + 1 + 20},
        WeiboRowCase{"nine pictures, a comment and a reply of two lines",
                     10,
                     9,
                     {},
                     {comment("张伟", "好的呀"), comment("王丽", QString(25, QChar(0x5b66)), "张伟")},
                     375,
                     50 + 20 + 180 + 43 + 4 + 30 + 50 + 20},
        WeiboRowCase{"likes and comments at 320",
                     25,
                     3,
                     {zan("张伟"), zan("王丽"), zan("陈志强")},
                     {comment("张伟", QString(22, QChar(0x5b66)))},
                     320,
                     50 + 40 + 60 + 43 + 4 + 30 + 1 + 50 + 20}));

// The likers' line: the heart and a blank, then the names joined by "、" with none at the end.
TEST(WeiboPostTextsTest, LikersLineJoinsTheNames)
{
    EXPECT_EQ(QVWeiboPostLayout::zanUserNamesString({}), "♡ ");
    EXPECT_EQ(QVWeiboPostLayout::zanUserNamesString({zan("张伟")}), "♡ 张伟");
    EXPECT_EQ(QVWeiboPostLayout::zanUserNamesString({zan("张伟"), zan("王丽"), zan("陈志强")}),
              "♡ 张伟、王丽、陈志强");
}

// A plain comment colours the writer's name with its colon; a reply colours only the two names, so
// the "回复" between them and the colon after the second stay plain.
TEST(WeiboPostTextsTest, CommentTextsAndTheirColouredNames)
{
    const QVariantMap plain = comment("张伟", "好的");
    EXPECT_EQ(QVWeiboPostLayout::commentText(plain), "张伟：好的");
    EXPECT_EQ(QVWeiboPostLayout::commentRanges(plain), QList<Range>({Range{0, 3}}));

    const QVariantMap reply = comment("王丽", "谢谢", "陈志强");
    EXPECT_EQ(QVWeiboPostLayout::commentText(reply), "王丽回复陈志强：谢谢");
    EXPECT_EQ(QVWeiboPostLayout::commentRanges(reply), QList<Range>({Range{0, 2}, Range{4, 3}}));
}

} // namespace
