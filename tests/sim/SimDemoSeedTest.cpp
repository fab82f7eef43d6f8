// The demo seed agrees with itself: someone looking for a school of the demo walks the region tree
// the way the registration's region picker does and finds each school where its address says it is,
// with classes to choose from.
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/SimServerFixture.h"

namespace {

class SimDemoSeedTest : public support::SimServerFixture
{
protected:
    // The regions of `level` that share the first digits of `code`, as the picker asks for them.
    QJsonArray regions(int level, qint64 code)
    {
        SimClient client(baseUrl());
        return client
            .send("GET", QStringLiteral("brell_spring_education/rest/region"),
                  {{QStringLiteral("level"), QString::number(level)},
                   {QStringLiteral("code"), QString::number(code)},
                   {QStringLiteral("page"), QStringLiteral("0")},
                   {QStringLiteral("rows"), QStringLiteral("1000")}})
            .json()
            .array();
    }
    QJsonArray schoolsIn(qint64 district)
    {
        SimClient client(baseUrl());
        return client
            .send("GET", QStringLiteral("brell_spring/rest/school"),
                  {{QStringLiteral("region"), QString::number(district)},
                   {QStringLiteral("page"), QStringLiteral("0")},
                   {QStringLiteral("rows"), QStringLiteral("1000")}})
            .json()
            .array();
    }
};

// A walk through every province, city and district: each school of the seed turns up exactly once,
// under the city and district its address begins with, and has classes. Would catch the demo schools
// filed under a city of another name than theirs (the picker shows 杭州市 while the schools say
// 青川市), or schools that list no class to join.
TEST_F(SimDemoSeedTest, EverySchoolLiesWhereItsAddressSaysAndHasClasses)
{
    QMap<qint64, QString> foundAt; // school id -> city and district names of the walk
    for (const QJsonValue &province : regions(1, 110000)) {
        for (const QJsonValue &city : regions(2, province["code"].toInteger())) {
            for (const QJsonValue &district : regions(3, city["code"].toInteger())) {
                for (const QJsonValue &school : schoolsIn(district["code"].toInteger())) {
                    const qint64 id = school["id"].toInteger();
                    EXPECT_FALSE(foundAt.contains(id)) << "school " << id << " is listed twice";
                    foundAt.insert(id, city["name"].toString() + district["name"].toString());
                }
            }
        }
    }
    const QList<QJsonObject> schools = simServer().data().records(QStringLiteral("schools"));
    ASSERT_FALSE(schools.isEmpty());
    for (const QJsonObject &school : schools) {
        const qint64 id = school["id"].toInteger();
        ASSERT_TRUE(foundAt.contains(id)) << "school " << id << " is under no district of the tree";
        EXPECT_TRUE(school["address"].toString().startsWith(foundAt.value(id)))
            << "school " << id << " (" << school["address"].toString().toStdString() << ") is filed under "
            << foundAt.value(id).toStdString();
        EXPECT_FALSE(simServer()
                         .data()
                         .recordsWhere(QStringLiteral("classes"), QStringLiteral("schoolId"), double(id))
                         .isEmpty())
            << "school " << id << " has no classes";
    }
}

struct MenuOfAccount
{
    const char *account;
    const char *type;
};

void PrintTo(const MenuOfAccount &c, std::ostream *os)
{
    *os << c.type << " menu of " << c.account;
}

class SimDemoMenuTest : public support::SimServerFixture, public ::testing::WithParamInterface<MenuOfAccount>
{
};

// Every menu entry the demo accounts are given carries its own description. An entry without one shows
// the placeholder the menu keeps for a bureau that left it blank ("菜单设置里的说明"), which the demo's
// 校历 did: would catch a seed entry that lost its description or the route dropping the field.
TEST_P(SimDemoMenuTest, EveryEntryHasItsDescription)
{
    const MenuOfAccount &c = GetParam();
    SimClient client(baseUrl());
    ASSERT_FALSE(client.signIn(QString::fromLatin1(c.account), sim::demo::kPassword).isEmpty());
    const QJsonArray entries = client
                                   .send("GET", QStringLiteral("brell_spring/rest/userMenu"),
                                         {{QStringLiteral("type"), QString::fromLatin1(c.type)}})
                                   .json()
                                   .array();
    ASSERT_FALSE(entries.isEmpty());
    for (const QJsonValue &entry : entries)
        EXPECT_FALSE(entry["description"].toString().trimmed().isEmpty())
            << entry["name"].toString().toStdString() << " has no description";
}

INSTANTIATE_TEST_SUITE_P(
    Menus, SimDemoMenuTest,
    ::testing::Values(MenuOfAccount{"13800000001", "school"}, MenuOfAccount{"13800000001", "classes"},
                      MenuOfAccount{"13800000005", "school"}, MenuOfAccount{"13800000005", "classes"}),
    [](const auto &info) { return std::string(info.param.type) + "_of_" + info.param.account; });

} // namespace
