#include <gtest/gtest.h>

#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/account/QVDataReport.h"
#include "core/account/QVUserCenterRows.h"
#include "platform/foundation/UserDefaults.h"
#include "support/AppHomeFixture.h"

namespace {

const QVariantList kOneClass{QVariantMap{{"id", 11}, {"name", "一年级1班"}, {"idDisk", "g11"}}};

// Who is signed in for one case; the answers are what the second sign-in step stores.
struct UserCase
{
    const char *name;
    int userType;
    int teacherType;      // teachers only
    QVariantList classes; // teachers only
    bool reportEducation; // parents only
    QList<QStringList> titles;
    bool twoButtons;
    std::optional<int> report; // what "数据统计" opens at once; none: the choice first
};

void PrintTo(const UserCase &c, std::ostream *os)
{
    *os << c.name;
}

void signIn(const UserCase &c)
{
    platform::UserDefaults::standardUserDefaults().setInteger(c.userType,
                                                              QVDefaultsKeys::kCurrentUserTypeKey);
    if (c.userType == QVUserTool::kUserTypeSignedOut)
        return;
    QVariantMap answer{{"rsessionid", "s"}, {"school", QVariantMap{{"id", 5}, {"name", "实验小学"}}}};
    if (c.userType == QVUserTool::kUserTypeTeacher) {
        answer.insert("teacher", QVariantMap{{"id", 7}, {"name", "王老师"}, {"type", c.teacherType}});
        answer.insert("classes", c.classes);
    } else {
        answer.insert("parents",
                      QVariantMap{{"id", 8}, {"name", "李家长"}, {"reportEducation", c.reportEducation}});
        answer.insert("student", QVariantList{});
    }
    QVSession::saveUserInfoAfterLoginWithData(answer, c.userType);
}

class QVUserCenterRowsTest : public support::AppHomeFixture, public ::testing::WithParamInterface<UserCase>
{
};

const QStringList kFavorites{"我的收藏"};
const QStringList kLast{"消息通知", "清空缓存", "关于与帮助"};

} // namespace

// The rows follow the user type: class management only for a teacher with classes, the children
// for parents (also without a linked child), the reports for whoever may see them, and section 1
// only when one of its rows applies (an empty section would leave a gap). What "数据统计" opens at
// once follows too: the administrator with classes chooses, another teacher sees the class report,
// the administrator without classes the school's, a parent the own.
TEST_P(QVUserCenterRowsTest, RowsAndReportChoiceByUserType)
{
    const UserCase &c = GetParam();
    signIn(c);
    EXPECT_EQ(QVUserCenterRows::titles(), c.titles);
    const QList<QStringList> images = QVUserCenterRows::images();
    ASSERT_EQ(images.size(), c.titles.size());
    for (int section = 0; section < images.size(); ++section) {
        EXPECT_EQ(images.at(section).size(), c.titles.at(section).size()) << section;
    }
    EXPECT_EQ(images.last(), (QStringList{"my_5", "my_6", "my_7"}));
    EXPECT_EQ(QVUserCenterRows::hasTwoButtonRow(), c.twoButtons);
    if (c.titles.value(1).contains("数据统计")) {
        EXPECT_EQ(QVDataReport::directReportType(), c.report);
    }
}

INSTANTIATE_TEST_SUITE_P(
    UserTypes, QVUserCenterRowsTest,
    ::testing::Values(
        UserCase{"administrator_with_classes",
                 0,
                 6,
                 kOneClass,
                 false,
                 {kFavorites, {"班级管理", "数据统计"}, kLast},
                 false,
                 std::nullopt},
        UserCase{"teacher_with_classes",
                 0,
                 0,
                 kOneClass,
                 false,
                 {kFavorites, {"班级管理", "数据统计"}, kLast},
                 false,
                 QVDataReport::kClassReport},
        UserCase{"administrator_without_classes",
                 0,
                 6,
                 {},
                 false,
                 {kFavorites, {"数据统计"}, kLast},
                 false,
                 QVDataReport::kSchoolReport},
        UserCase{"teacher_without_classes", 0, 0, {}, false, {kFavorites, kLast}, false, std::nullopt},
        UserCase{"parent_with_reports",
                 1,
                 0,
                 {},
                 true,
                 {kFavorites, {"我的孩子", "数据统计"}, kLast},
                 true,
                 QVDataReport::kParentReport},
        UserCase{
            "parent_without_reports", 1, 0, {}, false, {kFavorites, {"我的孩子"}, kLast}, true, std::nullopt},
        UserCase{"no_school_role", -100, 0, {}, false, {kFavorites, {"我的孩子"}, kLast}, true, std::nullopt},
        UserCase{"signed_out", -200, 0, {}, false, {kFavorites, kLast}, false, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });
