// The menu tool against the simulated bureau server: the menus of the school, class and bureau routes
// over the seed, signed in and signed out.
#include <QList>
#include <QVariantList>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "core/HSHttpClient.h"
#include "core/QVMenuDataTool.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"
#include "support/RecordingAppInterface.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using scenario_cases::PrintTo;

// The paths the server logs for the menus, and the school menu's entries in the seed.
const QString kMenuDataToolSimUserMenuPath = QStringLiteral("brell_spring/rest/userMenu");
const QString kBureauMenuPath = QStringLiteral("brell_spring_education/rest/menu/data");
// (The first school's menu: the common entries and two of its own.)
const QList<qint64> kMenuDataToolSimSchoolMenuIds = {1, 2, 3, 4, 5};

// The ids of a menu list, in the order it came.
QList<qint64> menuDataToolSimIdsOf(const QVariantList &menu)
{
    QList<qint64> ids;
    for (const QVariant &entry : menu)
        ids << entry.toMap().value(QStringLiteral("id")).toLongLong();
    return ids;
}

enum class Menu { User, Bureau };

struct MenuCase
{
    const char *scenario;
    bool signedIn;
    Menu menu;
    QVariantMap parameter;
    int calls; // of the response block
    QList<qint64> ids;
    int signIns;
};

class QVMenuDataToolSimTest : public support::SimServerFixture, public ::testing::WithParamInterface<MenuCase>
{
protected:
    // Opens a session of the seed teacher at school A on the server and stores the answer as the
    // sign-in does, so that the client sends its id.
    void signInTeacher()
    {
        const QVariantMap answer = sim().signIn(kTeacherAccount, QVUserTool::kUserTypeTeacher, kSchoolA);
        EXPECT_FALSE(answer.isEmpty()) << "the seed lost its teacher at school A";
        QVSession::saveUserInfoAfterLoginWithData(answer, QVUserTool::kUserTypeTeacher);
    }

    support::RecordingAppInterface appInterface; // counts the silent sign-ins asked for
    int &signIns = appInterface.silentSignIns;
};

// The tabs' menus from the server's menu routes over the seed: the school and class menus of the
// signed-in teacher's school, the bureau's menu and a module's sub-menu arrive at the block as lists
// in the seed's order; the bureau's menu is public and arrives signed out too, without a session
// cookie. Signed out, the school menu is refused: the silent sign-in starts and the block gets
// nothing. Would catch a menu sent to the wrong root, a parameter lost on the way, a stale session
// id sent after sign-out, or a refusal handed to the screen.
TEST_P(QVMenuDataToolSimTest, MenusFromTheServer)
{
    const MenuCase &c = GetParam();
    if (c.signedIn)
        signInTeacher();
    int calls = 0;
    QVariantList menu;
    QVMenuDataTool tool;
    const auto record = [&](const QVariantList &answer) {
        ++calls;
        menu = answer;
    };
    if (c.menu == Menu::User)
        tool.getMenuDataWithParameter(c.parameter, record);
    else
        tool.getEdcMenuDataWithParameter(c.parameter, record);
    const QString path = c.menu == Menu::User ? kMenuDataToolSimUserMenuPath : kBureauMenuPath;
    QINDRA_PUMP_UNTIL(calls == c.calls && signIns == c.signIns && sim().requests({}, path).size() == 1);
    support::pumpEvents();
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(menuDataToolSimIdsOf(menu), c.ids);
    EXPECT_EQ(signIns, c.signIns);
    const sim::SimLogEntry seen = sim().requests(QStringLiteral("GET"), path).value(0);
    for (auto it = c.parameter.cbegin(); it != c.parameter.cend(); ++it)
        EXPECT_EQ(seen.value(it.key()), HSHttpClient::parameterText(it.value())) << it.key().toStdString();
    EXPECT_EQ(seen.hasCookie(QStringLiteral("rsessionid")), c.signedIn);
}

const QVariantMap kBureau{{"educationId", kEducationId}, {"version", "1.0"}};

INSTANTIATE_TEST_SUITE_P(
    QVMenuDataToolSim, QVMenuDataToolSimTest,
    ::testing::Values(
        MenuCase{"school_menu",
                 true,
                 Menu::User,
                 {{"type", "school"}, {"version", "1.0"}},
                 1,
                 kMenuDataToolSimSchoolMenuIds,
                 0},
        MenuCase{"class_menu",
                 true,
                 Menu::User,
                 {{"type", "classes"}, {"version", "1.0"}},
                 1,
                 {11, 12, 13, 14, 15, 16, 17},
                 0},
        MenuCase{"bureau_menu", true, Menu::Bureau, kBureau, 1, {101, 102, 103, 104, 105, 106, 107, 108}, 0},
        MenuCase{"sub_menu",
                 true,
                 Menu::Bureau,
                 {{"educationId", kEducationId}, {"parentId", kModuleWithSubMenu}, {"version", "1.0"}},
                 1,
                 {201, 202},
                 0},
        MenuCase{"bureau_menu_signed_out",
                 false,
                 Menu::Bureau,
                 kBureau,
                 1,
                 {101, 102, 103, 104, 105, 106, 107, 108},
                 0},
        MenuCase{
            "school_menu_signed_out", false, Menu::User, {{"type", "school"}, {"version", "1.0"}}, 0, {}, 1}),
    [](const auto &info) { return std::string(info.param.scenario); });

} // namespace
