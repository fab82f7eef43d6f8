// The bureau's public information: the bureau list, the latest list, the news, notice, consultation
// and channel lists, and the bureau's pictures, all readable without signing in.
#include <functional>
#include <limits>

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "support/SimServerFixture.h"

namespace {

const QString kEdu = QStringLiteral("brell_spring_education/");

class SimEducationRoutesTest : public support::SimServerFixture
{
protected:
    // Signed out: the app code cookie only.
    QJsonArray list(const QString &path, const sim::SimFields &query)
    {
        SimClient client(baseUrl());
        const SimClient::Answer answer = client.send("GET", kEdu + path, query);
        EXPECT_EQ(answer.status, 200) << path.toStdString() << " " << answer.body.toStdString();
        EXPECT_TRUE(answer.json().isArray()) << answer.body.toStdString();
        return answer.json().array();
    }
};

// Twenty bureaus: one not available, region codes of a province, a city and a district. Would catch a
// list that leaves the unavailable bureau out (the chooser must show it) or a seed without the mix.
TEST_F(SimEducationRoutesTest, BureauListHoldsEveryKindOfBureau)
{
    const QJsonArray bureaus = list(QStringLiteral("rest/education/v2/available"), {});
    ASSERT_EQ(bureaus.size(), 20);
    int unavailable = 0;
    QSet<int> levels;
    for (const QJsonValue &value : bureaus) {
        const QJsonObject bureau = value.toObject();
        EXPECT_FALSE(bureau.value("name").toString().isEmpty());
        EXPECT_FALSE(bureau.contains("logo"));
        unavailable += bureau.value("available").toBool() ? 0 : 1;
        const qint64 region = bureau.value("region").toInteger();
        levels << (region % 10000 == 0 ? 1 : region % 100 == 0 ? 2 : 3);
    }
    EXPECT_EQ(unavailable, 1);
    EXPECT_EQ(levels, (QSet<int>{1, 2, 3}));
}

// The latest list answers as many rows as asked, newest first, mixing the three modules with
// activities whole; it takes no page. Would catch a list that pages, or one of another bureau.
TEST_F(SimEducationRoutesTest, LatestListAnswersTheRowsAsked)
{
    for (int rows : {20, 40}) {
        const QJsonArray entries =
            list(QStringLiteral("rest/index"), {{"educationId", "1177"}, {"rows", QString::number(rows)}});
        ASSERT_EQ(entries.size(), rows);
        QSet<QString> modules;
        qint64 previous = std::numeric_limits<qint64>::max();
        for (const QJsonValue &value : entries) {
            const QJsonObject entry = value.toObject();
            EXPECT_LE(entry.value("createTime").toInteger(), previous);
            previous = entry.value("createTime").toInteger();
            if (entry.value("dataType").toInt() == 1)
                modules << QStringLiteral("activity");
            else
                modules << entry.value("moduleName").toString();
            EXPECT_FALSE(entry.value("title").toString().isEmpty());
        }
        if (rows == 40) {
            EXPECT_EQ(modules, (QSet<QString>{"news", "notice", "advice", "activity"}));
        }
    }
    EXPECT_GT(list(QStringLiteral("rest/index"), {{"educationId", "1177"}, {"rows", "1000"}}).size(), 40);
    SimClient client(baseUrl());
    EXPECT_EQ(
        client.send("GET", kEdu + "rest/index", {{"educationId", "1177"}, {"rows", "20"}, {"page", "1"}})
            .status,
        400);
}

struct EducationListCase
{
    const char *label;
    QString path;
    sim::SimFields query;
    int minimum; // entries at least
    std::function<bool(const QJsonObject &)> holds;
};

void PrintTo(const EducationListCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimEducationListTest : public SimEducationRoutesTest,
                             public ::testing::WithParamInterface<EducationListCase>
{
};

// Every entry of each list belongs to what was asked. Would catch a filter that lets another bureau's,
// type's or region's records through.
TEST_P(SimEducationListTest, EntriesMatchTheQuery)
{
    const EducationListCase &c = GetParam();
    const QJsonArray entries = list(c.path, c.query);
    EXPECT_GE(entries.size(), c.minimum);
    for (const QJsonValue &value : entries)
        EXPECT_TRUE(c.holds(value.toObject())) << QJsonDocument(value.toObject()).toJson().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SimEducationListTest,
    ::testing::Values(
        EducationListCase{"news of one type",
                          "rest/news/v2",
                          {{"educationId", "1180"}, {"type", "1"}, {"page", "0"}, {"rows", "100"}},
                          8,
                          [](const QJsonObject &o) {
                              return o.value("type").toInt() == 1 && o.value("educationId").toInt() == 1180;
                          }},
        EducationListCase{"examination news by its category",
                          "rest/news/v2",
                          {{"educationId", "1180"}, {"type", "2040"}, {"page", "0"}, {"rows", "100"}},
                          10,
                          [](const QJsonObject &o) {
                              return !o.value("typeName").toString().isEmpty() &&
                                     o.value("type").toInt() > 40;
                          }},
        EducationListCase{"overview news",
                          "rest/news",
                          {{"type", "0"}, {"educationId", "1181"}, {"page", "0"}, {"rows", "100"}},
                          8,
                          [](const QJsonObject &o) { return o.value("type").toInt() == 0; }},
        EducationListCase{"one examination kind",
                          "rest/news",
                          {{"type", "41"}, {"educationId", "1181"}, {"page", "0"}, {"rows", "100"}},
                          5,
                          [](const QJsonObject &o) { return o.value("type").toInt() == 41; }},
        EducationListCase{"notices of a region",
                          "rest/notice",
                          {{"region", "330106"}, {"page", "0"}, {"rows", "200"}},
                          8,
                          [](const QJsonObject &o) { return o.value("region").toInt() == 330106; }},
        EducationListCase{"consultations",
                          "rest/advice",
                          {{"educationId", "1176"}, {"page", "0"}, {"rows", "500"}},
                          4,
                          [](const QJsonObject &o) { return o.value("educationId").toInt() == 1176; }},
        EducationListCase{"channels",
                          "rest/weibo",
                          {{"educationId", "1190"}, {"page", "0"}, {"rows", "500"}},
                          8,
                          [](const QJsonObject &o) { return o.value("educationId").toInt() == 1190; }}));

// The examination news keep the answer's order of kinds: A, A, B, A. Would catch a server that sorts
// by kind, which would hide the grouping rule.
TEST_F(SimEducationRoutesTest, ExamNewsRunsKindsInTurn)
{
    const QJsonArray items =
        list(QStringLiteral("rest/news/exam"), {{"educationId", "1176"}, {"page", "0"}, {"rows", "100"}});
    ASSERT_GE(items.size(), 4);
    QList<int> kinds;
    for (int i = 0; i < 4; ++i)
        kinds << items.at(i).toObject().value("type").toInt();
    EXPECT_EQ(kinds, (QList<int>{41, 41, 42, 41}));
}

// A consultation by id, null for an unknown one; channels offer every mix of addresses.
TEST_F(SimEducationRoutesTest, ConsultationAndChannelMixes)
{
    SimClient client(baseUrl());
    const SimClient::Answer advice = client.send("GET", kEdu + "rest/advice/730001");
    ASSERT_EQ(advice.status, 200);
    EXPECT_EQ(advice.json().object().value("endDate").toString(), "2026-03-15");
    EXPECT_EQ(client.send("GET", kEdu + "rest/advice/739999").body.trimmed(), "null");

    QSet<QString> mixes;
    for (const QJsonValue &value :
         list(QStringLiteral("rest/weibo"), {{"educationId", "1176"}, {"page", "0"}, {"rows", "500"}})) {
        const QJsonObject channel = value.toObject();
        QString mix;
        for (const char *key : {"url", "officialUrl", "weixin"})
            mix += channel.value(QLatin1String(key)).toString().isEmpty() ? '-' : 'x';
        mixes << mix;
    }
    EXPECT_EQ(mixes.size(), 8);
}

struct EducationPictureCase
{
    const char *label;
    QString path;
    int status;
};

void PrintTo(const EducationPictureCase &c, std::ostream *os)
{
    *os << c.label;
}

class SimEducationPictureTest : public support::SimServerFixture,
                                public ::testing::WithParamInterface<EducationPictureCase>
{
};

// Pictures need no cookie; a bureau without a logo and a record of another bureau have none.
TEST_P(SimEducationPictureTest, AnswersThePictureOrNone)
{
    SimClient bare(baseUrl());
    bare.setAppCode(QString());
    EXPECT_EQ(bare.send("GET", GetParam().path).status, GetParam().status);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, SimEducationPictureTest,
    ::testing::Values(EducationPictureCase{"logo", kEdu + "file/1176/logo-v2.png", 200},
                      EducationPictureCase{"bureau without a logo", kEdu + "file/1178/logo-v2.png", 404},
                      EducationPictureCase{"news picture", kEdu + "file/1176/news/710000.jpg", 200},
                      EducationPictureCase{"news of another bureau", kEdu + "file/1177/news/710000.jpg", 404},
                      EducationPictureCase{"notice picture", kEdu + "file/1177/notice/720020.jpg", 200},
                      EducationPictureCase{"consultation picture", kEdu + "file/1176/advice/730000.jpg", 200},
                      EducationPictureCase{"channel logo", kEdu + "file/1176/weibo/770000.jpg", 200},
                      EducationPictureCase{"activity picture", kEdu + "file/activity/750000/1.jpg", 200}));

} // namespace
