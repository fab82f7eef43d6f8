// The contact books' rules without widgets: what a parents look-up answer comes to, and who counts
// as the signed-in user when a private chat is asked for.
#include <gtest/gtest.h>

#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/messages/QVParentsLookup.h"
#include "core/messages/QVPrivateChatRule.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;

const QVariantMap kFather{{"id", 3001}, {"name", "张伟"}, {"mobile", "13800000002"}};
const QVariantMap kMother{{"id", 3006}, {"name", "刘敏"}, {"mobile", "13800000010"}};
const QVariantMap kGrandpa{{"id", 3007}, {"name", "张建国"}, {"mobile", ""}};

struct LookupCase
{
    const char *scenario;
    QVariant answer;
    int type;
    QVParentsLookup::Kind kind;
    QString alertText;
    QVariant parent;    // Act: the parent's id
    QString message;    // Choose
    QStringList titles; // Choose
    QVariantList ids;   // Choose: the ids behind the titles
};

class QVParentsLookupTest : public ::testing::TestWithParam<LookupCase>
{
};

// Not a list or an empty list says there is nobody (with the call's or the message's text); one
// parent is acted on at once; several are offered by name, with the number for a call. A parent
// without a number is never offered for a call (alone, the call says there is no number), yet is
// still offered for a message.
TEST_P(QVParentsLookupTest, AnswerComesToAnAlertAParentOrAChoice)
{
    const LookupCase &c = GetParam();
    const QVParentsLookup::Outcome outcome = QVParentsLookup::outcome(c.answer, c.type);
    EXPECT_EQ(int(outcome.kind), int(c.kind));
    EXPECT_EQ(outcome.alertText, c.alertText);
    EXPECT_EQ(outcome.parent.value("id"), c.parent);
    EXPECT_EQ(outcome.message, c.message);
    EXPECT_EQ(outcome.titles, c.titles);
    QVariantList ids;
    for (const QVariant &parent : outcome.parents)
        ids << parent.toMap().value("id");
    EXPECT_EQ(ids, c.ids);
}

using Kind = QVParentsLookup::Kind;
constexpr int kCall = QVParentsLookup::kCall;
constexpr int kMessage = QVParentsLookup::kMessage;

INSTANTIATE_TEST_SUITE_P(
    Answers, QVParentsLookupTest,
    ::testing::Values(
        LookupCase{"notAListCall", QVariant("error"), kCall, Kind::Alert, "暂无电话号码", {}, {}, {}, {}},
        LookupCase{"notAListMessage",
                   QVariant(QVariantMap{{"id", 3001}}),
                   kMessage,
                   Kind::Alert,
                   "暂无家长信息",
                   {},
                   {},
                   {},
                   {}},
        LookupCase{"emptyCall", QVariantList{}, kCall, Kind::Alert, "暂无电话号码", {}, {}, {}, {}},
        LookupCase{"emptyMessage", QVariantList{}, kMessage, Kind::Alert, "暂无家长信息", {}, {}, {}, {}},
        LookupCase{"oneCall", QVariantList{kFather}, kCall, Kind::Act, {}, 3001, {}, {}, {}},
        LookupCase{"oneMessage", QVariantList{kFather}, kMessage, Kind::Act, {}, 3001, {}, {}, {}},
        LookupCase{"severalCall",
                   QVariantList{kFather, kMother},
                   kCall,
                   Kind::Choose,
                   {},
                   {},
                   "选择要拨打的家长电话号码",
                   {"张伟: 13800000002", "刘敏: 13800000010"},
                   {3001, 3006}},
        LookupCase{"severalMessage",
                   QVariantList{kFather, kMother, kGrandpa},
                   kMessage,
                   Kind::Choose,
                   {},
                   {},
                   "选择要私信的家长",
                   {"张伟", "刘敏", "张建国"},
                   {3001, 3006, 3007}},
        LookupCase{"callSkipsParentWithoutNumber",
                   QVariantList{kGrandpa, kMother},
                   kCall,
                   Kind::Act,
                   {},
                   3006,
                   {},
                   {},
                   {}},
        LookupCase{"callWithOnlyParentWithoutNumber",
                   QVariantList{kGrandpa},
                   kCall,
                   Kind::Alert,
                   "暂无电话号码",
                   {},
                   {},
                   {},
                   {}},
        LookupCase{"messageToParentWithoutNumber",
                   QVariantList{kGrandpa},
                   kMessage,
                   Kind::Act,
                   {},
                   3007,
                   {},
                   {},
                   {}},
        LookupCase{"entriesThatAreNoRecordsAreSkipped",
                   QVariantList{QVariant("x"), kMother},
                   kMessage,
                   Kind::Act,
                   {},
                   3006,
                   {},
                   {},
                   {}}),
    [](const auto &info) { return std::string(info.param.scenario); });

struct SelfCase
{
    const char *scenario;
    int userType;
    qint64 userId;
    qint64 recordId;
    bool teacherRecord;
    bool isSelf;
};

class QVPrivateChatRuleTest : public support::AppHomeFixture, public ::testing::WithParamInterface<SelfCase>
{
};

// Teachers and parents are numbered apart, so a teacher's record may carry the signed-in parent's id
// (and the other way round): only the same role and the same id make the record the user.
TEST_P(QVPrivateChatRuleTest, SelfIsTheSameRoleAndId)
{
    const SelfCase &c = GetParam();
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(c.userType, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
    const QVariantMap own{{"id", c.userId}, {"name", "本人"}};
    defaults.setObject(own, QString::fromLatin1(c.userType == QVUserTool::kUserTypeTeacher
                                                    ? QVDefaultsKeys::kCurrentTeacherInfoKey
                                                    : QVDefaultsKeys::kCurrentParentsInfoKey));
    ASSERT_EQ(QVUserTool::currentUserId(), c.userId);
    const QVariantMap record{{"id", QString::number(c.recordId)}, {"name", "某人"}, {"updateTime", 5.0}};
    EXPECT_EQ(QVPrivateChatRule::isCurrentUser(record, c.teacherRecord), c.isSelf);
}

INSTANTIATE_TEST_SUITE_P(
    Roles, QVPrivateChatRuleTest,
    ::testing::Values(
        SelfCase{"parentAndOwnParentRecord", QVUserTool::kUserTypeParent, 3001, 3001, false, true},
        SelfCase{"parentAndTeacherOfSameId", QVUserTool::kUserTypeParent, 3001, 3001, true, false},
        SelfCase{"teacherAndOwnTeacherRecord", QVUserTool::kUserTypeTeacher, 2002, 2002, true, true},
        SelfCase{"teacherAndParentOfSameId", QVUserTool::kUserTypeTeacher, 2002, 2002, false, false},
        SelfCase{"parentAndAnotherParent", QVUserTool::kUserTypeParent, 3001, 3006, false, false}),
    [](const auto &info) { return std::string(info.param.scenario); });

} // namespace
