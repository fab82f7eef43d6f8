// Health records, the growth standard and the safety check-ins: each list pages as asked, a record is
// added only with plausible values and a past date, and only a pupil's own parent or a teacher of the
// pupil's class reads or changes them.
#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include "SimClient.h"
#include "SimDemoSeed.h"
#include "support/SimServerFixture.h"

namespace {

using namespace sim::demo;

const QString kStandards = QStringLiteral("brell_spring/rest/healthStandard");
const QString kHealth = QStringLiteral("brell_spring/rest/health");
const QString kClassCheckIns = QStringLiteral("brell_spring/rest/security/classes");
const QString kCheckIns = QStringLiteral("brell_spring/rest/security");

sim::SimFields simHealthRoutesPaged(const QString &key, const QString &value, int page, int rows)
{
    return {{key, value},
            {QStringLiteral("page"), QString::number(page)},
            {QStringLiteral("rows"), QString::number(rows)}};
}

class SimHealthRoutesTest : public support::SimServerFixture
{
protected:
    // Every page of `rows` until a short one, joined.
    QJsonArray allPages(SimClient &client, const QString &path, const QString &key, const QString &value,
                        int rows)
    {
        QJsonArray all;
        for (int page = 0; page < 100; ++page) {
            const QJsonArray part =
                client.send("GET", path, simHealthRoutesPaged(key, value, page, rows)).json().array();
            for (const QJsonValue &item : part)
                all.append(item);
            if (part.size() < rows)
                break;
        }
        return all;
    }
};

// Both genders' standards cover the months 0 to 216 in order, the limits lie on either side of the
// median and the median height never falls from one month to the next; a page of 100 is the first 100
// months. A table that mixed genders, skipped a month or crossed its limits fails here.
TEST_F(SimHealthRoutesTest, StandardsCoverBothGendersMonthByMonth)
{
    SimClient parent(baseUrl());
    parent.signIn(kParentAccount, kPassword);
    for (const char *gender : {"1", "2"}) {
        const QJsonArray rows = allPages(parent, kStandards, "gender", gender, 1000);
        ASSERT_EQ(rows.size(), 217) << gender;
        double previousHeight = 0;
        for (int month = 0; month <= 216; ++month) {
            const QJsonObject row = rows.at(month).toObject();
            EXPECT_EQ(row.value("month").toInt(), month);
            EXPECT_EQ(row.value("gender").toInt(), QByteArray(gender).toInt());
            for (const char *key : {"height", "weight"}) {
                const QString name = QString::fromLatin1(key);
                EXPECT_LT(row.value(name + "S3sd").toDouble(), row.value(name).toDouble()) << month;
                EXPECT_GT(row.value(name + "P3sd").toDouble(), row.value(name).toDouble()) << month;
            }
            EXPECT_GE(row.value("height").toDouble(), previousHeight) << month;
            previousHeight = row.value("height").toDouble();
        }
        const QJsonArray first =
            parent.send("GET", kStandards, simHealthRoutesPaged("gender", gender, 0, 100)).json().array();
        const QJsonArray third =
            parent.send("GET", kStandards, simHealthRoutesPaged("gender", gender, 2, 100)).json().array();
        EXPECT_EQ(first.size(), 100);
        EXPECT_EQ(third.size(), 17);
        EXPECT_EQ(third.at(0).toObject().value("month").toInt(), 200);
    }
}

// The parent reads the child's records in the order the server holds them (one is out of date order,
// which the app must cope with) and the teacher of the child's class reads the same list.
TEST_F(SimHealthRoutesTest, ParentAndClassTeacherReadTheRecords)
{
    SimClient parent(baseUrl());
    parent.signIn(kParentAccount, kPassword);
    const QJsonArray records =
        parent.send("GET", kHealth, simHealthRoutesPaged("studentId", QString::number(kStudentA1), 0, 1000))
            .json()
            .array();
    ASSERT_GE(records.size(), 5);
    bool outOfOrder = false;
    for (qsizetype i = 1; i < records.size(); ++i)
        outOfOrder |= records.at(i).toObject().value("date").toString() <
                      records.at(i - 1).toObject().value("date").toString();
    EXPECT_TRUE(outOfOrder);
    EXPECT_EQ(records.last().toObject().value("date").toString(), kNewestRecordDate);

    SimClient teacher(baseUrl());
    teacher.signIn(kSubjectTeacherAccount, kPassword);
    EXPECT_EQ(
        teacher.send("GET", kHealth, simHealthRoutesPaged("studentId", QString::number(kStudentA1), 0, 1000))
            .json()
            .array(),
        records);
}

struct SimHealthRoutesAddCase
{
    const char *scenario;
    QString height;
    QString weight;
    int daysFromToday;
    int status;
};

class SimHealthAddTest : public support::SimServerFixture,
                         public ::testing::WithParamInterface<SimHealthRoutesAddCase>
{
};

// A record is stored only with a height and weight in (0, 300] and a date not after the server's
// today; anything else is refused with 400 and nothing is stored.
TEST_P(SimHealthAddTest, ChecksTheValuesAndTheDate)
{
    const SimHealthRoutesAddCase &c = GetParam();
    SimClient parent(baseUrl());
    parent.signIn(kParentAccount, kPassword);
    const qsizetype before = simServer().data().records("health").size();
    const QDate day = simServer().now().toLocalTime().date().addDays(c.daysFromToday);
    const SimClient::Answer answer = parent.send("POST", kHealth, {},
                                                 {{"studentId", QString::number(kStudentA1)},
                                                  {"height", c.height},
                                                  {"weight", c.weight},
                                                  {"date", day.toString("yyyy-MM-dd")}});
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(simServer().data().records("health").size(), before + (c.status == 200 ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Values, SimHealthAddTest,
                         ::testing::Values(SimHealthRoutesAddCase{"todayAtTheLimit", "300", "300", 0, 200},
                                           SimHealthRoutesAddCase{"pastDecimal", "121.5", "23.4", -30, 200},
                                           SimHealthRoutesAddCase{"heightOverTheLimit", "350", "23", 0, 400},
                                           SimHealthRoutesAddCase{"weightZero", "120", "0", 0, 400},
                                           SimHealthRoutesAddCase{"heightNotANumber", "abc", "23", 0, 400},
                                           SimHealthRoutesAddCase{"weightEmpty", "120", "", 0, 400},
                                           SimHealthRoutesAddCase{"tomorrow", "120", "23", 1, 400}),
                         [](const auto &info) { return std::string(info.param.scenario); });

struct SimHealthRoutesRefusalCase
{
    const char *scenario;
    QString account;
    QByteArray method;
    QString path;
    sim::SimFields query;
};

class SimHealthAccessTest : public support::SimServerFixture,
                            public ::testing::WithParamInterface<SimHealthRoutesRefusalCase>
{
};

// Records and check-ins of a pupil who is neither the parent's child nor in the teacher's classes are
// refused with 403, and a refused deletion leaves the record in place.
TEST_P(SimHealthAccessTest, RefusesOtherPupils)
{
    const SimHealthRoutesRefusalCase &c = GetParam();
    SimClient client(baseUrl());
    client.signIn(c.account, kPassword);
    const qsizetype before = simServer().data().records("health").size();
    const SimClient::Answer answer = client.send(c.method, c.path, c.query);
    EXPECT_EQ(answer.status, 403);
    EXPECT_EQ(answer.json().object().value("success"), false);
    EXPECT_EQ(simServer().data().records("health").size(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, SimHealthAccessTest,
    ::testing::Values(
        SimHealthRoutesRefusalCase{"parentReadsAnotherChild", kParentAccount, "GET", kHealth,
                                   simHealthRoutesPaged("studentId", QString::number(kSiblingA), 0, 10)},
        SimHealthRoutesRefusalCase{
            "parentDeletesAnotherChildsRecord", kSchoolBParentAccount, "DELETE", kHealth + "/1", {}},
        SimHealthRoutesRefusalCase{"teacherOfAnotherClassReads", "13800000007", "GET", kHealth,
                                   simHealthRoutesPaged("studentId", QString::number(kStudentA1), 0, 10)},
        SimHealthRoutesRefusalCase{"parentReadsAClassList", kParentAccount, "GET", kClassCheckIns,
                                   simHealthRoutesPaged("classesId", QString::number(kClassA1), 0, 10)},
        SimHealthRoutesRefusalCase{"teacherReadsAnotherClassList", "13800000007", "GET", kClassCheckIns,
                                   simHealthRoutesPaged("classesId", QString::number(kClassA1), 0, 10)},
        SimHealthRoutesRefusalCase{"parentReadsAnotherChildsCheckIns", kParentAccount, "GET", kCheckIns,
                                   simHealthRoutesPaged("studentId", QString::number(kSiblingB), 0, 10)}),
    [](const auto &info) { return std::string(info.param.scenario); });

// The parent deletes one of the child's records: it is gone from the list, and a second deletion finds
// nothing.
TEST_F(SimHealthRoutesTest, ParentDeletesARecord)
{
    SimClient parent(baseUrl());
    parent.signIn(kParentAccount, kPassword);
    const QJsonArray before =
        parent.send("GET", kHealth, simHealthRoutesPaged("studentId", QString::number(kStudentA1), 0, 1000))
            .json()
            .array();
    const QString id = QString::number(before.first().toObject().value("id").toInteger());
    EXPECT_EQ(parent.send("DELETE", kHealth + "/" + id).status, 200);
    const QJsonArray after =
        parent.send("GET", kHealth, simHealthRoutesPaged("studentId", QString::number(kStudentA1), 0, 1000))
            .json()
            .array();
    EXPECT_EQ(after.size(), before.size() - 1);
    EXPECT_EQ(parent.send("DELETE", kHealth + "/" + id).status, 404);
}

// The class's check-ins read in pages of 100 join to the whole list as the server holds it, without a
// repeat or a loss: 30 pupils over eight weeks, with late arrivals, early leavings and a weekend day. A
// route that ignored page or rows would repeat or drop records here.
TEST_F(SimHealthRoutesTest, ClassCheckInsPageWithoutLoss)
{
    SimClient teacher(baseUrl());
    teacher.signIn(kTeacherAccount, kPassword);
    const QJsonArray whole = allPages(teacher, kClassCheckIns, "classesId", QString::number(kClassA1), 100);
    const QList<QJsonObject> held =
        simServer().data().recordsWhere("security", "classesId", double(kClassA1));
    ASSERT_GT(held.size(), 1000);
    ASSERT_EQ(whole.size(), held.size());
    QSet<qint64> pupils;
    int late = 0, early = 0, weekends = 0;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        const QJsonObject record = whole.at(i).toObject();
        EXPECT_EQ(record.value("id").toInteger(), held.at(i).value("id").toInteger());
        pupils.insert(record.value("studentId").toInteger());
        late += record.value("reachOver").toBool();
        early += record.value("leaveOver").toBool();
        weekends += QDate::fromString(record.value("date").toString(), "yyyy-MM-dd").dayOfWeek() >= 6;
    }
    EXPECT_EQ(pupils.size(), 30);
    EXPECT_GT(late, 0);
    EXPECT_GT(early, 0);
    EXPECT_GT(weekends, 0);
}

// Each sibling's check-ins are that sibling's alone, over the whole term into the next year.
TEST_F(SimHealthRoutesTest, SiblingsHaveTheirOwnCheckIns)
{
    SimClient parent(baseUrl());
    parent.signIn(kSiblingsParentAccount, kPassword);
    for (qint64 pupil : {kSiblingA, kSiblingB}) {
        const QJsonArray records = allPages(parent, kCheckIns, "studentId", QString::number(pupil), 30);
        EXPECT_GE(records.size(), 90) << pupil;
        bool nextYear = false;
        for (const QJsonValue &value : records) {
            EXPECT_EQ(value.toObject().value("studentId").toInteger(), pupil);
            nextYear |= value.toObject().value("date").toString().startsWith("2026-");
        }
        EXPECT_TRUE(nextYear) << pupil;
    }
}

} // namespace
