// The wrong-question detail in a window against the simulated server: comments and replies, own
// comments and their deletion, the 256-character limit and what becomes of a text that failed.
#include <QJsonObject>

#include <gtest/gtest.h>

#include "WrongBookScreenFixture.h"
#include "routes/SimWrongRoutes.h"
#include "widgets/QVInputBarView.h"
#include "widgets/ZRActionSheet.h"
#include "wrongbook/QVWrongCommentCell.h"
#include "wrongbook/QVWrongDetailViewController.h"

namespace {

using namespace wrongbook_test;
using namespace sim::demo;
using platform::ui::IndexPath;

const QString kWrongCommentPath = QStringLiteral("brell_spring/rest/wrongComment/:wrongId");

class WrongDetailTest : public WrongBookScreenFixture
{
protected:
    // A seeded maths question of kClassA1 with a plain comment by kParent and a reply to it; and one
    // comment by a parent whose id number equals the teacher's.
    qint64 questionWithComments()
    {
        const QJsonObject question =
            simServer().data().insert(sim::kWrongCollection, QJsonObject{{"classesId", kClassA1},
                                                                         {"courseId", kMathCourse},
                                                                         {"schoolId", kSchoolA},
                                                                         {"examId", 0},
                                                                         {"question", "题"},
                                                                         {"answer", "答"},
                                                                         {"questionPic", 0},
                                                                         {"answerPic", 0},
                                                                         {"typical", 0},
                                                                         {"studentId", 0},
                                                                         {"createUserId", kTeacherAtSchoolA},
                                                                         {"createUserType", 0},
                                                                         {"createUserName", "王丽"},
                                                                         {"updateTime", 1.0}});
        const qint64 id = question.value("id").toInteger();
        auto comment = [&](qint64 userId, int userType, const QString &name, double time, qint64 to = 0) {
            QJsonObject record{{"wrongId", id},    {"userId", userId}, {"userType", userType},
                               {"userName", name}, {"toUserId", to},   {"description", "内容"},
                               {"time", time}};
            if (to != 0) {
                record.insert("toUserType", 1);
                record.insert("toUserName", "张伟");
            }
            simServer().data().insert(sim::kWrongCommentCollection, record);
        };
        comment(kParent, 1, "张伟", 1);
        comment(kTeacherAtSchoolA, 0, "王丽", 2, kParent);
        comment(kTeacherAtSchoolA, 1, "同号家长", 3);
        return id;
    }
    QVWrongDetailViewController *openDetail(qint64 id)
    {
        auto *detail = new QVWrongDetailViewController();
        detail->setWrongId(id);
        open(detail);
        EXPECT_TRUE(support::pumpUntil([&] { return detail->commentListData().size() == 3; }));
        return detail;
    }
    void tapComment(QVWrongDetailViewController *detail, int row)
    {
        detail->tableViewDidSelectRowAtIndexPath(detail->myTableView(), IndexPath(1, row));
        support::pumpEvents();
    }
    ZRActionSheet *sheet() const
    {
        const auto sheets = window->findChildren<ZRActionSheet *>();
        return sheets.isEmpty() ? nullptr : sheets.last();
    }
};

// A teacher replies to a parent ("回复张伟", the reply names the parent); only the comment that is the
// teacher's by id AND user type offers "删除", which deletes it; the namesake parent's is replied to.
TEST_F(WrongDetailTest, RepliesAndDeletesOwnComment)
{
    signIn(kTeacherAccount, 0);
    const qint64 id = questionWithComments();
    QVWrongDetailViewController *detail = openDetail(id);
    EXPECT_EQ(detail->numberOfSectionsInTableView(detail->myTableView()), 2);
    detail->myTableView()->layoutIfNeeded();
    auto *reply =
        qobject_cast<QVWrongCommentCell *>(detail->myTableView()->cellForRowAtIndexPath(IndexPath(1, 1)));
    ASSERT_NE(reply, nullptr);
    EXPECT_EQ(reply->contentLabel()->text(), "王丽回复张伟：内容");

    tapComment(detail, 0);
    ASSERT_NE(detail->inputBarView(), nullptr);
    EXPECT_EQ(detail->inputBarView()->placeholder(), "回复张伟");
    detail->inputBarView(detail->inputBarView(), QStringLiteral("好的"));
    ASSERT_TRUE(support::pumpUntil([&] { return detail->commentListData().size() == 4; }));
    const sim::SimLogEntry post = sim().requests("POST", kWrongCommentPath).last();
    EXPECT_EQ(post.value("toUserId"), QString::number(kParent));
    EXPECT_EQ(post.value("toUserType"), "1");
    EXPECT_EQ(post.value("toUserName"), "张伟");
    EXPECT_FALSE(post.has("studentId"));

    tapComment(detail, 2);
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(detail->inputBarView()->placeholder(), "回复同号家长");

    tapComment(detail, 1);
    ZRActionSheet *own = sheet();
    ASSERT_NE(own, nullptr);
    QStringList titles;
    for (platform::ui::Button *button : own->rowButtons())
        titles << button->currentTitle();
    titles.removeAll(QStringLiteral("取消"));
    ASSERT_EQ(titles, QStringList{QStringLiteral("删除")});
    own->buttonPressed(own->rowButtons().first());
    ASSERT_TRUE(support::pumpUntil([&] { return detail->commentListData().size() == 3; }));
    EXPECT_EQ(requestCount("DELETE", kWrongCommentPath + "/:commentId"), 1);
}

class WrongDetailBoxTest : public WrongDetailTest, public ::testing::WithParamInterface<QSizeF>
{
};

// Head, comment rows and foot draw one box: every row's grey middle fills its row, as wide as the
// screen (the box's edges lie inside its picture) and as high as the row. Sized once when the row was
// filled and then again by the table's resizing, the middle ended past the screen's right edge and a
// few points high, so the rows' text stood on white outside the box.
TEST_P(WrongDetailBoxTest, CommentRowsFillTheBox)
{
    signIn(kTeacherAccount, 0);
    const qint64 id = questionWithComments();
    auto *detail = new QVWrongDetailViewController();
    detail->setWrongId(id);
    open(detail, GetParam());
    ASSERT_TRUE(support::pumpUntil([&] { return detail->commentListData().size() == 3; }));
    detail->myTableView()->layoutIfNeeded();
    for (int row = 0; row < 3; ++row) {
        auto *cell = qobject_cast<QVWrongCommentCell *>(
            detail->myTableView()->cellForRowAtIndexPath(IndexPath(1, row)));
        ASSERT_NE(cell, nullptr) << row;
        EXPECT_EQ(cell->bgImageView()->frame(), QRectF(QPointF(0, 0), cell->contentView()->size())) << row;
        EXPECT_EQ(cell->contentView()->width(), GetParam().width()) << row;
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, WrongDetailBoxTest, ::testing::Values(QSizeF(320, 568), QSizeF(375, 667)),
                         [](const ::testing::TestParamInfo<QSizeF> &info) {
                             return "Width" + std::to_string(int(info.param.width()));
                         });

// 256 characters are sent and 257 alert "评论不能超过256个字" without a request; a comment the server
// failed keeps its text: opening the comment bar again brings it back. A parent's carries the child.
TEST_F(WrongDetailTest, LimitAndFailedCommentKeepsItsText)
{
    signIn(kParentAccount, 1);
    QVWrongDetailViewController *detail = openDetail(questionWithComments());
    detail->commentButtonPressed();
    support::pumpEvents();
    ASSERT_NE(detail->inputBarView(), nullptr);
    detail->inputBarView(detail->inputBarView(), QString(257, QChar(u'错')));
    support::pumpEvents();
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->message(), "评论不能超过256个字");
    dismissAlerts();
    EXPECT_EQ(requestCount("POST", kWrongCommentPath), 0);

    detail->inputBarView(detail->inputBarView(), QString(256, QChar(u'错')));
    ASSERT_TRUE(support::pumpUntil([&] { return detail->commentListData().size() == 4; }));
    EXPECT_EQ(sim().requests("POST", kWrongCommentPath).last().value("studentId"),
              QString::number(kStudentA1));

    sim().addFault(support::answerWith("POST", kWrongCommentPath, 500, "{}"));
    detail->commentButtonPressed();
    support::pumpEvents();
    detail->inputBarView(detail->inputBarView(), QStringLiteral("没发出去的评论"));
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount("POST", kWrongCommentPath) == 2; }));
    support::pumpEvents();
    EXPECT_EQ(detail->savedText(QVWrongDetailViewController::questionKey(detail->wrongData().value("id"))),
              "没发出去的评论");
    detail->dismissInputView();
    support::pumpEvents();
    detail->commentButtonPressed();
    support::pumpEvents();
    ASSERT_NE(detail->inputBarView(), nullptr);
    EXPECT_EQ(detail->inputBarView()->defaultText(), "没发出去的评论");
}

} // namespace
