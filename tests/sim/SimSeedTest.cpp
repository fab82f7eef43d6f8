// Seeds other than the demo one: what the server makes of their records, and broken seeds.
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimData.h"
#include "support/AppHomeFixture.h"
#include "support/SimServerFixture.h"

namespace {

// A parent whose children attend two schools, plus one child whose class is gone from the seed.
const QByteArray kTwoSchoolsSeed = R"({
  "global": {"elective.grade": 1},
  "education": {"id": 9, "name": "测试教育局", "region": 100100, "available": true},
  "schools": [{"id": 1, "name": "北校", "years": 6}, {"id": 2, "name": "南校", "years": 9}],
  "classes": [{"id": 11, "schoolId": 1, "name": "一班", "idDisk": "g11"},
              {"id": 21, "schoolId": 2, "name": "二班", "idDisk": "g21"}],
  "parents": [{"id": 5, "username": "13911110000", "name": "家长", "studentIds": [7, 8, 9]}],
  "students": [{"id": 7, "name": "甲", "classesId": 11}, {"id": 8, "name": "乙", "classesId": 21},
               {"id": 9, "name": "丙", "classesId": 99}],
  "accounts": [{"username": "13911110000", "salt": "s1",
                "passwordSha256": "PLACEHOLDER"}]
})";

sim::SimData twoSchoolsData()
{
    QByteArray json = kTwoSchoolsSeed;
    json.replace("PLACEHOLDER",
                 sim::SimData::passwordHash(QStringLiteral("s1"), QStringLiteral("pw")).toLatin1());
    QString error;
    std::optional<sim::SimData> data = sim::SimData::fromJson(json, &error);
    EXPECT_TRUE(data.has_value()) << error.toStdString();
    return data.value_or(sim::SimData());
}

class SimSeedTest : public support::AppHomeFixture
{
};

// Each school of a parent's children is one parent identity, and signing in at one school lists
// only the children there; a child whose class is missing is left out rather than breaking the
// answer. Would catch children of the other school shown in this school's class switcher.
TEST_F(SimSeedTest, ParentIdentityPerSchoolOfTheChildren)
{
    support::InProcessSim sim(twoSchoolsData());
    SimClient client(sim.baseUrl());
    const QJsonArray identities = client
                                      .send("GET", QStringLiteral("brell_spring/rest/auth"),
                                            {{QStringLiteral("username"), QStringLiteral("13911110000")},
                                             {QStringLiteral("password"), QStringLiteral("pw")}})
                                      .json()
                                      .array();
    ASSERT_EQ(identities.size(), 2);
    for (int index : {0, 1}) {
        const qint64 schoolId = identities.at(index).toObject().value(QStringLiteral("schoolId")).toInteger();
        EXPECT_EQ(schoolId, index + 1);
        const QJsonObject answer = client.signIn(QStringLiteral("13911110000"), QStringLiteral("pw"), index);
        const QJsonArray students = answer.value(QStringLiteral("student")).toArray();
        ASSERT_EQ(students.size(), 1);
        EXPECT_EQ(students.at(0).toObject().value(QStringLiteral("id")).toInteger(), index == 0 ? 7 : 8);
        EXPECT_EQ(answer.value(QStringLiteral("school")).toObject().value(QStringLiteral("years")).toInt(),
                  index == 0 ? 6 : 9);
    }
}

struct BrokenSeedCase
{
    const char *label;
    QByteArray json;
};

void PrintTo(const BrokenSeedCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimBrokenSeedTest : public ::testing::TestWithParam<BrokenSeedCase>
{
};

// A broken seed is refused with a reason instead of serving half the data.
TEST_P(SimBrokenSeedTest, IsRefusedWithAReason)
{
    QString error;
    EXPECT_FALSE(sim::SimData::fromJson(GetParam().json, &error).has_value());
    EXPECT_FALSE(error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Seeds, SimBrokenSeedTest,
                         ::testing::Values(BrokenSeedCase{"not_json", "{\"schools\": ["},
                                           BrokenSeedCase{"not_an_object", "[1, 2]"},
                                           BrokenSeedCase{"list_of_non_records", "{\"schools\": [1, 2]}"}),
                         [](const auto &info) { return std::string(info.param.label); });

// A seed file that cannot be read is refused with its path in the reason.
TEST(SimSeedFileTest, MissingFileIsReported)
{
    QString error;
    EXPECT_FALSE(sim::SimData::fromFile(QStringLiteral("/nonexistent/seed.json"), &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("/nonexistent/seed.json")));
}

} // namespace
