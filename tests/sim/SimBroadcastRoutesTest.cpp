// Class broadcasts on the simulated server: one broadcast and the class's list with the session's
// receipt, its comments and receipts, and who may read, sign, comment and delete what.
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "routes/SimBroadcastRoutes.h"
#include "support/CasePrinters.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;
using scenario_cases::PrintTo;

// Sends requests to the simulated server as signed-in accounts and checks both the answers and the
// records the server then holds. Requests go through a client that carries one account's session,
// so a test that compares users opens several clients. Stored records are read straight from the
// server's data, which shows effects that an answer alone would not. The tests count on exact
// seeded ids and totals, so a change to the seeded broadcasts, comments or receipts of kClassA1
// has to be matched here. The table-driven test sends one request per row and works out from that
// row what must be gone and what must remain.
const QString kBroadcastRoute = QStringLiteral("brell_spring/rest/broadcast");
const QString kBroadcastCommentRoute = QStringLiteral("brell_spring/rest/broadcastComment");
const QString kBroadcastSignRoute = QStringLiteral("brell_spring/rest/broadcastSign");
// Seeded in kClassA1: 7110 asks for receipts (signed by parent 3004 only), carries one picture and a
// voice clip, and has comments 9301 (its teacher's) and 9302 (parent 3004's); 7109 has 9303 by kParent.
constexpr qint64 kSeededBroadcast = 7110;
// The one account whose receipt for 7110 is already in the seed, which makes it the counterpart to
// kParentAccount, who starts unsigned.
const QString kParentOfClassA1 = QStringLiteral("13800000008"); // parent 3004

// Helpers shared by the plain tests and, through inheritance, by the table-driven access test
// below.
class SimBroadcastRoutesTest : public support::SimServerFixture
{
protected:
    // Opens a separate client for each call, so several accounts can be signed in side by side. In
    // a chain such as signedIn(x)->send(...) the temporary pointer lives until the end of the full
    // expression, long enough to read the answer.
    std::unique_ptr<SimClient> signedIn(const QString &account)
    {
        auto client = std::make_unique<SimClient>(baseUrl());
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return without a value and
        // so can't be used in a function that returns one. A failed sign-in is recorded, but the
        // test goes on with this client.
        EXPECT_FALSE(client->signIn(account, kPassword).isEmpty());
        return client;
    }
    // Looks in the server's data instead of asking a route, so the result doesn't depend on what
    // the account under test may read.
    bool stored(const QString &collection, qint64 id)
    {
        return simServer().data().record(collection, id).has_value();
    }
    // Counts receipts from all users for one broadcast. A record must match on both type and
    // dataId, as dataId alone doesn't say what kind of item was signed.
    int broadcastSignCount(qint64 broadcastId)
    {
        int count = 0;
        for (const QJsonObject &sign : simServer().data().records(sim::kBroadcastSignCollection))
            if (sign.value("type").toString() == QLatin1String("broadcast") &&
                sign.value("dataId").toInteger() == broadcastId)
                ++count;
        return count;
    }
};

// One broadcast carries what the detail reads, with the session's own receipt; a receipt twice is
// one receipt; the class's teacher then lists both signers by name. A broadcast seeded without the
// counts answers 0 for them and names its teacher.
TEST_F(SimBroadcastRoutesTest, ReceiptIsPerUserAndIdempotent)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const QString one = kBroadcastRoute + QStringLiteral("/%1").arg(kSeededBroadcast);
    SimClient::Answer answer = parent->send("GET", one);
    // Stops here on a refusal, since the field checks below would otherwise read an error body.
    ASSERT_EQ(answer.status, 200);
    QJsonObject record = answer.json().object();
    EXPECT_EQ(record.value("title").toString(), QStringLiteral("本周食谱调整"));
    EXPECT_EQ(record.value("createTeacherName").toString(), QStringLiteral("陈志强"));
    EXPECT_EQ(record.value("pic").toInt(), 1);
    EXPECT_GT(record.value("voiceLength").toInt(), 0);
    EXPECT_EQ(record.value("sign").toInt(), 1);
    // The seed does hold a receipt for 7110, but another parent's. A route that reported whether
    // anybody had signed would answer 1 here.
    EXPECT_EQ(record.value("signed").toInt(), 0);

    // The second post must succeed as well, not be refused as a duplicate, yet leave no further
    // record.
    for (int time = 0; time < 2; ++time)
        EXPECT_EQ(parent->send("POST", kBroadcastSignRoute, {}, {{"broadcastId", "7110"}}).status, 200);
    // One seeded receipt plus one from this parent makes 2; storing both posts would make 3.
    EXPECT_EQ(broadcastSignCount(kSeededBroadcast), 2);
    EXPECT_EQ(parent->send("GET", one).json().object().value("signed").toInt(), 1);
    // Another parent's view of the same broadcast keeps its own receipt.
    EXPECT_EQ(signedIn(kParentOfClassA1)->send("GET", one).json().object().value("signed").toInt(), 1);

    const SimClient::Answer signs =
        signedIn(kSubjectTeacherAccount)
            ->send("GET", kBroadcastSignRoute, {{"broadcastId", "7110"}, {"page", "0"}, {"rows", "500"}});
    ASSERT_EQ(signs.status, 200);
    QStringList names;
    for (const QJsonValue &sign : signs.json().array())
        names << sign.toObject().value("userName").toString();
    // The comparison is order-sensitive: the seeded signer comes first, then the parent who signed
    // in the loop above.
    EXPECT_EQ(names, (QStringList{QStringLiteral("孙立军"), QStringLiteral("张伟")}));

    // toInt() also yields 0 for an absent key, so an empty object would pass both number checks.
    // The teacher's name is what shows that the record really arrived.
    record = parent->send("GET", kBroadcastRoute + QStringLiteral("/7102")).json().object();
    EXPECT_EQ(record.value("pic").toInt(), 0);
    EXPECT_EQ(record.value("voiceLength").toInt(), 0);
    EXPECT_EQ(record.value("createTeacherName").toString(), QStringLiteral("陈志强"));
}

// The class's list is newest first, one page of "rows", each with the session's receipt; a parent
// without a child in the class is refused.
TEST_F(SimBroadcastRoutesTest, ListsTheClassNewestFirst)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const SimClient::Answer answer = parent->send(
        "GET", kBroadcastRoute, {{"classesId", QString::number(kClassA1)}, {"page", "0"}, {"rows", "100"}});
    ASSERT_EQ(answer.status, 200);
    const QJsonArray list = answer.json().array();
    // Has to hold before first() and at(4) below, which need a filled array. The 100 rows asked
    // for leave room for all 9 broadcasts on one page.
    ASSERT_EQ(list.size(), 9);
    // Starts from the first entry's own time, so the first comparison is of equal values and
    // passes. Equal neighbours are allowed too; only a later entry with a newer time fails.
    double previous = list.first().toObject().value("createTime").toDouble();
    for (const QJsonValue &entry : list) {
        EXPECT_LE(entry.toObject().value("createTime").toDouble(), previous);
        previous = entry.toObject().value("createTime").toDouble();
        // 7101 is the only broadcast in this class that this parent has signed in the seed. 7110
        // has to read 0 here although another parent signed it.
        EXPECT_EQ(entry.toObject().value("signed").toInt(),
                  entry.toObject().value("id").toInteger() == 7101 ? 1 : 0);
    }
    // Pages count from 0: page 1 with 4 rows skips 1 * 4 = 4 entries and returns indexes 4 to 7 of
    // the full list. With pages counted from 1 it would begin at index 0 instead.
    const SimClient::Answer paged = parent->send(
        "GET", kBroadcastRoute, {{"classesId", QString::number(kClassA1)}, {"page", "1"}, {"rows", "4"}});
    ASSERT_EQ(paged.json().array().size(), 4);
    EXPECT_EQ(paged.json().array().first().toObject().value("id"), list.at(4).toObject().value("id"));

    EXPECT_EQ(signedIn(QStringLiteral("13800000006"))
                  ->send("GET", kBroadcastRoute,
                         {{"classesId", QString::number(kClassA1)}, {"page", "0"}, {"rows", "100"}})
                  .status,
              403);
}

// Comments come oldest first; one of 1 to 255 characters is kept with its author; 256 are refused.
TEST_F(SimBroadcastRoutesTest, CommentsKeepTheirAuthor)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const sim::SimFields page{{"broadcastId", "7110"}, {"page", "0"}, {"rows", "1000"}};
    QJsonArray comments = parent->send("GET", kBroadcastCommentRoute, page).json().array();
    ASSERT_EQ(comments.size(), 2);
    EXPECT_EQ(comments.at(0).toObject().value("id").toInteger(), 9301);

    // This character is one UTF-16 unit but three bytes in UTF-8, so the text is 255 characters
    // and 765 bytes long. A limit measured in bytes would wrongly refuse it.
    const QString longest(255, QChar(u'好'));
    EXPECT_EQ(
        parent->send("POST", kBroadcastCommentRoute, {}, {{"broadcastId", "7110"}, {"description", longest}})
            .status,
        200);
    EXPECT_EQ(parent
                  ->send("POST", kBroadcastCommentRoute, {},
                         {{"broadcastId", "7110"}, {"description", longest + QStringLiteral("好")}})
                  .status,
              400);
    comments = parent->send("GET", kBroadcastCommentRoute, page).json().array();
    // The two seeded comments plus the accepted one; had the refused text been stored too, there
    // would be 4.
    ASSERT_EQ(comments.size(), 3);
    // With the oldest first, the comment just posted is the last one.
    const QJsonObject posted = comments.last().toObject();
    EXPECT_EQ(posted.value("description").toString(), longest);
    // The form held only the broadcast's id and the text, so the author's id, type and name and
    // the school checked here were filled in by the server.
    EXPECT_EQ(posted.value("createUserId").toInteger(), kParent);
    EXPECT_EQ(posted.value("createUserType").toInt(), 1);
    EXPECT_EQ(posted.value("createUserName").toString(), QStringLiteral("张伟"));
    EXPECT_EQ(posted.value("schoolId").toInteger(), kSchoolA);
}

// One request by one account and its expected outcome. Rows are filled by position, so the order
// of the fields matters.
struct BroadcastAccessCase
{
    const char *scenario;
    QString account;
    QByteArray method;
    QString path;
    // Parameters of the URL, used by the GET rows; the POST rows put theirs in form, and the
    // DELETE rows leave both empty.
    sim::SimFields query;
    sim::SimFields form;
    int status;
    QString gone; // the collection of the record that goes, empty for none
    // Read only when gone is set; rows that remove nothing put 0 here.
    qint64 goneId;
};

// Every row expects to start from the seeded data: the first one deletes 7110, and the later ones
// need it back.
class SimBroadcastAccessTest : public SimBroadcastRoutesTest,
                               public ::testing::WithParamInterface<BroadcastAccessCase>
{
};

// A broadcast goes only at a teacher of its class (with its comments and receipts); a comment at its
// author's or a class teacher's hand; a receipt comes only from a parent of the class; the signers
// only to a teacher of the class. Anything refused stays.
TEST_P(SimBroadcastAccessTest, OnlyThoseAllowed)
{
    const BroadcastAccessCase &c = GetParam();
    // Taken before the request, so that the check at the end can compare against it.
    const int signsBefore = broadcastSignCount(kSeededBroadcast);
    const SimClient::Answer answer = signedIn(c.account)->send(c.method, c.path, c.query, c.form);
    EXPECT_EQ(answer.status, c.status);
    if (c.status != 200) {
        EXPECT_FALSE(answer.json().object().value("message").toString().isEmpty());
        // The default of true makes an answer without a "success" field fail, so a refusal has to
        // say false outright.
        EXPECT_FALSE(answer.json().object().value("success").toBool(true));
    }
    if (!c.gone.isEmpty()) {
        EXPECT_FALSE(stored(c.gone, c.goneId));
    }
    // Checked for every row: the broadcast must survive a refusal, a receipt and the deletion of a
    // comment, and vanish only when the row names its collection.
    EXPECT_EQ(stored("broadcasts", kSeededBroadcast), c.gone != QLatin1String("broadcasts"));
    // Deleting the broadcast must take its dependents along: comment 9301 goes, and the receipts
    // drop from 1 to 0.
    if (c.gone == QLatin1String("broadcasts")) {
        EXPECT_FALSE(stored(sim::kBroadcastCommentCollection, 9301));
        EXPECT_EQ(broadcastSignCount(kSeededBroadcast), 0);
    } else {
        // No row deletes 9301, so it can serve as the comment that must outlast every other
        // request. A new row that removes it would need its own branch.
        EXPECT_TRUE(stored(sim::kBroadcastCommentCollection, 9301));
        // The bool adds 1 or 0: the class parent's accepted receipt takes the count from 1 to 2,
        // while the refused teacher leaves it at 1. This treats every successful POST as a
        // receipt, so a row that posts a comment would not fit.
        EXPECT_EQ(broadcastSignCount(kSeededBroadcast),
                  signsBefore + (c.method == "POST" && c.status == 200));
    }
}

// Permitted requests stand beside near twins that are refused, which pins down the deciding
// condition. The same parent may delete 9303, their own, but not 9302, which a teacher of the
// class may delete. The paths and forms spell out 7110, so they have to change together with
// kSeededBroadcast.
INSTANTIATE_TEST_SUITE_P(
    Access, SimBroadcastAccessTest,
    ::testing::Values(BroadcastAccessCase{"class teacher deletes the broadcast",
                                          kSubjectTeacherAccount,
                                          "DELETE",
                                          kBroadcastRoute + "/7110",
                                          {},
                                          {},
                                          200,
                                          "broadcasts",
                                          kSeededBroadcast},
                      BroadcastAccessCase{"parent deletes the broadcast",
                                          kParentAccount,
                                          "DELETE",
                                          kBroadcastRoute + "/7110",
                                          {},
                                          {},
                                          403,
                                          "",
                                          0},
                      BroadcastAccessCase{"other class's teacher deletes it",
                                          kOtherClassTeacherAccount,
                                          "DELETE",
                                          kBroadcastRoute + "/7110",
                                          {},
                                          {},
                                          403,
                                          "",
                                          0},
                      BroadcastAccessCase{"parent deletes own comment",
                                          kParentAccount,
                                          "DELETE",
                                          kBroadcastCommentRoute + "/9303",
                                          {},
                                          {},
                                          200,
                                          "broadcastComments",
                                          9303},
                      BroadcastAccessCase{"parent deletes another's comment",
                                          kParentAccount,
                                          "DELETE",
                                          kBroadcastCommentRoute + "/9302",
                                          {},
                                          {},
                                          403,
                                          "",
                                          0},
                      BroadcastAccessCase{"class teacher deletes a parent's comment",
                                          kSubjectTeacherAccount,
                                          "DELETE",
                                          kBroadcastCommentRoute + "/9302",
                                          {},
                                          {},
                                          200,
                                          "broadcastComments",
                                          9302},
                      BroadcastAccessCase{"teacher signs",
                                          kSubjectTeacherAccount,
                                          "POST",
                                          kBroadcastSignRoute,
                                          {},
                                          {{"broadcastId", "7110"}},
                                          403,
                                          "",
                                          0},
                      BroadcastAccessCase{"parent of another school signs",
                                          "13800000006",
                                          "POST",
                                          kBroadcastSignRoute,
                                          {},
                                          {{"broadcastId", "7110"}},
                                          403,
                                          "",
                                          0},
                      BroadcastAccessCase{"parent of the class signs",
                                          kParentAccount,
                                          "POST",
                                          kBroadcastSignRoute,
                                          {},
                                          {{"broadcastId", "7110"}},
                                          200,
                                          "",
                                          0},
                      BroadcastAccessCase{"parent lists the signers",
                                          kParentAccount,
                                          "GET",
                                          kBroadcastSignRoute,
                                          {{"broadcastId", "7110"}, {"page", "0"}, {"rows", "500"}},
                                          {},
                                          403,
                                          "",
                                          0},
                      BroadcastAccessCase{"other class's teacher lists the signers",
                                          kOtherClassTeacherAccount,
                                          "GET",
                                          kBroadcastSignRoute,
                                          {{"broadcastId", "7110"}, {"page", "0"}, {"rows", "500"}},
                                          {},
                                          403,
                                          "",
                                          0}));

// The broadcast's files: its one picture and its large form, and the seed's AMR-NB clip; a picture
// past its count is not there.
TEST_F(SimBroadcastRoutesTest, ServesPicturesAndTheClip)
{
    std::unique_ptr<SimClient> parent = signedIn(kParentAccount);
    const QString folder = QStringLiteral("brell_spring/file/101/broadcast/7110/");
    EXPECT_EQ(parent->send("GET", folder + "0.jpg").status, 200);
    EXPECT_EQ(parent->send("GET", folder + "0@l.jpg").status, 200);
    // Pictures are numbered from 0, so with a count of 1 the only valid index is 0 and 1.jpg is
    // the first one past the end.
    EXPECT_EQ(parent->send("GET", folder + "1.jpg").status, 404);
    const SimClient::Answer clip = parent->send("GET", folder + "voice.amr");
    ASSERT_EQ(clip.status, 200);
    // The newline belongs to the check: narrowband AMR files start with exactly these six bytes,
    // whereas wideband ones have "-WB" before the newline.
    EXPECT_TRUE(clip.body.startsWith("#!AMR\n"));
}

} // namespace
