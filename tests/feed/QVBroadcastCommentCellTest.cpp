#include <gtest/gtest.h>

#include "class/ClassScreenFixture.h"
#include "class/QVClassStarCell.h"
#include "core/QVTextMeasurer.h"
#include "feed/QVBroadcastCommentCell.h"
#include "feed/QVBroadcastCommentCellDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"
#include "widgets/ZRMyViewController.h"

namespace {

using platform::ui::Control;
using scenario_cases::PrintTo;

struct CommentDeletes : QVBroadcastCommentCellDelegate
{
    void commentCell(QVBroadcastCommentCell *cell, int operateWithType) override
    {
        cells << cell;
        types << operateWithType;
    }
    QList<QVBroadcastCommentCell *> cells;
    QList<int> types;
};

struct CommentFillCase
{
    const char *scenario;
    bool star;
    int userType;
    qint64 authorId;
    int authorRole;
    bool deleteShown;
    QString headFolder;
};

// The parent of the seed signed in as a teacher or a parent; rows on a 375-wide key window.
class CommentCellTest : public class_test::ClassScreenFixture
{
protected:
    void TearDown() override
    {
        QVTextMeasurer::resetCurrent();
        ClassScreenFixture::TearDown();
    }
    static QVariantMap record(bool star, qint64 authorId, int authorRole, const QString &text)
    {
        if (star)
            return {{"id", 11},           {"schoolId", 101},
                    {"userId", authorId}, {"userType", authorRole},
                    {"userName", "某某"}, {"time", 1773540000000.0},
                    {"description", text}};
        return {{"id", 12},
                {"schoolId", 101},
                {"createUserId", authorId},
                {"createUserType", authorRole},
                {"createUserName", "某某"},
                {"createUserUpdateTime", 5},
                {"createTime", 1773540000000.0},
                {"description", text}};
    }
};

class CommentCellFillTest : public CommentCellTest, public ::testing::WithParamInterface<CommentFillCase>
{
};

// Each fill reads its own fields into the same row: name, text, the author's head picture in the
// teachers' or parents' folder, and the delete button by the signed-in user's role and id (a teacher's
// id equal to the parent's is not the parent's comment).
TEST_P(CommentCellFillTest, FillsAndShowsDeleteByRoleAndId)
{
    const CommentFillCase &c = GetParam();
    signIn(c.userType == 0 ? QStringLiteral("13800000001") : QStringLiteral("13800000002"), c.userType);
    show(new ZRMyViewController());
    QVBroadcastCommentCell cell;
    const QVariantMap info = record(c.star, c.authorId, c.authorRole, QStringLiteral("写得真好"));
    if (c.star)
        cell.setStarCommentViewWithInfo(info);
    else
        cell.setViewWithInfo(info);
    EXPECT_EQ(cell.nameLabel()->text(), QStringLiteral("某某"));
    EXPECT_EQ(cell.contentLabel()->text(), QStringLiteral("写得真好"));
    EXPECT_FALSE(cell.timeLabel()->text().isEmpty());
    EXPECT_TRUE(
        cell.headUrl().contains(QStringLiteral("/file/101/%1/%2.jpg").arg(c.headFolder).arg(c.authorId)));
    EXPECT_EQ(!cell.deleteButton()->isHidden(), c.deleteShown);
    EXPECT_EQ(cell.info(), info);
}

INSTANTIATE_TEST_SUITE_P(
    Fills, CommentCellFillTest,
    ::testing::Values(
        CommentFillCase{"star, teacher on a parent's", true, 0, 3004, 1, true, "parents"},
        CommentFillCase{"star, parent on own", true, 1, 3001, 1, true, "parents"},
        CommentFillCase{"star, parent on a teacher's of the same id", true, 1, 3001, 0, false, "teacher"},
        CommentFillCase{"star, parent on another parent's", true, 1, 3004, 1, false, "parents"},
        CommentFillCase{"broadcast, parent on own", false, 1, 3001, 1, true, "parents"},
        CommentFillCase{"broadcast, parent on a teacher's of the same id", false, 1, 3001, 2, false,
                        "teacher"},
        CommentFillCase{"broadcast, teacher on a teacher's", false, 0, 2002, 0, true, "teacher"}));

// The delete button tells the delegate (the row, 0); without a delegate, or with one that keeps the
// default, it does nothing. The text label takes the measured height at the screen width less 72.
TEST_F(CommentCellTest, DeleteButtonTellsTheDelegate)
{
    signIn(QStringLiteral("13800000001"), 0);
    show(new ZRMyViewController());
    QVTextMeasurer::setCurrent(QVTextMeasurer::fixed(10, 20));
    QVBroadcastCommentCell cell;
    cell.setStarCommentViewWithInfo(record(true, 3001, 1, QString(31, QChar(u'好'))));
    EXPECT_DOUBLE_EQ(cell.contentLabel()->frame().width(), 375 - 72);
    EXPECT_DOUBLE_EQ(cell.contentLabel()->frame().height(), 40);
    cell.deleteButton()->sendActions(Control::TouchUpInside);

    QVBroadcastCommentCellDelegate keepsDefault;
    cell.setDelegate(&keepsDefault);
    cell.deleteButton()->sendActions(Control::TouchUpInside);

    CommentDeletes deletes;
    cell.setDelegate(&deletes);
    cell.deleteButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(deletes.cells, QList<QVBroadcastCommentCell *>{&cell});
    EXPECT_EQ(deletes.types, QList<int>{0});
}

// A star row reused for the last record of an odd list hides the right card it showed; each card
// carries its record's index, the picture tag 1000 and the caption tag 100.
TEST_F(CommentCellTest, ReusedStarRowHidesItsRightCard)
{
    signIn(QStringLiteral("13800000002"), 1);
    show(new ZRMyViewController());
    QVClassStarCell cell;
    cell.setFirstStarViewWithInfo({{"id", 1}, {"name", "甲"}, {"updateTime", 3}}, false, 2);
    cell.setSecondStarViewWithInfo({{"id", 2}, {"name", "乙"}, {"updateTime", 3}}, false, 3);
    EXPECT_FALSE(cell.secondStarView()->isHidden());
    EXPECT_EQ(cell.secondStarView()->tag(), 3);
    EXPECT_EQ(QVClassStarCell::titleOf(cell.secondStarView())->text(), QStringLiteral("乙"));
    EXPECT_DOUBLE_EQ(cell.secondStarView()->frame().x(), (375 - 30) / 2.0 + 20);

    cell.setFirstStarViewWithInfo({{"id", 5}, {"title", "名师"}, {"updateTime", 3}}, true, 4);
    EXPECT_TRUE(cell.secondStarView()->isHidden());
    EXPECT_EQ(cell.firstStarView()->tag(), 4);
    EXPECT_EQ(QVClassStarCell::titleOf(cell.firstStarView())->text(), QStringLiteral("名师"));
    EXPECT_EQ(QVClassStarCell::titleOf(cell.firstStarView())->tag(), QVClassStarCell::kTitleTag);
    EXPECT_EQ(QVClassStarCell::pictureOf(cell.firstStarView())->tag(), QVClassStarCell::kPictureTag);
    EXPECT_TRUE(
        QVClassStarCell::pictureUrlOf(cell.firstStarView()).contains(QStringLiteral("/file/101/news/5.jpg")));
}

} // namespace
