// The records of the detail pages, the news and activity pages of the file area and the deletion of a
// course knowledge item.
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

struct RecordCase
{
    const char *label;
    QString path;
    QString field;         // where the record's title is
    QString title;         // empty: the answer is null
    QString bodyRoot = {}; // where the detail page resolves the record's body
};

void PrintTo(const RecordCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimDetailRecordTest : public support::SimServerFixture, public ::testing::WithParamInterface<RecordCase>
{
};

// Each resource on its own root answers its record, and null for one that is not there or belongs to
// another school. Would catch the bureau's news served from the school's collection (same path, other
// root) or another school's cookbook readable by id.
TEST_P(SimDetailRecordTest, AnswersTheRecordOrNull)
{
    const RecordCase &c = GetParam();
    SimClient client(baseUrl());
    client.signIn(kParentAccount, kPassword);
    const SimClient::Answer answer = client.send("GET", c.path);
    ASSERT_EQ(answer.status, 200) << answer.body.toStdString();
    if (c.title.isEmpty()) {
        EXPECT_TRUE(answer.json().isNull() || answer.body.trimmed() == "null") << answer.body.toStdString();
        return;
    }
    const QJsonObject record = answer.json().object();
    EXPECT_EQ(record.value(c.field).toString(), c.title);
    EXPECT_TRUE(record.value("description").toString().contains("<p>"));
}

// The address of every picture in `html`, as a page at `page` resolves it (after its <base>, if any).
QList<QUrl> picturesOf(const QString &html, const QUrl &page)
{
    QUrl base = page;
    const QRegularExpressionMatch baseTag = QRegularExpression(R"re(<base href="([^"]*)")re").match(html);
    if (baseTag.hasMatch())
        base = page.resolved(QUrl(baseTag.captured(1)));
    QList<QUrl> pictures;
    QRegularExpressionMatchIterator found =
        QRegularExpression(R"re(<img [^>]*src="([^"]*)")re").globalMatch(html);
    while (found.hasNext())
        pictures << base.resolved(QUrl(found.next().captured(1)));
    return pictures;
}

// Every picture of a record's body, resolved against the content root the detail page gives the body,
// is served without a session (the web view sends none). Would catch a picture the detail page shows
// as a broken-image icon.
TEST_P(SimDetailRecordTest, PicturesOfTheBodyAreServed)
{
    const RecordCase &c = GetParam();
    if (c.bodyRoot.isEmpty())
        GTEST_SKIP() << "no record to show";
    SimClient client(baseUrl());
    client.signIn(kParentAccount, kPassword);
    const QString body = client.send("GET", c.path).json().object().value("description").toString();
    const QList<QUrl> pictures = picturesOf(body, QUrl(baseUrl() + "/" + c.bodyRoot));
    ASSERT_FALSE(pictures.isEmpty()) << body.toStdString();
    SimClient bare(baseUrl());
    for (const QUrl &picture : pictures) {
        const SimClient::Answer answer = bare.send("GET", picture.path().mid(1));
        EXPECT_EQ(answer.status, 200) << picture.toString().toStdString();
        EXPECT_EQ(answer.contentType, "image/jpeg") << picture.toString().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Records, SimDetailRecordTest,
    ::testing::Values(
        RecordCase{"regional news", "brell_spring_education/rest/news/7001", "title",
                   "青川市教育局召开春季开学工作会议", "brell_spring_education/"},
        RecordCase{"school news", "brell_spring/rest/news/5201", "title", "学校食堂开放日", "brell_spring/"},
        RecordCase{"regional id on the school root", "brell_spring/rest/news/7001", "", ""},
        RecordCase{"cookbook", "brell_spring/rest/cook/8101", "name", "本周食谱（3月第2周）",
                   "brell_spring/"},
        RecordCase{"missing cookbook", "brell_spring/rest/cook/8199", "", ""},
        RecordCase{"elective", "brell_spring/rest/elective/8201", "name", "少儿编程", "brell_spring/"},
        RecordCase{"question", "brell_spring_education/rest/faq/8301", "title", "如何办理转学手续？",
                   "brell_spring/"},
        RecordCase{"course knowledge", "brell_spring/rest/courseKnowledge/8401", "name", "分数的初步认识",
                   "brell_spring/"}));

class SimDetailPageTest : public support::SimServerFixture
{
};

// The news page needs no cookie, shows the record of its kind and links to a second page; an unknown
// kind or id shows a page that says so. The activity page answers through the double slash its
// address carries. Would catch a page that needs the session (the web view sends none).
TEST_F(SimDetailPageTest, PagesOfTheFileArea)
{
    SimClient bare(baseUrl());
    const auto page = [&](const QString &path, const sim::SimFields &query) {
        const SimClient::Answer answer = bare.send("GET", path, query);
        EXPECT_EQ(answer.status, 200) << path.toStdString();
        EXPECT_TRUE(answer.contentType.startsWith("text/html"));
        EXPECT_TRUE(answer.body.contains("sans-serif")) << "a page naming no face is drawn in serif";
        return QString::fromUtf8(answer.body);
    };
    const QString news =
        page("brell_spring_education/file/news.html", {{"id", "7001"}, {"userId", "1"}, {"m", "news"}});
    EXPECT_TRUE(news.contains("青川市教育局召开春季开学工作会议"));
    EXPECT_TRUE(news.contains("news.html?id=7001&amp;m=news&amp;page=2"));
    EXPECT_TRUE(page("brell_spring_education/file/news.html", {{"id", "7101"}, {"m", "notice"}})
                    .contains("学生资助工作"));
    EXPECT_TRUE(page("brell_spring_education/file/news.html", {{"id", "7001"}, {"m", "news"}, {"page", "2"}})
                    .contains("id=\"second\""));
    EXPECT_TRUE(
        page("brell_spring/file/news.html", {{"id", "5201"}, {"m", "news"}}).contains("学校食堂开放日"));
    EXPECT_TRUE(
        page("brell_spring/file/news.html", {{"id", "7101"}, {"m", "notice"}}).contains("内容不存在"));
    EXPECT_TRUE(page("brell_spring_education//file/html/activity/36.html", {}).contains("青少年科技节报名"));
    // The record's pictures show on its news page too, from either root; the activity page's picture
    // resolves under the doubled slash of the page's address, and the file area serves it so.
    for (const QString &path : {QStringLiteral("brell_spring_education/file/news.html?id=7001&m=news"),
                                QStringLiteral("brell_spring/file/news.html?id=5201&m=news"),
                                QStringLiteral("brell_spring_education//file/html/activity/36.html")}) {
        const QUrl address(baseUrl() + "/" + path);
        const QList<QUrl> pictures =
            picturesOf(page(address.path().mid(1), QUrlQuery(address).queryItems()), address);
        ASSERT_FALSE(pictures.isEmpty()) << path.toStdString();
        for (const QUrl &picture : pictures)
            EXPECT_EQ(bare.send("GET", picture.path().mid(1)).status, 200)
                << picture.toString().toStdString();
    }
    EXPECT_EQ(bare.send("GET", "brell_spring_education//file/html/activity/99.html").status, 404);
}

struct DeleteCase
{
    const char *label;
    QString account;
    qint64 id;
    int status;
};

void PrintTo(const DeleteCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimKnowledgeDeleteTest : public support::SimServerFixture,
                               public ::testing::WithParamInterface<DeleteCase>
{
};

// A teacher of the item's class deletes a course knowledge item; a parent and a teacher of another
// class of the school are refused with a message and the item stays; a second delete finds nothing.
TEST_P(SimKnowledgeDeleteTest, OnlyATeacherDeletes)
{
    const DeleteCase &c = GetParam();
    SimClient client(baseUrl());
    client.signIn(c.account, kPassword);
    const QString path = QStringLiteral("brell_spring/rest/courseKnowledge/%1").arg(c.id);
    const SimClient::Answer answer = client.send("DELETE", path);
    ASSERT_EQ(answer.status, c.status) << answer.body.toStdString();
    const bool gone = !simServer().data().record("courseKnowledge", c.id).has_value();
    EXPECT_EQ(gone, c.status == 200 || c.status == 404);
    if (c.status != 200) {
        EXPECT_FALSE(answer.json().object().value("message").toString().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Deletes, SimKnowledgeDeleteTest,
                         ::testing::Values(DeleteCase{"teacher", kTeacherAccount, 8402, 200},
                                           DeleteCase{"parent", kParentAccount, 8402, 403},
                                           DeleteCase{"teacher of another class", kOtherClassTeacherAccount,
                                                      8402, 403},
                                           DeleteCase{"missing", kTeacherAccount, 8499, 404}));

} // namespace
