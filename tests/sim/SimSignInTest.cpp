// The sign-in protocol of the simulated server, driven over HTTP as the app drives it.
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

// Checks sign-in end to end for one SignInCase row per demo account. Each run first asks the
// server for the identities behind a username and password, then signs in with one of them by its
// position in that list. The sign-in answer is compared with the row: its exact keys, the teacher
// or parent record, the classes and the school. The same client then fetches the school menu,
// which shows that the session opened by the sign-in is accepted.
const QString kSimSignInAuth = QStringLiteral("brell_spring/rest/auth");
const QString kSimSignInUserMenu = QStringLiteral("brell_spring/rest/userMenu");

// Keeps the order of the records, so comparing the result with an expected list checks order as
// well as content. A missing or non-integer field comes out as 0 rather than being skipped.
QList<qint64> idsOf(const QJsonArray &records, const QString &field = QStringLiteral("id"))
{
    QList<qint64> ids;
    for (const QJsonValue &record : records)
        ids.append(record.toObject().value(field).toInteger());
    return ids;
}

// Comparing the whole key list makes an unexpected extra key fail just like a missing one.
// Expected lists must be written in case-sensitive order, for example "classesId" before
// "classesName".
QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

struct SignInCase
{
    const char *label;
    QString account;
    // Zero-based position in the identity list. It also selects the entry of identities whose
    // school the answer must carry, so it has to be in range wherever answerKeys holds "school".
    int identityIndex;
    QList<QPair<int, qint64>> identities; // type and school of each listed identity
    QStringList answerKeys;
    qint64 userId;          // id of the teacher or parent record in the answer
    int teacherType;        // the teacher record's "type"; unused for parents
    QList<qint64> classIds; // the teacher's classes, or the classes of the parent's children
    // False means an empty menu array, still answered with status 200.
    bool menuExpected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SignInCase. Without it a failure would print the raw bytes of the struct.
void PrintTo(const SignInCase &c, std::ostream *os)
{
    *os << c.label;
}

// WithParamInterface only adds GetParam() to a fixture that already brings its own test base
// class; TestWithParam would bring in a second one.
class SimSignInFlowTest : public support::SimServerFixture, public ::testing::WithParamInterface<SignInCase>
{
};

// Each demo account signs in with the app's two steps and then reaches a session resource. Would
// catch an identity list or sign-in answer of the wrong shape (a field the session store reads
// missing, the wrong records, an extra role's data), a session that does not open, and a
// password echoed back.
TEST_P(SimSignInFlowTest, SignsInAndReachesTheMenu)
{
    const SignInCase &c = GetParam();
    SimClient client(baseUrl());

    // The first step is sent by hand so that the raw list and its order can be checked, since
    // identityIndex counts in that order.
    const SimClient::Answer listed =
        client.send("GET", kSimSignInAuth,
                    {{QStringLiteral("username"), c.account}, {QStringLiteral("password"), kPassword}});
    ASSERT_EQ(listed.status, 200);
    // array() on a document that is no array gives an empty one, which would pass unnoticed for
    // the account that expects no identities.
    ASSERT_TRUE(listed.json().isArray());
    const QJsonArray identities = listed.json().array();
    // Must stop the test on a mismatch, because the loop reads c.identities at the same index.
    ASSERT_EQ(identities.size(), c.identities.size());
    for (qsizetype i = 0; i < identities.size(); ++i) {
        const QJsonObject identity = identities.at(i).toObject();
        EXPECT_EQ(sortedKeys(identity), (QStringList{"name", "schoolId", "schoolName", "type", "username"}));
        EXPECT_EQ(identity.value(QStringLiteral("type")).toInt(), c.identities.at(i).first);
        EXPECT_EQ(identity.value(QStringLiteral("schoolId")).toInteger(), c.identities.at(i).second);
        EXPECT_EQ(identity.value(QStringLiteral("username")).toString(), c.account);
        EXPECT_FALSE(identity.value(QStringLiteral("schoolName")).toString().isEmpty());
    }
    // Searches the raw body, so a password under any key or depth is caught.
    EXPECT_FALSE(listed.body.contains(kPassword.toUtf8()));

    const QJsonObject answer = client.signIn(c.account, kPassword, c.identityIndex);
    EXPECT_EQ(sortedKeys(answer), c.answerKeys);
    EXPECT_EQ(answer.value(QStringLiteral("rsessionid")).toString().size(), 32);
    // A missing setting reads as 0, so this fails for an absent value as well as a wrong one.
    EXPECT_EQ(
        answer.value(QStringLiteral("global")).toObject().value(QStringLiteral("elective.grade")).toInt(), 3);
    // The branch follows the answer, not the row. An answer of the wrong role has already failed
    // the key comparison above, which does not stop the test.
    if (answer.contains(QStringLiteral("teacher"))) {
        const QJsonObject teacher = answer.value(QStringLiteral("teacher")).toObject();
        EXPECT_EQ(teacher.value(QStringLiteral("id")).toInteger(), c.userId);
        EXPECT_EQ(teacher.value(QStringLiteral("type")).toInt(), c.teacherType);
        EXPECT_EQ(sortedKeys(teacher), (QStringList{"createTime", "id", "name", "type", "updateTime"}));
        EXPECT_EQ(idsOf(answer.value(QStringLiteral("classes")).toArray()), c.classIds);
        for (const QJsonValue &schoolClass : answer.value(QStringLiteral("classes")).toArray())
            EXPECT_EQ(sortedKeys(schoolClass.toObject()), (QStringList{"id", "idDisk", "name"}));
    } else {
        const QJsonObject parent = answer.value(QStringLiteral("parents")).toObject();
        EXPECT_EQ(parent.value(QStringLiteral("id")).toInteger(), c.userId);
        EXPECT_EQ(sortedKeys(parent),
                  (QStringList{"createTime", "id", "name", "reportEducation", "updateTime"}));
        const QJsonArray students = answer.value(QStringLiteral("student")).toArray();
        // The account without a school role also comes through here: its answer has no "student",
        // which reads as an empty array and matches its empty classIds.
        EXPECT_EQ(idsOf(students, QStringLiteral("classesId")), c.classIds);
        // Each child carries its class and school, and the birthday, gender and times its record holds
        // (the health screen reads them).
        for (const QJsonValue &student : students) {
            QStringList expected{"classesId", "classesName", "id", "idDisk", "name", "schoolId"};
            // Takes the child's record straight from the server's seed, so the optional keys
            // expected below follow what that record really holds.
            const std::optional<QJsonObject> record = simServer().data().record(
                QStringLiteral("students"), student.toObject().value("id").toInteger());
            // The record is dereferenced next, so the test has to end here if it is absent.
            ASSERT_TRUE(record.has_value());
            for (const char *key : {"birthday", "gender", "createTime", "updateTime"})
                if (record->contains(QString::fromLatin1(key)))
                    expected << QString::fromLatin1(key);
            // The optional keys were appended at the end; "birthday", for one, has to move ahead
            // of "classesId" to match the sorted keys of the answer.
            expected.sort();
            EXPECT_EQ(sortedKeys(student.toObject()), expected);
        }
    }
    // Skipped for the account without a school role, whose answer has neither school nor
    // education. This also keeps at() away from its empty identities list.
    if (answer.contains(QStringLiteral("school"))) {
        EXPECT_EQ(answer.value(QStringLiteral("school")).toObject().value(QStringLiteral("id")).toInteger(),
                  c.identities.at(c.identityIndex).second);
        const QJsonObject education = answer.value(QStringLiteral("education")).toObject();
        EXPECT_EQ(education.value(QStringLiteral("id")).toInteger(), kEducationId);
        EXPECT_TRUE(education.value(QStringLiteral("available")).toBool());
    }

    const SimClient::Answer menu = client.send("GET", kSimSignInUserMenu,
                                               {{QStringLiteral("type"), QStringLiteral("school")},
                                                {QStringLiteral("version"), QStringLiteral("1.0")}});
    ASSERT_EQ(menu.status, 200);
    // Needed for the row that expects no menu: an error object would otherwise read as an empty
    // array and pass.
    ASSERT_TRUE(menu.json().isArray());
    EXPECT_EQ(!menu.json().array().isEmpty(), c.menuExpected);
}

// Both lists are in the order sortedKeys() returns; a new key has to go in at its sorted place.
const QStringList kTeacherKeys{"classes", "education", "global", "rsessionid", "school", "teacher"};
const QStringList kParentKeys{"education", "global", "parents", "rsessionid", "school", "student"};

// The teacher account appears twice because the identity chosen decides the record: index 0 gives
// type 6 with two classes, index 1 another teacher id of type 0 with one class. Labels become part
// of the test names, so they must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(DemoAccounts, SimSignInFlowTest,
                         ::testing::Values(SignInCase{"teacher_as_administrator",
                                                      kTeacherAccount,
                                                      0,
                                                      {{0, kSchoolA}, {0, kSchoolB}},
                                                      kTeacherKeys,
                                                      kTeacherAtSchoolA,
                                                      6,
                                                      {kClassA1, kClassA2},
                                                      true},
                                           SignInCase{"teacher_at_second_school",
                                                      kTeacherAccount,
                                                      1,
                                                      {{0, kSchoolA}, {0, kSchoolB}},
                                                      kTeacherKeys,
                                                      kTeacherAtSchoolB,
                                                      0,
                                                      {kClassB1},
                                                      true},
                                           SignInCase{"parent_of_two",
                                                      kParentAccount,
                                                      0,
                                                      {{1, kSchoolA}},
                                                      kParentKeys,
                                                      kParent,
                                                      -1,
                                                      {kClassA1, kClassA2},
                                                      true},
                                           SignInCase{"no_school_role",
                                                      kNoSchoolRoleAccount,
                                                      0,
                                                      {},
                                                      {"global", "parents", "rsessionid"},
                                                      kNoSchoolRoleParent,
                                                      -1,
                                                      {},
                                                      false}),
                         [](const auto &info) { return std::string(info.param.label); });

} // namespace
