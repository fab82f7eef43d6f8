#include <gtest/gtest.h>

#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/school/QVNoticeDetailTool.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using Tool = QVNoticeDetailTool;
using Action = QVNoticeDetailTool::MoreAction;

constexpr int kTeacher = QVUserTool::kUserTypeTeacher;
constexpr int kParent = QVUserTool::kUserTypeParent;
constexpr qint64 kAdministrator = QVUserTool::kTeacherTypeSchoolAdministrator;
constexpr qint64 kAuthor = 2001;

QVariantMap noticeDetailToolNotice(bool sign, bool isSigned)
{
    return {{"id", 900}, {"createUserId", kAuthor}, {"sign", sign}, {"signed", isSigned}};
}

struct MoreCase
{
    const char *scenario;
    int userType;
    qint64 teacherType;
    qint64 userId;
    bool sign;
    bool isSigned;
    bool didStore;
    bool moreButton; // else the star
    QStringList titles;
    QList<Action> actions;
    QString message;
};

class NoticeMoreSheetTest : public ::testing::TestWithParam<MoreCase>
{
};

// Who gets "更多" and what it offers: the author and the administrator manage the notice (receipt
// counts only when it asks for receipts), another reader signs or sees "已签收". Only a teacher is
// an author: a parent whose id equals the author's is another reader. Would catch a parent offered
// "删除", the counts offered for a notice without receipts, or "签收" offered twice.
TEST_P(NoticeMoreSheetTest, OffersWhatTheReaderMayDo)
{
    const MoreCase &c = GetParam();
    const QVariantMap record = noticeDetailToolNotice(c.sign, c.isSigned);
    const bool mine = Tool::isMyAuth(record, c.userType, c.teacherType, c.userId);
    EXPECT_EQ(Tool::showsMoreButton(record, mine), c.moreButton);
    if (!c.moreButton)
        return;
    const Tool::MoreSheet sheet = Tool::moreSheet(record, c.didStore, mine);
    EXPECT_EQ(sheet.titles, c.titles);
    EXPECT_EQ(sheet.actions, c.actions);
    EXPECT_EQ(sheet.message, c.message);
}

const QStringList kDelete{QStringLiteral("收藏"), QStringLiteral("删除")};

INSTANTIATE_TEST_SUITE_P(
    Matrix, NoticeMoreSheetTest,
    ::testing::Values(
        MoreCase{"author, no receipts",
                 kTeacher,
                 0,
                 kAuthor,
                 false,
                 false,
                 false,
                 true,
                 kDelete,
                 {Action::Favorite, Action::Delete},
                 {}},
        MoreCase{"author, receipts, kept",
                 kTeacher,
                 0,
                 kAuthor,
                 true,
                 false,
                 true,
                 true,
                 {"取消收藏", "签收情况", "删除"},
                 {Action::Favorite, Action::Statistics, Action::Delete},
                 {}},
        MoreCase{"administrator of another's",
                 kTeacher,
                 kAdministrator,
                 7,
                 false,
                 true,
                 false,
                 true,
                 kDelete,
                 {Action::Favorite, Action::Delete},
                 {}},
        MoreCase{"other teacher, no receipts", kTeacher, 0, 7, false, false, false, false, {}, {}, {}},
        MoreCase{"other teacher, receipts",
                 kTeacher,
                 0,
                 7,
                 true,
                 false,
                 false,
                 true,
                 {"收藏", "签收"},
                 {Action::Favorite, Action::Sign},
                 {}},
        MoreCase{"reader who signed",
                 kParent,
                 -1,
                 3001,
                 true,
                 true,
                 true,
                 true,
                 {"取消收藏"},
                 {Action::Favorite},
                 QStringLiteral("已签收")},
        MoreCase{"parent with the author's id, no receipts",
                 kParent,
                 -1,
                 kAuthor,
                 false,
                 false,
                 false,
                 false,
                 {},
                 {},
                 {}},
        MoreCase{"parent with the author's id, receipts",
                 kParent,
                 -1,
                 kAuthor,
                 true,
                 false,
                 false,
                 true,
                 {"收藏", "签收"},
                 {Action::Favorite, Action::Sign},
                 {}},
        MoreCase{"parent whose type reads as administrator",
                 kParent,
                 kAdministrator,
                 3001,
                 false,
                 false,
                 false,
                 false,
                 {},
                 {},
                 {}}));

struct AutoSignCase
{
    const char *scenario;
    QVariantMap record;
    bool fromServer;
    int userType;
    qint64 userId;
    bool signs;
};

class NoticeAutoSignTest : public ::testing::TestWithParam<AutoSignCase>
{
};

// The receipt that reaching the end sends by itself: only for the server's own record of a notice
// asking a receipt the reader has not given and did not write. Would catch a receipt sent from a
// stale cached copy, a second receipt for a reader who signed, or an author signing their own notice.
TEST_P(NoticeAutoSignTest, SignsOnlyAFreshUnsignedNoticeOfAnother)
{
    const AutoSignCase &c = GetParam();
    EXPECT_EQ(Tool::shouldSignAutomatically(c.record, c.fromServer, c.userType, c.userId), c.signs);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoticeAutoSignTest,
    ::testing::Values(
        AutoSignCase{"fresh, asks, unsigned", noticeDetailToolNotice(true, false), true, kParent, 3001, true},
        AutoSignCase{"cached copy only", noticeDetailToolNotice(true, false), false, kParent, 3001, false},
        AutoSignCase{"asks no receipt", noticeDetailToolNotice(false, false), true, kParent, 3001, false},
        AutoSignCase{"already signed", noticeDetailToolNotice(true, true), true, kParent, 3001, false},
        AutoSignCase{"the author", noticeDetailToolNotice(true, false), true, kTeacher, kAuthor, false},
        AutoSignCase{"parent with the author's id", noticeDetailToolNotice(true, false), true, kParent,
                     kAuthor, true},
        AutoSignCase{"another teacher", noticeDetailToolNotice(true, false), true, kTeacher, 7, true}));

// Content heights with the fixed measurer: the text from y 81, 10 points, 330 per picture and 20
// below. Would catch the gap or the bottom margin dropped, or the picture step taken as its height.
TEST(QVNoticeDetailToolTest, ContentHeightFollowsTextAndPictures)
{
    const QVTextMeasurer measurer = QVTextMeasurer::fixed(15, 21);
    const qreal text =
        measurer.heightOfText(QString(46, QChar(0x5B57)), QFont(), 355, QVTextMeasurer::Wrap::Characters);
    ASSERT_EQ(text, 2 * 21); // 23 characters a line
    EXPECT_EQ(Tool::contentHeight(text, 0), 81 + 42 + 10 + 20);
    EXPECT_EQ(Tool::contentHeight(text, 3), 81 + 42 + 10 + 3 * 330 + 20);

    // The end: the last point in view, or content shorter than the area.
    EXPECT_TRUE(Tool::isAtEnd(0, 400, 603));
    EXPECT_FALSE(Tool::isAtEnd(0, 1200, 603));
    EXPECT_FALSE(Tool::isAtEnd(596.5, 1200, 603));
    EXPECT_TRUE(Tool::isAtEnd(597, 1200, 603));
}

// The requests name the right reader: a teacher signs and asks as themself, anybody else for the
// current child; the receipt counts read teachers first, then parents. Would catch a parent signing
// with a teacher id, or the counts swapped.
TEST(QVNoticeDetailToolTest, RequestsNameTheReader)
{
    EXPECT_TRUE(Tool::detailParameters(kTeacher, 4001).isEmpty());
    EXPECT_EQ(Tool::detailParameters(kParent, 4001), (QVariantMap{{"studentId", 4001}}));
    EXPECT_EQ(Tool::signParameters(kTeacher, 2002, 4001, 900),
              (QVariantMap{{"teacherId", 2002}, {"noticeId", 900}}));
    EXPECT_EQ(Tool::signParameters(kParent, 0, 4001, 900),
              (QVariantMap{{"studentId", 4001}, {"noticeId", 900}}));
    EXPECT_EQ(Tool::favoritePath(900), QStringLiteral("rest/favorite/notice_brell/900"));
    EXPECT_EQ(Tool::favoriteParameters({{"id", 900}, {"title", "运动会"}, {"createTime", 1743400800000LL}}),
              (QVariantMap{{"moduleName", "notice_brell"},
                           {"moduleId", 900},
                           {"moduleTitle", "运动会"},
                           {"moduleTime", 1743400800000LL}}));
    EXPECT_EQ(
        Tool::statisticsText(
            {{"teacherCount", 1}, {"pushTeacherCount", 4}, {"parentsCount", 2}, {"pushParentsCount", 5}}),
        QStringLiteral("教师已签收1人（1/4）\n家长已签收2人（2/5）"));
}

} // namespace
