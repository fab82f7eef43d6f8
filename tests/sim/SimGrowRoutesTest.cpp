// The growth records of a child: the labels, the child's record, the records page by page with
// their filters, their pictures and the signed share page, each only for the child's parents and the
// teachers of the child's class.
#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QString kSummary = QStringLiteral("brell_spring/rest/grow/summary");
const QString kSubjectTeacherOfClassA2 = QStringLiteral("13800000007");

sim::SimFields growPage(qint64 studentId, int page, int rows, const sim::SimFields &filter = {})
{
    sim::SimFields fields{{QStringLiteral("studentId"), QString::number(studentId)},
                          {QStringLiteral("page"), QString::number(page)},
                          {QStringLiteral("rows"), QString::number(rows)}};
    return fields + filter;
}

double msecs(const QString &localTime)
{
    return double(QDateTime::fromString(localTime, QStringLiteral("yyyy-MM-dd HH:mm")).toMSecsSinceEpoch());
}

class SimGrowRoutesTest : public support::SimServerFixture
{
protected:
    SimClient &parent()
    {
        if (!m_parent) {
            m_parent = std::make_unique<SimClient>(baseUrl());
            m_parent->signIn(kParentAccount, kPassword);
        }
        return *m_parent;
    }
    QJsonArray all(qint64 studentId, const sim::SimFields &filter = {})
    {
        return parent().send("GET", kSummary, growPage(studentId, 0, 1000, filter)).json().array();
    }

private:
    std::unique_ptr<SimClient> m_parent;
};

// The labels come as name and code; the child's record carries what the timeline's header shows.
TEST_F(SimGrowRoutesTest, LabelsAndTheChildsRecord)
{
    const QJsonArray labels =
        parent()
            .send("GET", "brell_spring/rest/value/list", {{"keyword", "grow,label"}, {"schoolId", "0"}})
            .json()
            .array();
    ASSERT_EQ(labels.size(), 5);
    EXPECT_EQ(labels.at(0).toObject(), (QJsonObject{{"name", "学习"}, {"code", 1}}));
    EXPECT_TRUE(parent()
                    .send("GET", "brell_spring/rest/value/list", {{"keyword", "course"}})
                    .json()
                    .array()
                    .isEmpty());

    const QJsonObject child = parent().send("GET", "brell_spring/rest/student/4001").json().object();
    EXPECT_EQ(child.value("name").toString(), "张子涵");
    EXPECT_EQ(child.value("schoolId").toInteger(), kSchoolA);
    EXPECT_EQ(child.value("gender").toInteger(), 2);
    EXPECT_EQ(child.value("birthday").toString(), "2019-05-12");
    EXPECT_TRUE(child.contains("updateTime"));
    EXPECT_TRUE(child.contains("createTime"));
    EXPECT_EQ(parent().send("GET", "brell_spring/rest/student/9999").status, 404);
}

// Who may ask: a parent about their own children only, a teacher about the students of their own
// classes only. A server that answered by id alone would hand any family's records to anybody.
TEST_F(SimGrowRoutesTest, RefusesOtherFamiliesAndOtherClasses)
{
    EXPECT_EQ(parent().send("GET", "brell_spring/rest/student/4003").status, 403);
    EXPECT_EQ(parent().send("GET", kSummary, growPage(4003, 0, 20)).status, 403);

    SimClient teacher(baseUrl());
    teacher.signIn(kSubjectTeacherOfClassA2, kPassword);
    EXPECT_EQ(teacher.send("GET", kSummary, growPage(kStudentA1, 0, 20)).status, 403);
    EXPECT_EQ(teacher.send("GET", "brell_spring/rest/student/4001").status, 403);
    const SimClient::Answer own = teacher.send("GET", kSummary, growPage(kStudentA2, 0, 20));
    EXPECT_EQ(own.status, 200);
    EXPECT_FALSE(own.json().array().isEmpty());
}

// Pages of the newest first: page 1 continues page 0 without a gap or a repeat, the last page holds
// the rest, and summary entries are listed with their title among the records.
TEST_F(SimGrowRoutesTest, PagesNewestFirstWithSummaryEntries)
{
    const QJsonArray whole = all(kStudentA1);
    ASSERT_GE(whole.size(), 45);
    QJsonArray paged;
    for (int page = 0;; ++page) {
        const QJsonArray part = parent().send("GET", kSummary, growPage(kStudentA1, page, 20)).json().array();
        for (const QJsonValue &entry : part)
            paged.append(entry);
        if (part.size() < 20)
            break;
    }
    EXPECT_EQ(paged, whole);
    int summaries = 0;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const QJsonObject entry = whole.at(i).toObject();
        if (i > 0) {
            EXPECT_LE(entry.value("time").toDouble(), whole.at(i - 1).toObject().value("time").toDouble());
        }
        EXPECT_EQ(entry.value("studentId").toInteger(), kStudentA1);
        EXPECT_EQ(entry.value("schoolId").toInteger(), kSchoolA);
        if (entry.value("type").toInteger() == 1) {
            ++summaries;
            EXPECT_FALSE(entry.value("title").toString().isEmpty());
        }
    }
    EXPECT_GT(summaries, 0);
}

struct FilterCase
{
    const char *name;
    sim::SimFields filter;
    std::function<bool(const QJsonObject &)> kept;
};

class SimGrowFilterTest : public SimGrowRoutesTest, public ::testing::WithParamInterface<FilterCase>
{
};

// Each filter keeps exactly the entries it names: the local day of "time" (the seed has records on
// 8 March 2026 in the afternoon, so a day taken in UTC would miss them), any of the label codes, and
// a range with both ends included.
TEST_P(SimGrowFilterTest, KeepsWhatTheFilterNames)
{
    const QJsonArray whole = all(kStudentA1);
    const QJsonArray filtered = all(kStudentA1, GetParam().filter);
    QJsonArray expected;
    for (const QJsonValue &entry : whole)
        if (GetParam().kept(entry.toObject()))
            expected.append(entry);
    EXPECT_FALSE(expected.isEmpty());
    EXPECT_LT(expected.size(), whole.size());
    EXPECT_EQ(filtered, expected);
}

QString day(const QJsonObject &entry)
{
    return QDateTime::fromMSecsSinceEpoch(qint64(entry.value("time").toDouble())).toString("yyyy-MM-dd");
}

bool hasLabel(const QJsonObject &entry, const QStringList &names)
{
    for (const QJsonValue &name : entry.value("labelNames").toArray())
        if (names.contains(name.toString()))
            return true;
    return false;
}

INSTANTIATE_TEST_SUITE_P(
    Filters, SimGrowFilterTest,
    ::testing::Values(FilterCase{"Day",
                                 {{"time", QString::number(qint64(msecs("2026-03-08 00:00")))}},
                                 [](const QJsonObject &e) { return day(e) == "2026-03-08"; }},
                      FilterCase{"Labels",
                                 {{"label", "3,4"}},
                                 [](const QJsonObject &e) {
                                     return hasLabel(e, {"运动", "艺术"});
                                 }},
                      FilterCase{"Range",
                                 {{"startTime", QString::number(qint64(msecs("2025-06-08 15:00")))},
                                  {"endTime", QString::number(qint64(msecs("2025-12-08 15:00")))}},
                                 [](const QJsonObject &e) {
                                     const double t = e.value("time").toDouble();
                                     return t >= msecs("2025-06-08 15:00") && t <= msecs("2025-12-08 15:00");
                                 }}),
    [](const ::testing::TestParamInfo<FilterCase> &info) { return std::string(info.param.name); });

// A record's pictures by number, small and large; a number beyond its count, another student's
// path or another school's path finds nothing.
TEST_F(SimGrowRoutesTest, ServesTheRecordsPictures)
{
    QJsonObject withPictures;
    for (const QJsonValue &entry : all(kStudentA1))
        if (entry.toObject().value("pic").toInteger() >= 2) {
            withPictures = entry.toObject();
            break;
        }
    ASSERT_FALSE(withPictures.isEmpty());
    const qint64 id = withPictures.value("id").toInteger();
    const qint64 count = withPictures.value("pic").toInteger();
    const QString base = QStringLiteral("brell_spring/file/101/student/4001/grow/%1/").arg(id);
    EXPECT_EQ(parent().send("GET", base + "0.jpg").contentType, "image/jpeg");
    EXPECT_EQ(parent().send("GET", base + QStringLiteral("%1@l.jpg").arg(count - 1)).contentType,
              "image/jpeg");
    EXPECT_EQ(parent().send("GET", base + QStringLiteral("%1.jpg").arg(count)).status, 404);
    EXPECT_EQ(parent()
                  .send("GET", QStringLiteral("brell_spring/file/101/student/4002/grow/%1/0.jpg").arg(id))
                  .status,
              404);
    EXPECT_EQ(parent()
                  .send("GET", QStringLiteral("brell_spring/file/102/student/4001/grow/%1/0.jpg").arg(id))
                  .status,
              404);
}

// The share page opens for the sign the server computes itself, without a session, and refuses a
// sign made for another child, another school or with another text.
TEST_F(SimGrowRoutesTest, SharePageChecksTheSign)
{
    const auto sign = [](const QString &text, qint64 school, qint64 student) {
        return QString::fromLatin1(
            QCryptographicHash::hash(QStringLiteral("%1&%2&%3").arg(text).arg(school).arg(student).toUtf8(),
                                     QCryptographicHash::Md5)
                .toHex());
    };
    const QString text = simServer().data().value("growShareSignText").toString();
    ASSERT_FALSE(text.isEmpty());
    SimClient visitor(baseUrl());
    const auto open = [&](qint64 school, qint64 student, const QString &signature) {
        return visitor.send("GET", "brell_spring/module/grow/grow_share.jsp",
                            {{"schoolId", QString::number(school)},
                             {"studentId", QString::number(student)},
                             {"sign", signature}});
    };
    const SimClient::Answer page = open(kSchoolA, kStudentA2, sign(text, kSchoolA, kStudentA2));
    EXPECT_EQ(page.status, 200);
    EXPECT_TRUE(QString::fromUtf8(page.body).contains("张子轩"));
    EXPECT_TRUE(page.body.contains("sans-serif")) << "a page naming no face is drawn in serif";
    EXPECT_EQ(open(kSchoolA, kStudentA2, sign(text, kSchoolA, kStudentA1)).status, 403);
    EXPECT_EQ(open(kSchoolB, kStudentA2, sign(text, kSchoolB, kStudentA2)).status, 403);
    EXPECT_EQ(open(kSchoolA, kStudentA2, sign(text + "x", kSchoolA, kStudentA2)).status, 403);
}

} // namespace
