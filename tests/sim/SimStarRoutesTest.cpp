// The stars of a class, their comments, the teacher showcase and the cookbook list on the simulated
// server: who may read, add and remove what, and what comes back.
#include <QBuffer>
#include <QHttpMultiPart>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "routes/SimStarRoutes.h"
#include "support/CasePrinters.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using scenario_cases::PrintTo;

// Drives the simulated server over HTTP as parents and teachers, and checks the status, the JSON
// and, where something is deleted, the server's own records. A test signs in through signedIn(),
// sends requests with the client it gets, and looks behind the answer with hasComment() or
// simServer().data(). Star posts go out as multipart bodies that starPost() builds around the
// picture from starJpeg(), while refused and permitted changes run through a table of
// StarChangeCase rows. The tests name seeded records and delete some of them, so they need the
// seed data intact when they start.
const QString kStars = QStringLiteral("brell_spring/rest/star");
// Listing takes a starId query, posting sends starId and description as form fields, and deleting
// appends the comment's id to this path.
const QString kStarComments = QStringLiteral("brell_spring/rest/starComment");

// Encodes a small picture of one colour in memory, so the upload needs no image file. The upload
// test keeps the bytes and compares them with what the server serves.
QByteArray starJpeg()
{
    QImage image(40, 30, QImage::Format_RGB32);
    // A QImage made from a size starts with uninitialised pixels; the fill gives it defined
    // content.
    image.fill(QColor(200, 80, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 50);
    return bytes;
}

// A star post as the app's upload sends it: the fields, the empty "typeControl" part, one picture.
std::unique_ptr<QHttpMultiPart> starPost(qint64 classId, const QString &name, const QByteArray &picture)
{
    auto body = std::make_unique<QHttpMultiPart>(QHttpMultiPart::FormDataType);
    // The disposition is passed whole because file parts carry a filename after the name. An empty
    // type leaves the Content-Type header out, as for the plain text fields.
    auto add = [&body](const QString &disposition, const QByteArray &type, const QByteArray &data) {
        QHttpPart part;
        part.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
        if (!type.isEmpty())
            part.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(type));
        part.setBody(data);
        body->append(part);
    };
    add(QStringLiteral("form-data; name=\"name\""), {}, name.toUtf8());
    add(QStringLiteral("form-data; name=\"description\""), {}, QByteArray());
    add(QStringLiteral("form-data; name=\"classesId\""), {}, QByteArray::number(classId));
    add(QStringLiteral("form-data; name=\"typeControl\"; filename=\"file\""), "application/octet-stream", {});
    // The file is named 0.png but declared and encoded as JPEG; the upload test fetches it back
    // under .jpg names.
    add(QStringLiteral("form-data; name=\"picture\"; filename=\"0.png\""), "image/jpeg", picture);
    return body;
}

// Adds a signed-in client and a look into the comment store to the server fixture. Tests without a
// parameter use it directly, the table of changes through SimStarChangeTest.
class SimStarRoutesTest : public support::SimServerFixture
{
protected:
    // Makes a new client on each call, so two people can be signed in side by side in one test. A
    // failed sign-in is recorded with EXPECT because ASSERT returns without a value and so does
    // not compile in a function that returns one.
    std::unique_ptr<SimClient> signedIn(const QString &account)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        EXPECT_FALSE(client->signIn(account, kPassword).isEmpty());
        return client;
    }
    // Asks the server's store instead of sending a request, so the result depends neither on an
    // account's rights nor on how a route answers.
    bool hasComment(qint64 id)
    {
        return simServer().data().record(sim::kStarCommentCollection, id).has_value();
    }
};

// A class's stars newest first with their class name, the one with an empty update time as such; a
// star's comments oldest first. Someone outside the class is refused.
TEST_F(SimStarRoutesTest, ListsStarsAndComments)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const SimClient::Answer list = parent->send(
        "GET", kStars, {{"classesId", QString::number(kClassA1)}, {"page", "0"}, {"rows", "1000"}});
    ASSERT_EQ(list.status, 200);
    const QJsonArray stars = list.json().array();
    // Settled before entries are read by position, so a wrong count does not bring a trail of
    // misleading mismatches.
    ASSERT_EQ(stars.size(), 3);
    EXPECT_EQ(stars.at(0)["id"].toInteger(), kStarA1Third);
    EXPECT_EQ(stars.at(1)["id"].toInteger(), kStarA1Second);
    EXPECT_EQ(stars.at(1)["updateTime"].toString(), QString());
    EXPECT_EQ(stars.at(2)["classesName"].toString(), QStringLiteral("一年级(1)班"));

    const SimClient::Answer comments = parent->send(
        "GET", kStarComments, {{"starId", QString::number(kStarA1First)}, {"page", "0"}, {"rows", "1000"}});
    ASSERT_EQ(comments.status, 200);
    QList<qint64> ids;
    for (const QJsonValue &comment : comments.json().array())
        ids << comment["id"].toInteger();
    // Comparing the lists checks order as well as content: a missing, extra or swapped comment
    // fails here.
    EXPECT_EQ(ids,
              (QList<qint64>{kStarCommentByTeacher, kStarCommentByParent, kStarCommentByOtherParent, 9204}));

    // The parent above has just read the same class, so the refusal turns on who is asking and not
    // on the class id.
    std::unique_ptr<SimClient> outsider = signedIn(QStringLiteral("13800000006"));
    EXPECT_EQ(
        outsider
            ->send("GET", kStars, {{"classesId", QString::number(kClassA1)}, {"page", "0"}, {"rows", "10"}})
            .status,
        403);
}

// One request and its outcome: who signs in, what is sent, and the status, message and deletion
// that must follow. Rows are filled by position, so a field added in the middle shifts the values
// in each row.
struct StarChangeCase
{
    const char *scenario;
    QString account;
    QByteArray method;
    QString path;
    sim::SimFields form;
    int status;
    // An empty text also matches an answer without a message, since QJsonValue::toString() gives
    // an empty string for a missing value.
    QString message;
    qint64 removed; // the comment that goes, 0 for none
};

// A class of its own because googletest does not let TEST_F and TEST_P share a suite, and the
// plain tests of the base have no parameter to run with.
class SimStarChangeTest : public SimStarRoutesTest, public ::testing::WithParamInterface<StarChangeCase>
{
};

// A comment goes only at its author's or a class teacher's hand, the author being the same id in the
// same role; a star only at a class teacher's. Refusals say why.
TEST_P(SimStarChangeTest, OnlyThoseAllowedChange)
{
    const StarChangeCase &c = GetParam();
    std::unique_ptr<SimClient> client = signedIn(c.account);
    // The empty third argument is the query, the fourth the form; the deletions send neither.
    const SimClient::Answer answer = client->send(c.method, c.path, {}, c.form);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.json().object().value("message").toString(), c.message);
    if (c.removed) {
        EXPECT_FALSE(hasComment(c.removed));
    }
    // Checked after each row. The comment belongs to star 9101, whose deletion would take it
    // along, so it also shows that the parent's refused deletion of that star changed nothing.
    EXPECT_TRUE(hasComment(kStarCommentByOtherParent));
}

// Two rows delete comment 9202 and both expect success, so each case has to start from fresh seed
// data. The path gives the comment as a number and the last field as a constant; change them
// together. The long comment has 256 characters, one over the limit of 255. With no name generator
// googletest numbers the cases, which leaves the scenarios free to contain spaces and apostrophes.
INSTANTIATE_TEST_SUITE_P(Access, SimStarChangeTest,
                         ::testing::Values(StarChangeCase{"parent deletes own comment",
                                                          kParentAccount,
                                                          "DELETE",
                                                          kStarComments + QStringLiteral("/9202"),
                                                          {},
                                                          200,
                                                          "删除成功",
                                                          kStarCommentByParent},
                                           StarChangeCase{"parent deletes another's comment",
                                                          kParentAccount,
                                                          "DELETE",
                                                          kStarComments + QStringLiteral("/9203"),
                                                          {},
                                                          403,
                                                          "只能删除自己的评论",
                                                          0},
                                           StarChangeCase{"class teacher deletes a parent's comment",
                                                          kTeacherAccount,
                                                          "DELETE",
                                                          kStarComments + QStringLiteral("/9202"),
                                                          {},
                                                          200,
                                                          "删除成功",
                                                          kStarCommentByParent},
                                           StarChangeCase{"parent deletes a star",
                                                          kParentAccount,
                                                          "DELETE",
                                                          kStars + QStringLiteral("/9101"),
                                                          {},
                                                          403,
                                                          "只有本班老师可以删除明星",
                                                          0},
                                           StarChangeCase{"a comment over 255 characters",
                                                          kParentAccount,
                                                          "POST",
                                                          kStarComments,
                                                          {{"starId", "9101"},
                                                           {"description", QString(256, QChar(u'好'))}},
                                                          400,
                                                          "",
                                                          0},
                                           StarChangeCase{"a comment on an unknown star",
                                                          kParentAccount,
                                                          "POST",
                                                          kStarComments,
                                                          {{"starId", "1"}, {"description", "好"}},
                                                          404,
                                                          "该明星不存在",
                                                          0}));

// A class teacher's post is stored with its picture, served as sent at both addresses; a parent's is
// refused. Deleting the star takes its comments.
TEST_F(SimStarRoutesTest, TeachersAddAndDeleteStars)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const QByteArray picture = starJpeg();
    // The parent sends the same fields and picture as the teacher below, so only the account
    // explains the different answers. Each request gets a newly built body because starPost()
    // hands over ownership of it.
    EXPECT_EQ(SimClient::finish(parent->startMultipart(kStars, starPost(kClassA1, "新星", picture))).status,
              403);

    std::unique_ptr<SimClient> teacher = signedIn(kTeacherAccount);
    const SimClient::Answer posted =
        SimClient::finish(teacher->startMultipart(kStars, starPost(kClassA1, "新星", picture)));
    // Everything up to the deletion needs the id from this answer, so a failed post ends the test
    // here.
    ASSERT_EQ(posted.status, 200);
    const qint64 id = posted.json().object().value("id").toInteger();
    for (const QString &name : {QStringLiteral("%1.jpg"), QStringLiteral("%1@l.jpg")}) {
        const SimClient::Answer served =
            teacher->send("GET", QStringLiteral("brell_spring/file/101/star/") + name.arg(id));
        EXPECT_EQ(served.status, 200);
        // Equal bytes under both names mean the picture was neither scaled nor encoded again.
        EXPECT_EQ(served.body, picture);
    }
    EXPECT_EQ(
        teacher->send("GET", kStars + QStringLiteral("/%1").arg(id)).json().object().value("name").toString(),
        QStringLiteral("新星"));

    // Deletes the seeded star 9101 and not the new one, because the seeded star has comments whose
    // removal can be checked.
    EXPECT_EQ(teacher->send("DELETE", kStars + QStringLiteral("/9101")).status, 200);
    EXPECT_FALSE(simServer().data().record(sim::kStarCollection, kStarA1First).has_value());
    EXPECT_FALSE(hasComment(kStarCommentByParent));
}

// The teacher showcase is the school's news of type 3; the cookbook list names its entries.
TEST_F(SimStarRoutesTest, ShowcaseAndCookbookLists)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const SimClient::Answer showcase = parent->send("GET", QStringLiteral("brell_spring/rest/news"),
                                                    {{"type", "3"}, {"page", "0"}, {"rows", "1000"}});
    ASSERT_EQ(showcase.status, 200);
    // The size stands for the whole showcase only while it fits in the 1000 rows asked for.
    EXPECT_EQ(showcase.json().array().size(), kShowcaseCountA);
    const SimClient::Answer cooks =
        parent->send("GET", QStringLiteral("brell_spring/rest/cook"), {{"page", "0"}, {"rows", "100"}});
    ASSERT_EQ(cooks.status, 200);
    ASSERT_EQ(cooks.json().array().size(), 3);
    EXPECT_EQ(cooks.json().array().at(0)["name"].toString(), QStringLiteral("本周食谱（3月第4周）"));
}

} // namespace
