// A school notice's detail, deletion and receipts, its files, and the user's favourites.
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QString kSignPath = QStringLiteral("brell_spring/rest/noticeSign");
const QString kFavoritePath = QStringLiteral("brell_spring/rest/favorite");
constexpr qint64 kReceiptNotice = 900; // asks for receipts; written by kTeacherAtSchoolA
constexpr qint64 kPlainNotice = 901;   // written by the subject teacher 2002
constexpr qint64 kOtherChild = 4003;   // a child at kSchoolB, not kParentAccount's

QString noticePath(qint64 id)
{
    return QStringLiteral("brell_spring/rest/notice2/%1").arg(id);
}

sim::SimFields fields(std::initializer_list<std::pair<const char *, QString>> pairs)
{
    sim::SimFields out;
    for (const auto &[name, value] : pairs)
        out.append({QString::fromLatin1(name), value});
    return out;
}

struct ChangeCase
{
    const char *label;
    QString account;
    int identity;
    QByteArray method;
    QString path;
    sim::SimFields form;
    int status; // 200: done; otherwise refused with a message and nothing changed
};

void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimNoticeChangeTest : public support::SimServerFixture, public ::testing::WithParamInterface<ChangeCase>
{
protected:
    int stored(const char *collection)
    {
        return int(simServer().data().records(QString::fromLatin1(collection)).size());
    }
};

// Who may delete a notice and sign for it. A refusal carries the message the app shows and
// changes nothing. Would catch a delete open to any teacher or to a parent, a parent signing for
// someone else's child, or a teacher signing in another teacher's name.
TEST_P(SimNoticeChangeTest, OnlyTheEntitledChange)
{
    const ChangeCase &c = GetParam();
    SimClient client(baseUrl());
    client.signIn(c.account, kPassword, c.identity);
    const int notices = stored("notices");
    const int receipts = stored("noticeSigns");

    const SimClient::Answer answer = client.send(c.method, c.path, {}, c.form);
    ASSERT_EQ(answer.status, c.status) << answer.body.toStdString();
    const QJsonObject body = answer.json().object();
    if (c.status == 200) {
        EXPECT_TRUE(body.value(QStringLiteral("success")).toBool());
        EXPECT_EQ(stored("notices") + stored("noticeSigns"),
                  notices + receipts + (c.method == "POST" ? 1 : -1));
    } else {
        EXPECT_FALSE(body.value(QStringLiteral("success")).toBool(true));
        EXPECT_FALSE(body.value(QStringLiteral("message")).toString().isEmpty());
        EXPECT_EQ(stored("notices"), notices);
        EXPECT_EQ(stored("noticeSigns"), receipts);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Access, SimNoticeChangeTest,
    ::testing::Values(
        ChangeCase{"parent deletes", kParentAccount, 0, "DELETE", noticePath(kReceiptNotice), {}, 403},
        ChangeCase{"teacher deletes another's",
                   kSubjectTeacherAccount,
                   0,
                   "DELETE",
                   noticePath(kReceiptNotice),
                   {},
                   403},
        ChangeCase{"author deletes", kSubjectTeacherAccount, 0, "DELETE", noticePath(kPlainNotice), {}, 200},
        ChangeCase{"administrator deletes another's",
                   kTeacherAccount,
                   0,
                   "DELETE",
                   noticePath(kPlainNotice),
                   {},
                   200},
        ChangeCase{"administrator of another school",
                   kTeacherAccount,
                   1,
                   "DELETE",
                   noticePath(kPlainNotice),
                   {},
                   404},
        ChangeCase{"parent signs for own child", kParentAccount, 0, "POST", kSignPath,
                   fields({{"noticeId", "900"}, {"studentId", QString::number(kStudentA1)}}), 200},
        ChangeCase{"parent signs for another's child", kParentAccount, 0, "POST", kSignPath,
                   fields({{"noticeId", "900"}, {"studentId", QString::number(kOtherChild)}}), 403},
        ChangeCase{"teacher signs as another", kSubjectTeacherAccount, 0, "POST", kSignPath,
                   fields({{"noticeId", "900"}, {"teacherId", QString::number(kTeacherAtSchoolA)}}), 403},
        ChangeCase{"teacher signs as themself", kSubjectTeacherAccount, 0, "POST", kSignPath,
                   fields({{"noticeId", "900"}, {"teacherId", "2002"}}), 200}),
    [](const ::testing::TestParamInfo<ChangeCase> &info) { return std::to_string(info.index); });

class SimNoticeDetailRoutesTest : public support::SimServerFixture
{
};

// One receipt per reader: signing twice counts once. The detail tells each reader whether they
// signed (a parent per child) and counts teachers and parents apart; the signer list names them.
// Would catch a second receipt counted, "signed" true for the parent's other child, or the counts
// mixed up.
TEST_F(SimNoticeDetailRoutesTest, ReceiptsCountOncePerReader)
{
    SimClient parent(baseUrl());
    parent.signIn(kParentAccount, kPassword);
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(parent
                      .send("POST", kSignPath, {},
                            fields({{"noticeId", "900"}, {"studentId", QString::number(kStudentA1)}}))
                      .status,
                  200);
    SimClient teacher(baseUrl());
    teacher.signIn(kTeacherAccount, kPassword);
    ASSERT_EQ(
        teacher.send("POST", kSignPath, {}, fields({{"noticeId", "900"}, {"teacherId", "2001"}})).status,
        200);

    const auto detailFor = [&](qint64 student) {
        return parent
            .send("GET", noticePath(kReceiptNotice), fields({{"studentId", QString::number(student)}}))
            .json()
            .object();
    };
    const QJsonObject signedChild = detailFor(kStudentA1);
    EXPECT_TRUE(signedChild.value(QStringLiteral("signed")).toBool());
    EXPECT_FALSE(detailFor(kStudentA2).value(QStringLiteral("signed")).toBool(true));
    EXPECT_EQ(signedChild.value(QStringLiteral("parentsCount")).toInt(), 1);
    EXPECT_EQ(signedChild.value(QStringLiteral("teacherCount")).toInt(), 1);
    EXPECT_EQ(signedChild.value(QStringLiteral("pushTeacherCount")).toInt(),
              simServer().data().recordsWhere("teachers", "schoolId", double(kSchoolA)).size());
    EXPECT_GT(signedChild.value(QStringLiteral("pushParentsCount")).toInt(), 1);
    EXPECT_FALSE(signedChild.contains(QStringLiteral("voiceFile")));
    EXPECT_TRUE(teacher.send("GET", noticePath(kReceiptNotice)).json().object().value("signed").toBool());

    const QJsonArray signers =
        teacher.send("GET", kSignPath, fields({{"noticeId", "900"}, {"page", "0"}, {"rows", "500"}}))
            .json()
            .array();
    QStringList names;
    for (const QJsonValue &signer : signers)
        names << signer.toObject().value(QStringLiteral("userName")).toString();
    EXPECT_EQ(names, QStringList({QStringLiteral("张伟"), QStringLiteral("王丽")}));

    // A notice of another school is not there for this reader: a bare null.
    SimClient other(baseUrl());
    other.signIn(kSchoolBParentAccount, kPassword);
    const SimClient::Answer missing = other.send("GET", noticePath(kReceiptNotice));
    EXPECT_EQ(missing.status, 200);
    EXPECT_EQ(missing.body.trimmed(), QByteArray("null"));
}

// The notice's pictures exist from 0 to "pic" − 1, in the plain and the large variant; its clip is
// served as stored under "voice.amr". Would catch a picture past the count, or the clip of a notice
// without voice.
TEST_F(SimNoticeDetailRoutesTest, ServesPicturesAndVoice)
{
    SimClient client(baseUrl());
    const QString base = QStringLiteral("brell_spring/file/101/notice/");
    EXPECT_EQ(client.send("GET", base + "900/0@l.jpg").status, 200);
    EXPECT_EQ(client.send("GET", base + "900/2.jpg").status, 200);
    EXPECT_EQ(client.send("GET", base + "900/3@l.jpg").status, 404);
    EXPECT_EQ(client.send("GET", QStringLiteral("brell_spring/file/102/notice/900/0@l.jpg")).status, 404);
    QFile clip(QStringLiteral(":/sim/media/broadcast.aac"));
    ASSERT_TRUE(clip.open(QIODevice::ReadOnly));
    EXPECT_EQ(client.send("GET", base + "900/voice.amr").body, clip.readAll());
    EXPECT_EQ(client.send("GET", base + "901/voice.amr").status, 404);
}

// Favourites are the session user's own, whatever "userId" a request names: the list, the state,
// adding and removing. The list filters by the beginning of the kind. Would catch the list of the
// named user handed out, a teacher and a parent with the same id sharing favourites, a duplicate
// favourite stored, or a removal of another user's favourite.
TEST_F(SimNoticeDetailRoutesTest, FavoritesAreTheSessionUsersOwn)
{
    SimClient parent(baseUrl());
    parent.signIn(kParentAccount, kPassword);
    const auto list = [](SimClient &client, const QString &kind) {
        sim::SimFields query =
            fields({{"userId", QString::number(kParent)}, {"page", "0"}, {"rows", "1000"}});
        if (!kind.isEmpty())
            query.append({QStringLiteral("moduleName"), kind});
        QStringList kinds;
        for (const QJsonValue &entry : client.send("GET", kFavoritePath, query).json().array())
            kinds << entry.toObject().value(QStringLiteral("moduleName")).toString();
        return kinds;
    };
    EXPECT_EQ(list(parent, QString()), QStringList({"notice_brell", "news_brell", "news_education",
                                                    "notice_education", "weibo", "weibo"}));
    EXPECT_EQ(list(parent, QStringLiteral("news")), QStringList({"news_brell", "news_education"}));

    SimClient teacher(baseUrl());
    teacher.signIn(kTeacherAccount, kPassword);
    EXPECT_TRUE(list(teacher, QString()).isEmpty()) << "the parent's favourites reached a teacher";
    const sim::SimFields notice = fields({{"userId", QString::number(kParent)},
                                          {"moduleName", "notice_brell"},
                                          {"moduleId", "900"},
                                          {"moduleTitle", "运动会"},
                                          {"moduleTime", "1743400800000"}});
    EXPECT_EQ(teacher.send("POST", kFavoritePath, {}, notice).status, 200);
    EXPECT_EQ(teacher.send("POST", kFavoritePath, {}, notice).status, 403);
    EXPECT_EQ(teacher.send("GET", kFavoritePath + "/notice_brell/900").body.trimmed(), QByteArray("true"));
    EXPECT_EQ(parent.send("GET", kFavoritePath + "/notice_brell/900").body.trimmed(), QByteArray("false"));
    EXPECT_EQ(list(parent, QString()).size(), 6);

    // The parent cannot remove the teacher's favourite; the teacher can.
    EXPECT_EQ(parent.send("DELETE", kFavoritePath + "/notice_brell/900").status, 404);
    EXPECT_EQ(teacher.send("DELETE", kFavoritePath + "/notice_brell/900").status, 200);
    EXPECT_EQ(teacher.send("GET", kFavoritePath + "/notice_brell/900").body.trimmed(), QByteArray("false"));
    // A post id stored as text is found by the path.
    EXPECT_EQ(parent.send("GET", kFavoritePath + "/weibo/6001").body.trimmed(), QByteArray("true"));
    EXPECT_EQ(
        parent.send("POST", kFavoritePath, {}, fields({{"moduleName", "photo"}, {"moduleId", "1"}})).status,
        400);
}

} // namespace
