// The school and class feed on the simulated server: which posts each list holds and in what order,
// who may post, delete, like and comment, how strictly a post is read, and its pictures.
#include <limits>

#include <QBuffer>
#include <QDateTime>
#include <QHttpMultiPart>
#include <QImage>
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

// Exercises the feed over HTTP with seeded accounts: listing, reading one post, publishing,
// deleting, liking and commenting. A new post starts as a list of WeiboPart from weiboPost(),
// becomes a multipart body in weiboMultipart() and is sent by post(); postOf() then reads it back.
// The rules for lists and deletions are tables run by parameterised suites, while longer sequences
// are plain tests on SimWeiboRoutesTest. Class id 0 stands for the whole school in queries, posts
// and answers. Some tests delete or add to seeded posts, so they rely on starting from fresh seed
// data.
const QString kWeibo = QStringLiteral("brell_spring/rest/weibo");
// Comments are posted and deleted here, but the tests read them back from the commentList of their
// post.
const QString kWeiboComment = QStringLiteral("brell_spring/rest/weiboComment");
constexpr qint64 kParentPost = 6003;  // by the parent 3001 in kClassA1
constexpr qint64 kTeacherPost = 6002; // by the subject teacher 2002 in kClassA1
constexpr qint64 kSchoolPost = 6101;  // by the administrator, to the whole of kSchoolA

// Uses the same size, colour and quality on each call, so repeated calls give equal bytes. The
// publishing test relies on this when it compares the served picture with a new call instead of
// keeping the uploaded bytes.
QByteArray weiboJpeg()
{
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 90, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 60);
    return bytes;
}

// One form field before it becomes HTTP. As plain data it lets weiboPost() decide what is sent and
// weiboMultipart() how it is written.
struct WeiboPart
{
    QString name;
    QString fileName; // empty: a text field
    QByteArray body;
};

// Writes the parts in the order given. Only a part with a file name gets a Content-Type header and
// a filename in its disposition. The caller owns the body and hands it on to the request.
std::unique_ptr<QHttpMultiPart> weiboMultipart(const QList<WeiboPart> &parts)
{
    auto body = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    for (const WeiboPart &part : parts) {
        QHttpPart http;
        QString disposition = QStringLiteral("form-data; name=\"%1\"").arg(part.name);
        if (!part.fileName.isEmpty()) {
            disposition += QStringLiteral("; filename=\"%1\"").arg(part.fileName);
            // An empty file part stands for no file, so it is not declared as a picture:
            // typeControl without bytes goes out as application/octet-stream, 0.png with its bytes
            // as image/jpeg.
            http.setHeader(QNetworkRequest::ContentTypeHeader,
                           part.body.isEmpty() ? "application/octet-stream" : "image/jpeg");
        }
        http.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        http.setBody(part.body);
        body->append(http);
    }
    return body;
}

// With 2 pictures the list has five parts: description, classesId, typeControl, and pic twice, as
// 0.png and 1.png. No author is among them, so the server has to take the author from the session.
QList<WeiboPart> weiboPost(qint64 classId, const QString &text, int pictures)
{
    QList<WeiboPart> parts{{"description", {}, text.toUtf8()},
                           {"classesId", {}, QByteArray::number(classId)},
                           {"typeControl", "file", {}}};
    for (int i = 0; i < pictures; ++i)
        parts.append({"pic", QStringLiteral("%1.png").arg(i), weiboJpeg()});
    // A post without pictures still sends one empty pic part and so has four parts; the field is
    // present either way.
    if (pictures == 0)
        parts.append({"pic", "file", {}});
    return parts;
}

// Helpers shared by the feed suites. Those that send requests take the client as an argument, so
// one test can act for several accounts.
class SimWeiboRoutesTest : public support::SimServerFixture
{
protected:
    // Gives each account its own client and session. A failed sign-in is recorded but does not
    // stop the test, since ASSERT cannot be used in a function that returns a value.
    std::unique_ptr<SimClient> signedIn(const QString &account)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        EXPECT_FALSE(client->signIn(account, kPassword).isEmpty());
        return client;
    }
    // Returns the whole answer and not just the new id, because the refusals are told apart by
    // status.
    static SimClient::Answer post(SimClient &client, const QList<WeiboPart> &parts)
    {
        return SimClient::finish(client.startMultipart(kWeibo, weiboMultipart(parts)));
    }
    static QList<qint64> ids(const QJsonArray &posts)
    {
        QList<qint64> list;
        for (const QJsonValue &post : posts)
            list << post.toObject().value("id").toInteger();
        return list;
    }
    // Drops the status and keeps only the object, so it suits posts that are expected to exist.
    // The test for a missing post calls send() itself to see the status and the raw body.
    static QJsonObject postOf(SimClient &client, qint64 id)
    {
        return client.send("GET", kWeibo + "/" + QString::number(id)).json().object();
    }
};

// One list request and what its page must hold. For a refused request the test returns before it
// reads the last three fields.
struct WeiboListCase
{
    const char *scenario;
    QString account;
    sim::SimFields query;
    int status;
    int count;         // posts answered
    bool schoolPosts;  // whether any school post is among them
    qint64 onlyAuthor; // every post by this user, 0: anybody
};

// Kept apart from SimWeiboRoutesTest, which serves TEST_F tests; googletest does not allow both
// kinds in one suite.
class SimWeiboListTest : public SimWeiboRoutesTest, public ::testing::WithParamInterface<WeiboListCase>
{
};

// The lists by what they ask: a class alone, the school alone, both together, a person's posts; a
// class the session does not belong to is refused. Every list is newest first and a page long.
TEST_P(SimWeiboListTest, AnswersThePostsAskedFor)
{
    const WeiboListCase &c = GetParam();
    std::unique_ptr<SimClient> client = signedIn(c.account);
    const SimClient::Answer answer = client->send("GET", kWeibo, c.query);
    ASSERT_EQ(answer.status, c.status) << answer.body.toStdString();
    if (c.status != 200) {
        if (c.status == 403) {
            // An answer without the field fails too, because a missing value is Undefined and does
            // not equal false.
            EXPECT_EQ(answer.json().object().value("success"), false);
        }
        return;
    }
    const QJsonArray posts = answer.json().array();
    EXPECT_EQ(posts.size(), c.count);
    bool school = false;
    // Starting at the largest value lets the first post pass whatever its time. After that a time
    // may equal the one before it but not exceed it.
    qint64 previous = std::numeric_limits<qint64>::max();
    for (const QJsonValue &value : posts) {
        const QJsonObject post = value.toObject();
        school = school || post.value("classesId").toInteger() == 0;
        EXPECT_LE(post.value("createTime").toInteger(), previous);
        previous = post.value("createTime").toInteger();
        EXPECT_TRUE(post.value("zanList").isArray());
        EXPECT_TRUE(post.value("commentList").isArray());
        // Both sides are booleans: a school post must have no class name and a class post must
        // have one. Class 1011 with an empty name would give true against false and fail.
        EXPECT_EQ(post.value("classesName").toString().isEmpty(), post.value("classesId").toInteger() == 0);
        if (c.onlyAuthor) {
            EXPECT_EQ(post.value("createUserId").toInteger(), c.onlyAuthor);
        }
    }
    // Compared after the loop, since one school post anywhere on the page sets the flag; a row
    // that says false requires that there is none.
    EXPECT_EQ(school, c.schoolPosts);
}

// The counts hang together, so a post added to the seed moves several rows. Class 1011 has 2 full
// pages of 20 and 11 more, 51 posts; with the 4 school posts that makes 55, hence 15 on the last
// page of the combined list. The school posts are newer than that last page, so its flag is false.
// The lists by person ask for 100 rows to get all posts, 13 and 15, on one page.
INSTANTIATE_TEST_SUITE_P(
    Lists, SimWeiboListTest,
    ::testing::Values(
        WeiboListCase{"class page 0",
                      kParentAccount,
                      {{"classesId", "1011"}, {"page", "0"}, {"rows", "20"}},
                      200,
                      20,
                      false,
                      0},
        WeiboListCase{"class last page",
                      kParentAccount,
                      {{"classesId", "1011"}, {"page", "2"}, {"rows", "20"}},
                      200,
                      11,
                      false,
                      0},
        WeiboListCase{"school and class together",
                      kTeacherAccount,
                      {{"classesId", "1011"}, {"all", "1"}, {"page", "0"}, {"rows", "20"}},
                      200,
                      20,
                      true,
                      0},
        WeiboListCase{"school and class together, last page",
                      kTeacherAccount,
                      {{"classesId", "1011"}, {"all", "1"}, {"page", "2"}, {"rows", "20"}},
                      200,
                      15,
                      false,
                      0},
        WeiboListCase{"school alone",
                      kParentAccount,
                      {{"classesId", "0"}, {"page", "0"}, {"rows", "20"}},
                      200,
                      4,
                      true,
                      0},
        WeiboListCase{"a parent's posts",
                      kTeacherAccount,
                      {{"studentId", "3001"}, {"page", "0"}, {"rows", "100"}},
                      200,
                      13,
                      false,
                      3001},
        WeiboListCase{"a teacher's posts",
                      kParentAccount,
                      {{"teacherId", "2002"}, {"page", "0"}, {"rows", "100"}},
                      200,
                      15,
                      false,
                      2002},
        WeiboListCase{"a class outside the session",
                      kParentAccount,
                      {{"classesId", "1021"}, {"page", "0"}, {"rows", "20"}},
                      403,
                      0,
                      false,
                      0},
        WeiboListCase{
            "no page size", kParentAccount, {{"classesId", "1011"}, {"page", "0"}}, 400, 0, false, 0}));

// One post by its own resource, with its likes and its comments (replies naming whom they answer); a
// post that is not there answers an empty body with 200.
TEST_F(SimWeiboRoutesTest, OnePostOrAnEmptyAnswer)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const QJsonObject post = postOf(*parent, 6001);
    EXPECT_EQ(post.value("description").toString(), "一年级(1)班的植树活动");
    EXPECT_EQ(post.value("classesName").toString(), "一年级(1)班");
    EXPECT_EQ(post.value("pic").toInt(), 3);
    EXPECT_FALSE(post.value("zanList").toArray().isEmpty());
    // One comment must have both the id and the name of the person it answers; an id in one
    // comment and a name in another do not count.
    bool reply = false;
    for (const QJsonValue &comment : post.value("commentList").toArray())
        reply = reply || (comment.toObject().value("toUserId").toInteger() != 0 &&
                          !comment.toObject().value("toUserName").toString().isEmpty());
    EXPECT_TRUE(reply);

    const SimClient::Answer missing = parent->send("GET", kWeibo + "/99999");
    EXPECT_EQ(missing.status, 200);
    EXPECT_TRUE(missing.body.isEmpty());
}

// The status also settles the rest: 200 means the post must be gone, and any other value that it
// must still be there.
struct WeiboDeleteCase
{
    const char *scenario;
    QString account;
    qint64 postId;
    int status;
};

// Its own suite for the same reason as SimWeiboListTest: the base class already serves tests
// without parameters.
class SimWeiboDeleteTest : public SimWeiboRoutesTest, public ::testing::WithParamInterface<WeiboDeleteCase>
{
};

// A post goes only for its author, a teacher of its class, or (a school post) the administrator; any
// other deletion is refused and changes nothing.
TEST_P(SimWeiboDeleteTest, DeletesOnlyForThoseAllowed)
{
    const WeiboDeleteCase &c = GetParam();
    std::unique_ptr<SimClient> client = signedIn(c.account);
    const SimClient::Answer answer = client->send("DELETE", kWeibo + "/" + QString::number(c.postId));
    EXPECT_EQ(answer.status, c.status) << answer.body.toStdString();
    // Looks in the server's store, because a request for a missing post answers 200 and its status
    // would not tell the two apart.
    const bool gone = !simServer().data().record("weibo", c.postId).has_value();
    EXPECT_EQ(gone, c.status == 200);
    if (c.status == 403) {
        EXPECT_EQ(answer.json().object().value("message").toString(), "只能删除自己的微博");
    }
}

// The parent's post and the school post are each deleted with success in one row and needed by
// others, so the rows depend on fresh seed data and not on their order.
INSTANTIATE_TEST_SUITE_P(
    Deletes, SimWeiboDeleteTest,
    ::testing::Values(
        WeiboDeleteCase{"parent own post", kParentAccount, kParentPost, 200},
        WeiboDeleteCase{"parent another's post", kParentAccount, kTeacherPost, 403},
        WeiboDeleteCase{"parent a school post", kParentAccount, kSchoolPost, 403},
        WeiboDeleteCase{"class teacher a parent's post", kSubjectTeacherAccount, kParentPost, 200},
        WeiboDeleteCase{"subject teacher a school post", kSubjectTeacherAccount, kSchoolPost, 403},
        WeiboDeleteCase{"administrator a school post", kTeacherAccount, kSchoolPost, 200}));

// Publishing: a class post with two pictures is stored with its pictures, which the file area serves
// back (small and large); a school post by anybody but the administrator, a class outside the session
// and a text over 300 characters are refused.
TEST_F(SimWeiboRoutesTest, PublishesWithPicturesAndRefusesWhatIsNotAllowed)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const SimClient::Answer posted = post(*parent, weiboPost(kClassA1, "春天来了", 2));
    ASSERT_EQ(posted.status, 200) << posted.body.toStdString();
    const qint64 id = posted.json().object().value("id").toInteger();
    const QJsonObject stored = postOf(*parent, id);
    EXPECT_EQ(stored.value("pic").toInt(), 2);
    // The form carried no author, so id and type show that the server filled them in from the
    // session.
    EXPECT_EQ(stored.value("createUserId").toInteger(), kParent);
    EXPECT_EQ(stored.value("createUserType").toInt(), 1);
    // The folder is named after the month of the stored time in local time. Taking it from the
    // post and not from the clock keeps the path right when the month changes during the test.
    const QString month = QDateTime::fromMSecsSinceEpoch(stored.value("createTime").toInteger())
                              .toString(QStringLiteral("yyyyMM"));
    const QString file = QStringLiteral("brell_spring/file/101/weibo/%1/%2/").arg(month).arg(id);
    // Pictures are numbered from 0, so this is the second of the two, in its large form and byte
    // for byte as uploaded. Number 2 below would be a third picture and is not found.
    EXPECT_EQ(parent->send("GET", file + "1@l.jpg").body, weiboJpeg());
    EXPECT_EQ(parent->send("GET", file + "0.jpg").status, 200);
    EXPECT_EQ(parent->send("GET", file + "2.jpg").status, 404);

    EXPECT_EQ(post(*parent, weiboPost(0, "全校通知", 0)).status, 403);
    EXPECT_EQ(post(*parent, weiboPost(kClassB1, "别的班", 0)).status, 403);
    // The limit counts characters, not bytes: 300 of these take 900 bytes in UTF-8 and are
    // accepted below, while 301 are refused.
    EXPECT_EQ(post(*parent, weiboPost(kClassA1, QString(301, QChar(u'字')), 0)).status, 400);
    EXPECT_EQ(post(*parent, weiboPost(kClassA1, QString(300, QChar(u'字')), 0)).status, 200);
    std::unique_ptr<SimClient> administrator = signedIn(kTeacherAccount);
    // The same text to the same class id 0 was refused for the parent above, so the
    // administrator's account makes the difference.
    EXPECT_EQ(post(*administrator, weiboPost(0, "全校通知", 1)).status, 200);
}

// Likes: a like counts once per user, an unlike takes only the session user's own like away.
// Comments: a reply names whom it answers; another user's comment cannot be deleted, one's own can.
TEST_F(SimWeiboRoutesTest, LikesAndCommentsBelongToTheirUser)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const QString zan = QStringLiteral("brell_spring/rest/weiboZan/%1/zan").arg(6006);
    // Taken before the first like, so the test does not depend on how many the seed holds. It does
    // need a post this parent has not liked yet, or the count would not rise by one.
    const qsizetype likes = postOf(*parent, 6006).value("zanList").toArray().size();
    EXPECT_EQ(parent->send("POST", zan).status, 200);
    // The repeated like also answers 200 but adds nothing, so the single unlike below brings the
    // count back to where it began.
    EXPECT_EQ(parent->send("POST", zan).status, 200);
    EXPECT_EQ(postOf(*parent, 6006).value("zanList").toArray().size(), likes + 1);
    EXPECT_EQ(parent->send("DELETE", zan).status, 200);
    EXPECT_EQ(postOf(*parent, 6006).value("zanList").toArray().size(), likes);

    const SimClient::Answer reply = parent->send(
        "POST", kWeiboComment, {},
        {{"weiboId", "6006"}, {"description", "同意"}, {"toUserId", "2002"}, {"toUserName", "陈志强"}});
    ASSERT_EQ(reply.status, 200);
    const qint64 replyId = reply.json().object().value("id").toInteger();
    // The newest comment stands last, so the reply just posted is looked for at the end of the
    // list.
    const QJsonObject last = postOf(*parent, 6006).value("commentList").toArray().last().toObject();
    EXPECT_EQ(last.value("id").toInteger(), replyId);
    EXPECT_EQ(last.value("toUserName").toString(), "陈志强");
    // The form named only the person answered; the writer's name comes from the session.
    EXPECT_EQ(last.value("userName").toString(), "张伟");

    std::unique_ptr<SimClient> teacher = signedIn(kSubjectTeacherAccount);
    // User 2002, whom the reply addresses, is the one refused here: being answered gives no right
    // to delete.
    const SimClient::Answer refused = teacher->send("DELETE", kWeiboComment + "/" + QString::number(replyId));
    EXPECT_EQ(refused.status, 403);
    EXPECT_EQ(refused.json().object().value("message").toString(), "只能删除自己的评论");
    EXPECT_EQ(parent->send("DELETE", kWeiboComment + "/" + QString::number(replyId)).status, 200);
    // This post is closed to the parent, so commenting on it is refused for lack of access
    // although the text itself is fine.
    EXPECT_EQ(parent->send("POST", kWeiboComment, {}, {{"weiboId", "6301"}, {"description", "x"}}).status,
              403);
    EXPECT_EQ(
        parent->send("POST", kWeiboComment, {}, {{"weiboId", "6006"}, {"description", QString(256, u'字')}})
            .status,
        400);
}

} // namespace
