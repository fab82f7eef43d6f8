#include <optional>

#include <gtest/gtest.h>

#include "ImProvisioningPlan.h"

namespace {

// A small seed in the simulated server's format: two classes, a teacher of the first, a parent of a
// pupil in each class and a parent of a pupil in the second only.
const char *kSeed = R"({
    "classes": [{"id": 11, "name": "一年级(1)班", "idDisk": "D11"}, {"id": 12, "name": "二班", "idDisk": "D12"},
                {"id": 13, "name": "no disk"}],
    "teachers": [{"id": 201, "classIds": [11]}],
    "students": [{"id": 401, "classesId": 11}, {"id": 402, "classesId": 12}, {"id": 403, "classesId": 12}],
    "parents": [{"id": 301, "studentIds": [401, 402]}, {"id": 302, "studentIds": [403]}]
})";

// Rooms and members follow the class links: a parent whose pupil sits in another class, or a class
// without a disk id, would show up here.
TEST(ImProvisioningPlanTest, RoomsHoldTheClassTeachersAndTheParentsOfItsPupils)
{
    QString error;
    const auto plan = ImProvisioningPlan::fromSeed(kSeed, &error);
    ASSERT_TRUE(plan) << error.toStdString();
    EXPECT_EQ(plan->accounts(), QStringList({"201", "301", "302"}));
    ASSERT_EQ(plan->rooms().size(), 2);
    EXPECT_EQ(plan->rooms()[0].name, "D11");
    EXPECT_EQ(plan->rooms()[0].subject, "一年级(1)班");
    EXPECT_EQ(plan->rooms()[0].members, QStringList({"201", "301"}));
    EXPECT_EQ(plan->rooms()[1].name, "D12");
    EXPECT_EQ(plan->rooms()[1].members, QStringList({"301", "302"}));
}

struct RefusedSeed
{
    const char *name;
    const char *json;
    const char *errorPart;
};

class ImProvisioningPlanRefusedTest : public ::testing::TestWithParam<RefusedSeed>
{
};

// Seeds the provisioning must refuse rather than half-create: a shared id would give a teacher and a
// parent one account, so one would read the other's messages.
TEST_P(ImProvisioningPlanRefusedTest, IsRefusedWithAReason)
{
    QString error;
    EXPECT_FALSE(ImProvisioningPlan::fromSeed(GetParam().json, &error));
    EXPECT_TRUE(error.contains(QLatin1String(GetParam().errorPart))) << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Seeds, ImProvisioningPlanRefusedTest,
    ::testing::Values(RefusedSeed{"SharedId", R"({"teachers": [{"id": 7}], "parents": [{"id": 7}]})",
                                  "share an id"},
                      RefusedSeed{"TeacherWithoutId", R"({"teachers": [{"name": "x"}]})", "teacher record"},
                      RefusedSeed{"ParentWithFractionalId", R"({"parents": [{"id": 1.5}]})", "parent record"},
                      RefusedSeed{"NotAnObject", "[1, 2]", "not a JSON object"}),
    [](const auto &info) { return std::string(info.param.name); });

// Passwords and names land inside Lua string literals of the console: a quote, backslash or line
// break must not end the literal, or a password could run code in the server.
TEST(ImProvisioningPlanTest, LuaStringsCannotBeEscaped)
{
    EXPECT_EQ(ImProvisioningPlan::luaString("a\"b\\c\nd"), "\"a\\\"b\\\\c\\010d\"");
    EXPECT_EQ(ImProvisioningPlan::luaString("班"), "\"\\231\\143\\173\"");
}

struct AccountPasswordCase
{
    const char *name;
    std::optional<QString> accounts; // the password every account shares, if any
    QString accountLine;             // how account 302 is made
};

void PrintTo(const AccountPasswordCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImProvisioningPlanCommandsTest : public ::testing::TestWithParam<AccountPasswordCase>
{
};

// Every account gets the shared password where the server keeps one, and none where it checks the
// bureau's credentials; the provisioning account is the only administrator, with a password of its
// own (one the accounts shared would let anyone who has the app sign in as the owner of every room);
// only members get a bookmark of a room.
TEST_P(ImProvisioningPlanCommandsTest, CreateAccountsRoomsAndBookmarks)
{
    const AccountPasswordCase &c = GetParam();
    const auto plan = ImProvisioningPlan::fromSeed(kSeed, nullptr);
    ASSERT_TRUE(plan);
    const QStringList lines =
        plan->consoleCommands({"users.test", "rooms.test", "admin"}, {c.accounts, QStringLiteral("adm\"in")});
    EXPECT_EQ(lines.filter("user:create(").size(), 4);
    EXPECT_EQ(lines.filter("\"admin\")").size(), 1);
    EXPECT_EQ(lines.filter("user:create(\"admin@users.test\", \"adm\\\"in\", \"admin\")").size(), 1);
    EXPECT_EQ(lines.filter(c.accountLine).size(), 1);
    EXPECT_EQ(lines.filter("adm\\\"in").size(), 1) << "the administrator's password went to an account";
    EXPECT_EQ(lines.filter("muc:create(\"D11@rooms.test\"").size(), 1);
    EXPECT_EQ(lines.filter("members_only=true").size(), 2);
    // Members and their bookmarks are made by the server's own rules, on the accounts' host.
    const QString rooms = QStringLiteral(">return prosody.hosts[\"users.test\"].modules.qindra_rooms.");
    EXPECT_EQ(lines.filter(rooms + "make_member(\"302\", \"D12\")").size(), 1);
    EXPECT_EQ(lines.filter(rooms + "make_member(").size(), 4); // 201: D11; 301: D11, D12; 302: D12
    EXPECT_EQ(
        lines.filter(rooms + "bookmark_room(\"302\", \"D12\", \"\\228\\186\\140\\231\\143\\173\")").size(),
        1);
    EXPECT_EQ(lines.filter(rooms + "bookmark_room(").size(), 4);
    EXPECT_EQ(lines.filter("bookmark_room(\"302\", \"D11\"").size(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Servers, ImProvisioningPlanCommandsTest,
    ::testing::Values(AccountPasswordCase{"SharedPassword", QStringLiteral("pw\"x"),
                                          "user:create(\"302@users.test\", \"pw\\\"x\")"},
                      AccountPasswordCase{"BureauCredentials", std::nullopt,
                                          "user:create(\"302@users.test\")"}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
