// The teaching resources on both roots and the school's courses.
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

// The same resource path under two roots: the school's list, which the queries below scope with a
// type field, and the bureau's, which is asked by educationId instead.
const QString kSchoolResources = QStringLiteral("brell_spring/rest/resourceAttachment");
const QString kBureauResources = QStringLiteral("brell_spring_education/rest/resourceAttachment");

// Fetches a list as one page of up to 1000 rows, so a test can count and search it without paging.
// The caller's fields are appended after page and rows, so passing either of those again would
// send it twice. A status other than 200 is recorded as a failure but does not stop the test, and
// a request that is meant to be refused has to go through client.send directly.
QJsonArray resourceAnswer(SimClient &client, const QString &path, const sim::SimFields &query)
{
    sim::SimFields fields{{QStringLiteral("page"), QStringLiteral("0")},
                          {QStringLiteral("rows"), QStringLiteral("1000")}};
    fields += query;
    const SimClient::Answer answer = client.send("GET", path, fields);
    EXPECT_EQ(answer.status, 200) << answer.body.constData();
    return answer.json().array();
}

// Reads attachment.attachmentContentType from a list entry. A missing level gives an empty object
// and in the end an empty string, never a crash, so such an entry shows up as a type of its own or
// fails a comparison.
QString contentTypeOf(const QJsonValue &entry)
{
    return entry.toObject()
        .value(QStringLiteral("attachment"))
        .toObject()
        .value(QStringLiteral("attachmentContentType"))
        .toString();
}

// Signs a teacher in before each test, so every request made through the shared client carries
// that teacher's session. The base set-up has to run first because the client is built on the
// fixture's baseUrl().
class SimResourceRoutesTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        support::SimServerFixture::SetUp();
        client = std::make_unique<SimClient>(baseUrl());
        client->signIn(kTeacherAccount, kPassword, 0);
    }

    std::unique_ptr<SimClient> client;
};

// The school's list spans every content type, and each filter narrows it: would catch a filter that
// is ignored, a comma list read as one word or the pin window written as offsets.
TEST_F(SimResourceRoutesTest, SchoolListCoversEveryTypeAndFiltersNarrowIt)
{
    const QJsonArray all =
        resourceAnswer(*client, kSchoolResources, {{QStringLiteral("type"), QStringLiteral("school")}});
    ASSERT_GE(all.size(), 30);
    QSet<QString> types;
    int pinnedNow = 0;
    // The date comes from the server's clock, not the machine's, so the pin windows are judged by
    // the same day the server uses. Dates in yyyy-MM-dd form sort as text in calendar order:
    // "2026-09-30" < "2026-10-01".
    const QString today = simServer().now().date().toString(QStringLiteral("yyyy-MM-dd"));
    for (const QJsonValue &entry : all) {
        types.insert(contentTypeOf(entry));
        const QJsonObject item = entry.toObject();
        EXPECT_FALSE(item.contains(QStringLiteral("topStartDays")));
        // The window includes its first day and excludes its last: from 2026-12-10 to 2026-12-13
        // it holds on the 12th but no longer on the 13th. An entry with neither date is not
        // counted, since an empty topEnd is never greater than today.
        if (item.value(QStringLiteral("topStart")).toString() <= today &&
            item.value(QStringLiteral("topEnd")).toString() > today)
            ++pinnedNow;
    }
    EXPECT_EQ(types.size(), 10);
    EXPECT_GT(pinnedNow, 0);

    const QJsonArray documents = resourceAnswer(*client, kSchoolResources,
                                                {{QStringLiteral("type"), QStringLiteral("school")},
                                                 {QStringLiteral("contentType"), QStringLiteral("doc,pdf")},
                                                 {QStringLiteral("tags"), QStringLiteral("1")}});
    // A comma list taken as the single word "doc,pdf" would match no entry, and the loop below
    // would then pass without checking anything.
    ASSERT_FALSE(documents.isEmpty());
    for (const QJsonValue &entry : documents) {
        EXPECT_TRUE(contentTypeOf(entry) == QLatin1String("doc") ||
                    contentTypeOf(entry) == QLatin1String("pdf"));
        // toInt() gives 0 for a value that is not a number, so a tag sent as the string "1" fails
        // here too.
        EXPECT_EQ(entry.toObject().value(QStringLiteral("tags")).toInt(), 1);
    }
    const QJsonArray thirdGrade = resourceAnswer(
        *client, kSchoolResources,
        {{QStringLiteral("type"), QStringLiteral("school")}, {QStringLiteral("grade"), QStringLiteral("3")}});
    ASSERT_FALSE(thirdGrade.isEmpty());
    // Strictly fewer entries than the whole list shows that the grade filter had an effect.
    EXPECT_LT(thirdGrade.size(), all.size());
    for (const QJsonValue &entry : thirdGrade)
        EXPECT_EQ(entry.toObject().value(QStringLiteral("grade")).toInt(), 3);
}

// Course, class and bureau scopes answer only their own records; a class of another school is
// refused. Would catch a scope that leaks the school list or a class check that is missing.
TEST_F(SimResourceRoutesTest, ScopesAnswerOnlyTheirOwnRecords)
{
    const QJsonArray course = resourceAnswer(*client, kSchoolResources,
                                             {{QStringLiteral("type"), QStringLiteral("course")},
                                              {QStringLiteral("courseId"), QStringLiteral("502")}});
    // Same course as above, with a class added. The two answers have to be disjoint by resourceId,
    // so a class record must not also turn up under its course.
    const QJsonArray classes = resourceAnswer(*client, kSchoolResources,
                                              {{QStringLiteral("type"), QStringLiteral("classes")},
                                               {QStringLiteral("courseId"), QStringLiteral("502")},
                                               {QStringLiteral("classesId"), QString::number(kClassA1)}});
    const QJsonArray bureau = resourceAnswer(*client, kBureauResources,
                                             {{QStringLiteral("educationId"), QString::number(kEducationId)},
                                              {QStringLiteral("gradeName"), QStringLiteral("1,3")}});
    EXPECT_FALSE(course.isEmpty());
    EXPECT_FALSE(classes.isEmpty());
    ASSERT_FALSE(bureau.isEmpty());
    QSet<qint64> courseIds;
    for (const QJsonValue &entry : course)
        courseIds.insert(entry.toObject().value(QStringLiteral("resourceId")).toInteger());
    for (const QJsonValue &entry : classes)
        EXPECT_FALSE(courseIds.contains(entry.toObject().value(QStringLiteral("resourceId")).toInteger()));
    // Here "1,3" is compared as one whole value, unlike the contentType list above, where either
    // word may match.
    for (const QJsonValue &entry : bureau)
        EXPECT_EQ(entry.toObject().value(QStringLiteral("gradeName")).toString(), QStringLiteral("1,3"));

    // Sent directly because resourceAnswer would report the expected 403 as a failure.
    const SimClient::Answer otherSchool =
        client->send("GET", kSchoolResources,
                     {{QStringLiteral("page"), QStringLiteral("0")},
                      {QStringLiteral("rows"), QStringLiteral("10")},
                      {QStringLiteral("type"), QStringLiteral("classes")},
                      {QStringLiteral("courseId"), QStringLiteral("502")},
                      {QStringLiteral("classesId"), QString::number(kClassB1)}});
    EXPECT_EQ(otherSchool.status, 403);
}

// The tag keyword of the value list and the school's courses: would catch the tags answering the
// growth labels or a course list of the wrong school.
TEST_F(SimResourceRoutesTest, TagsAndSchoolCourses)
{
    const SimClient::Answer tags =
        client->send("GET", QStringLiteral("brell_spring/rest/value/list"),
                     {{QStringLiteral("schoolId"), QStringLiteral("0")},
                      {QStringLiteral("keyword"), QStringLiteral("resource_attachment,tag")}});
    ASSERT_EQ(tags.status, 200);
    ASSERT_EQ(tags.json().array().size(), 5);
    // Checking the first entry by name fixes the order of the answer as well as its length.
    EXPECT_EQ(tags.json().array().at(0).toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("课件"));

    // The request names no school, so the five courses expected here are those given to the
    // signed-in teacher.
    const SimClient::Answer courses = client->send(
        "GET", QStringLiteral("brell_spring/rest/course"),
        {{QStringLiteral("page"), QStringLiteral("0")}, {QStringLiteral("rows"), QStringLiteral("100")}});
    ASSERT_EQ(courses.status, 200);
    const QJsonArray list = courses.json().array();
    ASSERT_EQ(list.size(), 5);
    EXPECT_EQ(list.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("语文"));
    EXPECT_EQ(list.at(0).toObject().value(QStringLiteral("courseId")).toInt(), 501);
}

// One PUT and its expected effect. The id travels twice, in the path and in the form, so that a
// case can make the two disagree.
struct DownloadCountCase
{
    const char *name;
    QString pathId;
    QString formId;
    int status;
    int rise; // of resource 12001's count
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the struct's namespace.
// Without it a failure would print the struct's raw bytes.
void PrintTo(const DownloadCountCase &c, std::ostream *os)
{
    *os << c.name;
}

class SimResourceDownloadCountTest : public SimResourceRoutesTest,
                                     public ::testing::WithParamInterface<DownloadCountCase>
{
protected:
    // Reads the count back through the school list, so the test sees what a client would see. If
    // the resource is missing, -1 alone could go unnoticed where no rise is expected (-1 == -1 +
    // 0), hence the explicit failure.
    int countOf12001()
    {
        const QJsonArray all =
            resourceAnswer(*client, kSchoolResources, {{QStringLiteral("type"), QStringLiteral("school")}});
        for (const QJsonValue &entry : all)
            if (entry.toObject().value(QStringLiteral("resourceId")).toInteger() == 12001)
                return entry.toObject().value(QStringLiteral("downloadCount")).toInt();
        ADD_FAILURE() << "resource 12001 not listed";
        return -1;
    }
};

// Counting a download raises only that resource's count, by one per PUT: would catch a count taken
// from the form alone, a PUT that answers success without counting, or an unknown id that counts.
TEST_P(SimResourceDownloadCountTest, CountsOneDownloadOfTheNamedResource)
{
    // Comparing against a count read beforehand keeps the test independent of the seeded number.
    const int before = countOf12001();
    const SimClient::Answer answer = client->send(
        "PUT", QStringLiteral("brell_spring/rest/resourceAttachment/download/") + GetParam().pathId, {},
        {{QStringLiteral("resourceId"), GetParam().formId}});
    EXPECT_EQ(answer.status, GetParam().status) << answer.body.constData();
    if (answer.status == 200) {
        EXPECT_EQ(answer.json().object().value(QStringLiteral("success")).toBool(), true);
    }
    // Checked for refused requests too: a 400 or 404 must leave the count as it was.
    EXPECT_EQ(countOf12001(), before + GetParam().rise);
}

// Resource 12001 is watched in every case. OtherResource succeeds yet must not move it, and
// IdsDiffer names it only in the form, so counting by the form would show a rise of 1 instead of
// 0. The names become test names, so they must be unique and hold only letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SimResourceDownloadCountTest,
    ::testing::Values(
        DownloadCountCase{"Counted", QStringLiteral("12001"), QStringLiteral("12001"), 200, 1},
        DownloadCountCase{"OtherResource", QStringLiteral("12002"), QStringLiteral("12002"), 200, 0},
        DownloadCountCase{"IdsDiffer", QStringLiteral("12002"), QStringLiteral("12001"), 400, 0},
        DownloadCountCase{"Unknown", QStringLiteral("99999"), QStringLiteral("99999"), 404, 0}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
