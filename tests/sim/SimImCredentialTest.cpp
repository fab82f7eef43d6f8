// The IM credentials of the simulated server: handed over with the sign-in answers where the server
// shares a secret with the IM server, and checked for the IM server on "rest/im/check".
#include <functional>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QString kImCheckPath = QStringLiteral("brell_spring/rest/im/check");
const QByteArray kImSecret = QByteArrayLiteral("0123456789abcdef0123456789abcdef-im-secret");

class SimImCredentialTest : public support::SimServerFixture
{
public:
    // Moves the sessions' clock on.
    void passTime(qint64 msecs) { m_now += msecs; }

protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        simServer().setImAuthSecret(kImSecret);
        simServer().sessions().setClock([this] { return m_now; });
    }

    // The IM server's question, with the secret unless told otherwise.
    SimClient::Answer check(const QString &account, const QString &token,
                            const QByteArray &authorization = "Bearer " + kImSecret)
    {
        SimClient imServer(baseUrl());
        imServer.setAppCode({});
        imServer.setAuthorization(authorization);
        return imServer.send("POST", kImCheckPath, {},
                             {{QStringLiteral("account"), account}, {QStringLiteral("imToken"), token}});
    }

    static bool isValid(const SimClient::Answer &answer)
    {
        return answer.status == 200 && answer.json().object().value("valid") == true;
    }

    qint64 m_now = 1000;
};

// Each sign-in answer carries a credential of its own (a second sign-in of the same account gets another),
// long enough that nobody guesses one; a server without the IM server's secret issues none, so the app
// falls back on its shared password. Would catch a credential shared by sessions or accounts, derived
// from something known, or issued where no IM server can check it.
TEST_F(SimImCredentialTest, EachSessionGetsACredentialOfItsOwnOnlyWhereTheImServerChecksThem)
{
    SimClient teacher(baseUrl());
    SimClient again(baseUrl());
    SimClient parent(baseUrl());
    const QString first =
        teacher.signIn(kTeacherAccount, kPassword).value(QStringLiteral("imToken")).toString();
    const QString second =
        again.signIn(kTeacherAccount, kPassword).value(QStringLiteral("imToken")).toString();
    const QString parents =
        parent.signIn(kParentAccount, kPassword).value(QStringLiteral("imToken")).toString();
    EXPECT_GE(first.size(), 64);
    EXPECT_NE(first, second);
    EXPECT_NE(first, parents);
    for (const QString &token : {first, second, parents})
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]+$")).match(token).hasMatch())
            << token.toStdString();

    simServer().setImAuthSecret({});
    SimClient later(baseUrl());
    EXPECT_FALSE(later.signIn(kParentAccount, kPassword).contains(QStringLiteral("imToken")));
}

struct ImCheckCase
{
    const char *name;
    // What the IM server asks, given the parent's credential and the teacher's.
    std::function<QPair<QString, QString>(const QString &parentToken, const QString &teacherToken)> ask;
    // Done to the sessions before the question.
    std::function<void(SimImCredentialTest &, SimClient &parent)> before;
    bool valid;
};

void PrintTo(const ImCheckCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimImCredentialCheckTest : public SimImCredentialTest, public ::testing::WithParamInterface<ImCheckCase>
{
};

// Only the credential of an open session counts, and only for that session's account (the parent record
// 3001); every other question gets the same answer, so it tells nothing of which accounts exist. Would
// catch a credential that outlives a sign-out or an expiry, one that signs in any account, and a route that
// answers an unknown account differently.
TEST_P(SimImCredentialCheckTest, AnswersValidOnlyForTheCredentialOfAnOpenSessionOfThatAccount)
{
    const ImCheckCase &c = GetParam();
    SimClient parent(baseUrl());
    SimClient teacher(baseUrl());
    const QString parentToken =
        parent.signIn(kParentAccount, kPassword).value(QStringLiteral("imToken")).toString();
    const QString teacherToken =
        teacher.signIn(kTeacherAccount, kPassword).value(QStringLiteral("imToken")).toString();
    ASSERT_FALSE(parentToken.isEmpty());
    if (c.before)
        c.before(*this, parent);
    const auto [account, token] = c.ask(parentToken, teacherToken);
    const SimClient::Answer answer = check(account, token);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json().object().value("valid"), c.valid);
    // A refusal says nothing more: no rooms of an account the question may not know.
    if (!c.valid) {
        EXPECT_EQ(answer.json().object(), (QJsonObject{{"valid", false}}));
    }
}

const QString kParentIm = QString::number(kParent);

INSTANTIATE_TEST_SUITE_P(
    Questions, SimImCredentialCheckTest,
    ::testing::Values(
        ImCheckCase{"ItsOwn", [](auto p, auto) { return qMakePair(kParentIm, p); }, {}, true},
        ImCheckCase{"AnotherAccounts",
                    [](auto p, auto) { return qMakePair(QString::number(kTeacherAtSchoolA), p); },
                    {},
                    false},
        ImCheckCase{
            "TheOtherAccountsOwnForThisOne", [](auto, auto t) { return qMakePair(kParentIm, t); }, {}, false},
        ImCheckCase{
            "UnknownAccount", [](auto p, auto) { return qMakePair(QStringLiteral("999999"), p); }, {}, false},
        ImCheckCase{"WrongCredential",
                    [](auto p, auto) {
                        return qMakePair(kParentIm, QString(p).replace(0, 1, p.at(0) == u'0' ? u'1' : u'0'));
                    },
                    {},
                    false},
        ImCheckCase{"Empty", [](auto, auto) { return qMakePair(kParentIm, QString()); }, {}, false},
        ImCheckCase{"AfterSignOut", [](auto p, auto) { return qMakePair(kParentIm, p); },
                    [](SimImCredentialTest &, SimClient &parent) {
                        EXPECT_EQ(parent.send("DELETE", QStringLiteral("brell_spring/rest/auth")).status,
                                  200);
                    },
                    false},
        ImCheckCase{"AfterExpiry", [](auto p, auto) { return qMakePair(kParentIm, p); },
                    [](SimImCredentialTest &test, SimClient &) {
                        test.passTime(sim::SimSessionStore::kDefaultIdleLimitMSecs);
                    },
                    false},
        ImCheckCase{"AfterTheNextSignInOfTheSameSession",
                    [](auto p, auto) { return qMakePair(kParentIm, p); },
                    [](SimImCredentialTest &, SimClient &parent) {
                        // A sign-in from the same app opens a new session; the old one stays open, and so
                        // does its credential, until it ends.
                        parent.signIn(kParentAccount, kPassword);
                    },
                    true}),
    [](const auto &info) { return std::string(info.param.name); });

struct ImAccessCase
{
    const char *name;
    QByteArray authorization;
    bool secretSet;
};

void PrintTo(const ImAccessCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimImCheckAccessTest : public SimImCredentialTest, public ::testing::WithParamInterface<ImAccessCase>
{
};

// Only the IM server, with the secret the two servers share, may ask: an app or a stranger who could ask
// would have an oracle for credentials. Refused with 403 whatever the credential, even a valid one; and
// always while the server holds no secret (an empty one must not match an empty header).
TEST_P(SimImCheckAccessTest, RefusesAnyoneWithoutTheSharedSecret)
{
    const ImAccessCase &c = GetParam();
    SimClient parent(baseUrl());
    const QString token =
        parent.signIn(kParentAccount, kPassword).value(QStringLiteral("imToken")).toString();
    ASSERT_FALSE(token.isEmpty());
    if (!c.secretSet)
        simServer().setImAuthSecret({});
    const SimClient::Answer answer = check(kParentIm, token, c.authorization);
    EXPECT_EQ(answer.status, 403);
    EXPECT_FALSE(answer.body.contains("valid"));
}

INSTANTIATE_TEST_SUITE_P(
    Callers, SimImCheckAccessTest,
    ::testing::Values(ImAccessCase{"NoHeader", QByteArray(), true},
                      ImAccessCase{"WrongSecret", "Bearer " + QByteArray(kImSecret).replace(0, 1, "X"), true},
                      ImAccessCase{"SecretWithoutBearer", kImSecret, true},
                      ImAccessCase{"SecretCutShort", "Bearer " + kImSecret.chopped(1), true},
                      ImAccessCase{"SecretWithMore", "Bearer " + kImSecret + "0", true},
                      ImAccessCase{"NoSecretAtTheServer", "Bearer ", false},
                      ImAccessCase{"NoSecretAtTheServerAnyHeader", "Bearer " + kImSecret, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The credential travels in the body only: in the address it would land in logs along the way, so one
// there counts for nothing. And the request log never holds it. Would catch a check that reads the query.
TEST_F(SimImCredentialTest, TheCredentialCountsOnlyInTheBodyAndIsNeverLogged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("requests.jsonl"));
    QString error;
    ASSERT_TRUE(simServer().setLogFile(path, &error)) << error.toStdString();
    SimClient parent(baseUrl());
    const QString token =
        parent.signIn(kParentAccount, kPassword).value(QStringLiteral("imToken")).toString();

    SimClient imServer(baseUrl());
    imServer.setAppCode({});
    imServer.setAuthorization("Bearer " + kImSecret);
    const SimClient::Answer inQuery = imServer.send(
        "POST", kImCheckPath, {{QStringLiteral("account"), kParentIm}, {QStringLiteral("imToken"), token}});
    EXPECT_EQ(inQuery.json().object(), (QJsonObject{{"valid", false}}));
    EXPECT_TRUE(isValid(check(kParentIm, token)));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray logged = file.readAll();
    EXPECT_TRUE(logged.contains(kImCheckPath.toUtf8()));
    EXPECT_FALSE(logged.contains(token.toUtf8()));
    EXPECT_FALSE(logged.contains(kImSecret));
}

struct ImRoomsCase
{
    const char *name;
    const char *phone;
    qint64 account;        // its IM account: the record the sign-in opens
    QList<qint64> classes; // whose rooms the answer names, in this order
    // What happens before the check: the parent 3003 asks to join class 1011 with a child of it.
    bool asksForAChild;
    bool approved; // and a teacher of the class approved it
};

void PrintTo(const ImRoomsCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimImRoomsTest : public SimImCredentialTest, public ::testing::WithParamInterface<ImRoomsCase>
{
};

// A yes names the class rooms the account belongs to as the bureau's records say at the time of the
// check, each with its class's name: a teacher's classes, a parent's children's classes, and the class
// of a child whose link a teacher approved, not yet that of one still waiting. The IM server makes the
// account a member of those: without them, a parent approved after the provisioning stayed outside the
// class's room.
TEST_P(SimImRoomsTest, AYesNamesTheClassRoomsOfTheAccount)
{
    const ImRoomsCase &c = GetParam();
    if (c.asksForAChild)
        simServer().data().insert("studentParents", QJsonObject{{"parentsId", 3003},
                                                                {"studentId", kStudentA1},
                                                                {"schoolId", kSchoolA},
                                                                {"classesId", 1011},
                                                                {"audit", c.approved}});
    SimClient user(baseUrl());
    const QString token = user.signIn(QString::fromLatin1(c.phone), kPassword).value("imToken").toString();
    const SimClient::Answer answer = check(QString::number(c.account), token);
    ASSERT_TRUE(isValid(answer)) << answer.body.toStdString();
    QJsonArray expected;
    for (const qint64 classId : c.classes) {
        const QJsonObject schoolClass = simServer().data().record("classes", classId).value_or(QJsonObject());
        expected.append(
            QJsonObject{{"room", schoolClass.value("idDisk")}, {"name", schoolClass.value("name")}});
    }
    EXPECT_EQ(answer.json().object().value("rooms").toArray(), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Accounts, SimImRoomsTest,
    ::testing::Values(ImRoomsCase{"Teacher", "13800000001", kTeacherAtSchoolA, {1011, 1012}, false, false},
                      ImRoomsCase{"ParentOfTwoClasses", "13800000002", kParent, {1011, 1012}, false, false},
                      ImRoomsCase{"ParentWithoutChildren", "13800000003", 3003, {}, false, false},
                      ImRoomsCase{"ParentWaitingForApproval", "13800000003", 3003, {}, true, false},
                      ImRoomsCase{"ParentApproved", "13800000003", 3003, {1011}, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
