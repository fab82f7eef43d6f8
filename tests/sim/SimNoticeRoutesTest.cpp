// Posting and listing school notices and class broadcasts on the simulated server: who may post
// what, what is kept of a post and served back, and who sees which notice.
#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/CasePrinters.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using scenario_cases::PrintTo;

// Signs clients in to the simulated server, posts notices and broadcasts as multipart forms, and
// checks the answers, the stored records and the files served back. A Post starts as the text
// fields from noticePost or broadcastPost, a test may add pictures or a clip, and
// simNoticeRoutesMultipart turns it into the request body that the fixture's post sends. Reading
// goes through list or through direct GETs on the file folders. Accounts, classes and the expected
// ids come from the demo seed, so a change there can change the results here.
const QString kNotice = QStringLiteral("brell_spring/rest/notice2");
const QString kBroadcast = QStringLiteral("brell_spring/rest/broadcast");

struct Post
{
    QList<QPair<QString, QString>> fields;
    // Order matters: picture n is uploaded as n.png and fetched back by the same index.
    QList<QByteArray> pictures;
    QByteArray voice;
};

// Appends the text fields first, then the clip, the typeControl part and the pictures. The caller
// owns the body, which holds its own copies of the values and does not refer back to the Post.
std::unique_ptr<QHttpMultiPart> simNoticeRoutesMultipart(const Post &post)
{
    auto body = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    auto filePart = [&](const QString &name, const QString &fileName, const QByteArray &bytes) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"; filename=\"%2\"").arg(name, fileName));
        part.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
        part.setBody(bytes);
        body->append(part);
    };
    for (const auto &[name, value] : post.fields) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader,
                       QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        body->append(part);
    }
    // An empty clip sends no voice part at all, which is how a test announces a length without
    // bytes.
    if (!post.voice.isEmpty())
        filePart(QStringLiteral("voice"), QStringLiteral("file"), post.voice);
    filePart(QStringLiteral("typeControl"), QStringLiteral("file"), {});
    // Without pictures one empty pic part still goes out, and a post like that must be accepted as
    // having none.
    if (post.pictures.isEmpty())
        filePart(QStringLiteral("pic"), QStringLiteral("file"), {});
    for (int n = 0; n < post.pictures.size(); ++n)
        filePart(QStringLiteral("pic"), QStringLiteral("%1.png").arg(n), post.pictures.at(n));
    return body;
}

// The default length "0" agrees with the empty clip. A caller that passes another length has to
// set voice too, or the server answers 400.
Post noticePost(const QString &voiceLength = QStringLiteral("0"))
{
    return {{{"title", "运动会"},
             {"description", "周五举行"},
             {"targetIds", "2"},
             {"targetType", "group"},
             {"sign", "1"},
             {"voiceLength", voiceLength}},
            {},
            {}};
}

// Names its readers by class alone, where a notice carries targetIds and targetType.
Post broadcastPost(qint64 classId)
{
    return {{{"title", "带水杯"},
             {"description", ""},
             {"classesId", QString::number(classId)},
             {"sign", "1"},
             {"voiceLength", "0"}},
            {},
            {}};
}

class SimNoticeRoutesTest : public support::SimServerFixture
{
protected:
    // Builds a new multipart body for every call, because the body is handed over to the request;
    // the Post itself can be sent again.
    SimClient::Answer post(SimClient &client, const QString &path, const Post &post)
    {
        return SimClient::finish(client.startMultipart(path, simNoticeRoutesMultipart(post)));
    }
    // A failed sign-in is recorded with EXPECT, since ASSERT cannot be used in a function that
    // returns a value. The test then goes on with a client that has no session.
    std::unique_ptr<SimClient> signedIn(const QString &account)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        EXPECT_FALSE(client->signIn(account, kPassword).isEmpty());
        return client;
    }
    // Asks for 500 rows from page 0 so that the whole seed and a newly posted notice fit on one
    // page.
    QJsonArray list(SimClient &client)
    {
        const SimClient::Answer answer =
            client.send("GET", kNotice, {{QStringLiteral("page"), "0"}, {QStringLiteral("rows"), "500"}});
        EXPECT_EQ(answer.status, 200);
        return answer.json().array();
    }
};

struct SimNoticeRoutesAccessCase
{
    const char *scenario;
    QString account;
    // Chooses the route, the form and the counted collection together.
    bool broadcast;
    // Read for broadcasts only; the notice rows put 0 here.
    qint64 classId;
    int status;
    const char *message; // of a refusal
};

class SimNoticeAccessTest : public SimNoticeRoutesTest,
                            public ::testing::WithParamInterface<SimNoticeRoutesAccessCase>
{
};

// School notices are posted by the school's administrator only, broadcasts by a teacher of the class;
// anyone else gets the refusal with its message and nothing is stored.
TEST_P(SimNoticeAccessTest, OnlyTheRightAuthorPosts)
{
    const SimNoticeRoutesAccessCase &c = GetParam();
    std::unique_ptr<SimClient> clientOwner = signedIn(c.account);
    SimClient &client = *clientOwner;
    const QString collection = c.broadcast ? QStringLiteral("broadcasts") : QStringLiteral("notices");
    // The seed already holds records, so only the difference counts: a 200 must give before + 1, a
    // 403 exactly before.
    const qsizetype before = simServer().data().records(collection).size();

    const SimClient::Answer answer = post(client, c.broadcast ? kBroadcast : kNotice,
                                          c.broadcast ? broadcastPost(c.classId) : noticePost());

    EXPECT_EQ(answer.status, c.status);
    const QJsonObject body = answer.json().object();
    EXPECT_EQ(body.value(QStringLiteral("success")).toBool(), c.status == 200);
    EXPECT_EQ(simServer().data().records(collection).size(), before + (c.status == 200 ? 1 : 0));
    if (c.status != 200) {
        EXPECT_EQ(body.value(QStringLiteral("message")).toString(), QString::fromUtf8(c.message));
    }
}

// The subject teacher appears with kClassA1 and with kClassA2, so those two broadcast rows differ
// in nothing but the class, and the refusal can only come from it.
INSTANTIATE_TEST_SUITE_P(
    Authors, SimNoticeAccessTest,
    ::testing::Values(SimNoticeRoutesAccessCase{"administrator, notice", kTeacherAccount, false, 0, 200, ""},
                      SimNoticeRoutesAccessCase{"subject teacher, notice", kSubjectTeacherAccount, false, 0,
                                                403, "只有学校管理员可以发布学校公告"},
                      SimNoticeRoutesAccessCase{"parent, notice", kParentAccount, false, 0, 403,
                                                "只有学校管理员可以发布学校公告"},
                      SimNoticeRoutesAccessCase{"teacher of the class, broadcast", kSubjectTeacherAccount,
                                                true, kClassA1, 200, ""},
                      SimNoticeRoutesAccessCase{"teacher of another class, broadcast", kSubjectTeacherAccount,
                                                true, kClassA2, 403, "只有本班老师可以发布班级通知"},
                      SimNoticeRoutesAccessCase{"parent, broadcast", kParentAccount, true, kClassA1, 403,
                                                "只有本班老师可以发布班级通知"}));

// A posted notice keeps its pictures and clip byte for byte, is stamped with the server's clock, and
// leads the list; its files are served under the school's notice folder, and nothing past its pictures.
TEST_F(SimNoticeRoutesTest, PostedFilesAreServedUnchanged)
{
    std::unique_ptr<SimClient> clientOwner = signedIn(kTeacherAccount);
    SimClient &client = *clientOwner;
    Post notice = noticePost(QStringLiteral("3"));
    // Different lengths and letters make a swapped, cut or repeated picture visible.
    notice.pictures = {QByteArray(300, 'a'), QByteArray(200, 'b')};
    // Four escaped bytes and eleven characters make 15; the length must follow the literal if it
    // changes. The bytes above 0x7f would not survive being treated as text on the way.
    notice.voice = QByteArray("\xff\xf1\x50\x80 clip bytes", 15);
    const SimClient::Answer answer = post(client, kNotice, notice);
    ASSERT_EQ(answer.status, 200);
    const qint64 id = answer.json().object().value(QStringLiteral("id")).toInteger();

    const QJsonObject first = list(client).first().toObject();
    EXPECT_EQ(first.value(QStringLiteral("id")).toInteger(), id);
    // The list gives the number of pictures, not their names; a reader builds the paths 0 and 1
    // from it.
    EXPECT_EQ(first.value(QStringLiteral("pic")).toInt(), 2);
    EXPECT_EQ(first.value(QStringLiteral("voiceLength")).toInt(), 3);
    EXPECT_TRUE(first.value(QStringLiteral("sign")).toBool());
    // Exact equality holds only while the simulated clock stands still between the post and this
    // check.
    EXPECT_EQ(first.value(QStringLiteral("createTime")).toInteger(), simServer().nowMSecs());
    EXPECT_EQ(first.value(QStringLiteral("createUserName")).toString(), QStringLiteral("王丽"));

    const QString folder = QStringLiteral("brell_spring/file/%1/notice/%2/").arg(kSchoolA).arg(id);
    EXPECT_EQ(client.send("GET", folder + QStringLiteral("1@l.jpg")).body, QByteArray(200, 'b'));
    EXPECT_EQ(client.send("GET", folder + QStringLiteral("voice.amr")).body, notice.voice);
    // Two pictures have the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(client.send("GET", folder + QStringLiteral("2@l.jpg")).status, 404);
    // The notice and its picture 0 exist, but under the other school's folder they must not be
    // found.
    EXPECT_EQ(
        client.send("GET", QStringLiteral("brell_spring/file/%1/notice/%2/0@l.jpg").arg(kSchoolB).arg(id))
            .status,
        404);
}

// A broadcast's pictures are served both plain and large.
TEST_F(SimNoticeRoutesTest, BroadcastPicturesPlainAndLarge)
{
    std::unique_ptr<SimClient> clientOwner = signedIn(kSubjectTeacherAccount);
    SimClient &client = *clientOwner;
    Post broadcast = broadcastPost(kClassA1);
    broadcast.pictures = {QByteArray(100, 'p')};
    const SimClient::Answer answer = post(client, kBroadcast, broadcast);
    ASSERT_EQ(answer.status, 200);
    const QString folder = QStringLiteral("brell_spring/file/%1/broadcast/%2/")
                               .arg(kSchoolA)
                               .arg(answer.json().object().value(QStringLiteral("id")).toInteger());
    EXPECT_EQ(client.send("GET", folder + QStringLiteral("0.jpg")).body, QByteArray(100, 'p'));
    EXPECT_EQ(client.send("GET", folder + QStringLiteral("0@l.jpg")).body, QByteArray(100, 'p'));
    // No clip was posted with this broadcast, so its voice path has nothing to serve.
    EXPECT_EQ(client.send("GET", folder + QStringLiteral("voice.amr")).status, 404);
}

// A clip announced without its bytes (or bytes without a length) is refused as malformed.
TEST_F(SimNoticeRoutesTest, VoiceLengthAndVoicePartMustAgree)
{
    std::unique_ptr<SimClient> clientOwner = signedIn(kTeacherAccount);
    SimClient &client = *clientOwner;
    EXPECT_EQ(post(client, kNotice, noticePost(QStringLiteral("2"))).status, 400);
    Post silent = noticePost();
    // The opposite mismatch: the voice part is sent while voiceLength stays "0".
    silent.voice = "bytes";
    EXPECT_EQ(post(client, kNotice, silent).status, 400);
}

// The seed's list: newest first with the pinned notice marked "up"; teachers see every school
// notice of their school, parents only those sent to parents; the seed's clip is AMR-NB.
TEST_F(SimNoticeRoutesTest, SeedListsByReader)
{
    std::unique_ptr<SimClient> teacherOwner = signedIn(kTeacherAccount);
    SimClient &teacher = *teacherOwner;
    QList<qint64> ids;
    for (const QJsonValue &entry : list(teacher))
        ids << entry.toObject().value(QStringLiteral("id")).toInteger();
    EXPECT_EQ(ids, (QList<qint64>{6003, 6002, 6004, 6005, 6001, 6006, 900, 901}));
    // Index 4 is notice 6001 in the order above: the pinned notice is only marked and keeps its
    // place instead of moving to the top.
    EXPECT_EQ(list(teacher).at(4).toObject().value(QStringLiteral("up")).toInt(), 1);
    EXPECT_FALSE(list(teacher).first().toObject().contains(QStringLiteral("schoolId")));

    std::unique_ptr<SimClient> parentOwner = signedIn(kParentAccount);
    SimClient &parent = *parentOwner;
    // The list is reused, so without clearing it the parent's ids would follow the teacher's.
    ids.clear();
    for (const QJsonValue &entry : list(parent))
        ids << entry.toObject().value(QStringLiteral("id")).toInteger();
    // The teacher's order with 6003 and 6006 taken out.
    EXPECT_EQ(ids, (QList<qint64>{6002, 6004, 6005, 6001, 900, 901}));

    const QByteArray clip =
        teacher.send("GET", QStringLiteral("brell_spring/file/%1/notice/6002/voice.amr").arg(kSchoolA)).body;
    // The newline straight after AMR tells narrowband from wideband, whose header reads
    // "#!AMR-WB". The size check below shows that sound data follows these six bytes.
    EXPECT_TRUE(clip.startsWith("#!AMR\n"));
    EXPECT_GT(clip.size(), 1000);
}

} // namespace
