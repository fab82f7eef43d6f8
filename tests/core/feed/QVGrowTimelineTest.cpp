#include <QTimeZone>

#include <gtest/gtest.h>

#include "core/QVTextMeasurer.h"
#include "core/ScopedTimeZone.h"
#include "core/ShanghaiZoneFixture.h"
#include "core/feed/QVGrowTimeline.h"
#include "platform/foundation/Clock.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using Load = QVGrowTimeline::Load;

double utc(const char *isoTime)
{
    return double(QDateTime::fromString(QString::fromLatin1(isoTime), Qt::ISODate).toMSecsSinceEpoch());
}

QVariantMap growRecord(qint64 id, double time)
{
    return {{"id", id}, {"type", 0}, {"time", time}, {"description", QStringLiteral("记录 %1").arg(id)}};
}

QVariantMap summaryEntry(qint64 id, double time)
{
    return {{"id", id}, {"type", 1}, {"time", time}, {"title", QStringLiteral("总结 %1").arg(id)}};
}

// `count` records one day apart going back from `newest`.
QVariantList records(int count, qint64 firstId = 1, double newest = utc("2026-03-14T02:00:00Z"))
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << growRecord(firstId + i, newest - i * 86400000.0);
    return list;
}

QStringList tips(const QVGrowTimeline &timeline)
{
    QStringList texts;
    for (const QVGrowTimeline::Group &month : timeline.groups())
        texts << QStringLiteral("%1:%2").arg(month.tip).arg(month.type);
    return texts;
}

// Today is 2026-03-15 10:00 in Asia/Shanghai (the fixture's clock).
class GrowTimelineTest : public ShanghaiZoneFixture
{
protected:
    QDateTime now() const { return platform::Clock::now(); }
    QVGrowTimeline::Outcome answer(Load load, const QVariantList &list)
    {
        return m_timeline.applyAnswer(m_timeline.request(load), list, now());
    }
    QVGrowTimeline m_timeline;
};

struct GroupingCase
{
    const char *scenario;
    const char *zone;
    std::vector<double> times; // newest first
    QStringList tips;          // "tip:type" per section
    std::vector<int> sizes;    // records per section
};

class GrowTimelineGroupingTest : public ShanghaiZoneFixture,
                                 public ::testing::WithParamInterface<GroupingCase>
{
};

// Sections by month in the device's zone: "现在" for this month, the year for the first month of each
// year, the month number otherwise. Months are read in local time, also across a clock change, so a
// record in the first hours of a month belongs to that month and not to the one before it in UTC or
// in the zone's standard time.
TEST_P(GrowTimelineGroupingTest, HeadsMonthsAndYears)
{
    const GroupingCase &c = GetParam();
    const ScopedTimeZone zone(c.zone);
    QVariantList list;
    qint64 id = 1;
    for (double time : c.times)
        list << growRecord(id++, time);
    QVGrowTimeline timeline;
    timeline.applyAnswer(timeline.request(Load::First), list, platform::Clock::now());
    EXPECT_EQ(tips(timeline), c.tips);
    std::vector<int> sizes;
    for (const QVGrowTimeline::Group &month : timeline.groups())
        sizes.push_back(int(month.records.size()));
    EXPECT_EQ(sizes, c.sizes);
}

INSTANTIATE_TEST_SUITE_P(
    Months, GrowTimelineGroupingTest,
    ::testing::Values(
        GroupingCase{"NowJanuaryLastYearNovember",
                     "Asia/Shanghai",
                     {utc("2026-03-02T01:00:00Z"), utc("2026-01-20T01:00:00Z"), utc("2025-12-20T01:00:00Z"),
                      utc("2025-12-01T01:00:00Z"), utc("2025-11-03T01:00:00Z")},
                     {"现在:2", "1月:0", "2025年:1", "11月:0"},
                     {1, 1, 2, 1}},
        GroupingCase{"NoCurrentMonthStartsWithTheYear",
                     "Asia/Shanghai",
                     {utc("2026-02-10T01:00:00Z"), utc("2024-12-10T01:00:00Z"), utc("2024-10-10T01:00:00Z")},
                     {"2026年:1", "2024年:1", "10月:0"},
                     {1, 1, 1}},
        // 2026-01-31 20:00 UTC is 1 February 04:00 in Shanghai; 2025-12-31 17:00 UTC is New Year's Day.
        GroupingCase{"MonthAndYearEndsInLocalTime",
                     "Asia/Shanghai",
                     {utc("2026-01-31T20:00:00Z"), utc("2026-01-31T15:00:00Z"), utc("2025-12-31T17:00:00Z"),
                      utc("2025-12-31T15:00:00Z")},
                     {"2026年:1", "1月:0", "2025年:1"},
                     {1, 2, 1}},
        // Berlin is on summer time (UTC+2) from 29 March 2026: 31 March 22:30 UTC is 1 April 00:30.
        GroupingCase{"AfterTheSpringForward",
                     "Europe/Berlin",
                     {utc("2026-03-31T22:30:00Z"), utc("2026-03-31T21:30:00Z"), utc("2026-03-01T00:30:00Z")},
                     {"2026年:1", "现在:2"},
                     {1, 2}},
        // Back to winter time on 25 October 2025: 31 October 23:30 UTC is 1 November 00:30.
        GroupingCase{"AfterTheFallBack",
                     "Europe/Berlin",
                     {utc("2025-10-31T23:30:00Z"), utc("2025-10-31T22:30:00Z")},
                     {"2025年:1", "10月:0"},
                     {1, 1}}),
    [](const ::testing::TestParamInfo<GroupingCase> &info) { return std::string(info.param.scenario); });

// A later page whose first records belong to the last month joins that section without a new header;
// summary entries never become rows and go to the page's summary list.
TEST_F(GrowTimelineTest, LaterPagesJoinTheLastMonthAndSummariesStayApart)
{
    QVariantList first = records(19);
    first.insert(3, summaryEntry(900, utc("2026-03-11T03:00:00Z")));
    EXPECT_TRUE(answer(Load::First, first).loadMoreEnabled);
    EXPECT_EQ(m_timeline.recordCount(), 19);
    EXPECT_EQ(m_timeline.summaryDatas(), (QVariantList{first.at(3)}));
    const int sections = int(m_timeline.groups().size());
    const QVariantList second = records(7, 100, utc("2026-02-20T02:00:00Z"));
    const QVGrowTimeline::Outcome more = answer(Load::More, second);
    EXPECT_FALSE(more.loadMoreEnabled);
    EXPECT_FALSE(more.showNoData);
    EXPECT_EQ(m_timeline.recordCount(), 26);
    EXPECT_EQ(m_timeline.groups().size(), sections) << "the later page continues February";
    EXPECT_TRUE(m_timeline.summaryDatas().isEmpty());

    const QVGrowTimeline::Outcome onlySummaries =
        answer(Load::ConditionChange, {summaryEntry(901, utc("2025-12-31T12:00:00Z"))});
    EXPECT_TRUE(onlySummaries.showNoData);
    EXPECT_FALSE(m_timeline.showsTimeLine());
    EXPECT_EQ(m_timeline.summaryDatas().size(), 1);
}

// A load-more that fails asks for the same page again; the page counts once it has arrived.
TEST_F(GrowTimelineTest, FailedLoadMoreKeepsThePage)
{
    answer(Load::First, records(20));
    EXPECT_EQ(m_timeline.request(Load::More).page, 1);
    // No answer came for that request.
    EXPECT_EQ(m_timeline.request(Load::More).page, 1);
    answer(Load::More, records(20, 21));
    EXPECT_EQ(m_timeline.pageNumber(), 1);
    EXPECT_EQ(m_timeline.request(Load::More).page, 2);
    EXPECT_EQ(m_timeline.request(Load::More).rows, 20);
}

struct RefreshCase
{
    const char *scenario;
    std::vector<int> pages;   // elements of each page loaded before the refresh
    int summariesInFirstPage; // of those, summary entries
    int refreshRows;
    int cachedAfterRefresh;
};

class GrowTimelineRefreshTest : public GrowTimelineTest, public ::testing::WithParamInterface<RefreshCase>
{
};

// A refresh asks page 0 for as many elements as were loaded (at least 20), summary entries
// included: counting only the rows shown would ask for fewer, and the next page would then skip
// the elements in between. Its answer goes to the cache cut to the first 20.
TEST_P(GrowTimelineRefreshTest, AsksForEverythingLoaded)
{
    const RefreshCase &c = GetParam();
    qint64 id = 1;
    for (size_t i = 0; i < c.pages.size(); ++i) {
        QVariantList page = records(c.pages[i] - (i == 0 ? c.summariesInFirstPage : 0), id);
        id += 100;
        for (int s = 0; i == 0 && s < c.summariesInFirstPage; ++s)
            page << summaryEntry(800 + s, utc("2026-03-01T01:00:00Z"));
        answer(i == 0 ? Load::First : Load::More, page);
    }
    const QVGrowTimeline::Request refresh = m_timeline.request(Load::Refresh);
    EXPECT_EQ(refresh.page, 0);
    EXPECT_EQ(refresh.rows, c.refreshRows);
    const QVGrowTimeline::Outcome outcome = m_timeline.applyAnswer(refresh, records(c.refreshRows), now());
    ASSERT_TRUE(outcome.cache.has_value());
    EXPECT_EQ(outcome.cache->size(), c.cachedAfterRefresh);
    EXPECT_EQ(m_timeline.request(Load::More).page, int(c.pages.size()));
}

INSTANTIATE_TEST_SUITE_P(Refreshes, GrowTimelineRefreshTest,
                         ::testing::Values(RefreshCase{"TwelveShown", {12}, 0, 20, 20},
                                           RefreshCase{"FortyFiveShown", {20, 20, 5}, 0, 45, 20},
                                           RefreshCase{"SummariesCount", {20, 20}, 4, 40, 20}),
                         [](const ::testing::TestParamInfo<RefreshCase> &info) {
                             return std::string(info.param.scenario);
                         });

// Only an unfiltered first page goes to the cache: a filtered one would show as the whole timeline
// the next time the page opens, and a later page is no first page.
TEST_F(GrowTimelineTest, CachesOnlyTheUnfilteredFirstPage)
{
    EXPECT_TRUE(answer(Load::First, records(20)).cache.has_value());
    EXPECT_FALSE(answer(Load::More, records(3, 50)).cache.has_value());
    m_timeline.setSearchLabels(QStringLiteral("3,7"));
    EXPECT_FALSE(answer(Load::ConditionChange, records(2)).cache.has_value());
    m_timeline.setSearchTime(QVGrowTimeline::dayStartMSecs(QDate(2026, 3, 5)));
    EXPECT_FALSE(answer(Load::Refresh, records(2)).cache.has_value());
    m_timeline.clearAllSearchConditions();
    const QVGrowTimeline::Outcome cleared = answer(Load::ConditionChange, records(5));
    ASSERT_TRUE(cleared.cache.has_value());
    EXPECT_EQ(cleared.cache->size(), 5);
}

// One filter at a time: each replaces the others, and the range goes only with both ends.
TEST_F(GrowTimelineTest, FiltersReplaceEachOther)
{
    const auto query = [this] {
        return m_timeline.parameters(4001, m_timeline.request(Load::ConditionChange));
    };
    m_timeline.setSearchRange(0, 1773000000000.0);
    EXPECT_EQ(query().value("startTime"), QVariant(qint64(0)));
    EXPECT_EQ(query().value("endTime"), QVariant(qint64(1773000000000)));
    m_timeline.setSearchLabels(QVGrowTimeline::labelsText(
        {QVariantMap{{"code", 3}}, QVariantMap{{"code", 7}}, QVariantMap{{"code", "12"}}}));
    EXPECT_EQ(query(), (QVariantMap{{"studentId", 4001}, {"page", 0}, {"rows", 20}, {"label", "3,7,12"}}));
    m_timeline.setSearchTime(1772640000000.0);
    EXPECT_EQ(query(),
              (QVariantMap{{"studentId", 4001}, {"page", 0}, {"rows", 20}, {"time", qint64(1772640000000)}}));
    m_timeline.setSearchRange(QVariant(), 5);
    EXPECT_FALSE(m_timeline.isFiltered());
    EXPECT_EQ(QVGrowTimeline::labelsText({}), QString());
}

struct DayStartCase
{
    const char *zone;
    QDate day;
    const char *start; // UTC
};

class GrowDayStartTest : public ::testing::TestWithParam<DayStartCase>
{
};

// The day filter sends the day's first moment: local midnight, or where a clock change skips
// midnight (São Paulo, 4 November 2018) the first moment that exists, never nothing or the day before.
TEST_P(GrowDayStartTest, FirstMomentOfTheDay)
{
    const ScopedTimeZone zone(GetParam().zone);
    EXPECT_EQ(QVGrowTimeline::dayStartMSecs(GetParam().day), utc(GetParam().start));
}

INSTANTIATE_TEST_SUITE_P(
    Days, GrowDayStartTest,
    ::testing::Values(DayStartCase{"Asia/Shanghai", QDate(2026, 3, 5), "2026-03-04T16:00:00Z"},
                      DayStartCase{"America/Sao_Paulo", QDate(2018, 11, 4), "2018-11-04T03:00:00Z"},
                      DayStartCase{"America/Sao_Paulo", QDate(2018, 11, 5), "2018-11-05T02:00:00Z"}));

struct AgeCase
{
    const char *birthday;
    int age;
};

class GrowAgeTest : public ::testing::TestWithParam<AgeCase>
{
};

// The age is the years completed by the calendar on 15 March 2026: a birthday today counts, one
// tomorrow not yet; a child 400 days old is 1 (days ÷ 365 rounded up would say 2). Texts that are no
// "yyyy-MM-dd" day give 0, a birthday still to come -1.
TEST_P(GrowAgeTest, YearsCompleted)
{
    EXPECT_EQ(QVGrowTimeline::ageOnDay(QString::fromUtf8(GetParam().birthday), QDate(2026, 3, 15)),
              GetParam().age);
}

INSTANTIATE_TEST_SUITE_P(Birthdays, GrowAgeTest,
                         ::testing::Values(AgeCase{"2026-03-15", 0}, AgeCase{"2025-03-16", 0},
                                           AgeCase{"2025-03-15", 1}, AgeCase{"2025-02-08", 1},
                                           AgeCase{"2017-03-15", 9}, AgeCase{"2016-03-16", 9},
                                           AgeCase{"2016-03-15", 10}, AgeCase{"2019-05-20 08:00", 6},
                                           AgeCase{"", 0}, AgeCase{"2019-5-2", 0}, AgeCase{"2019/05/20", 0},
                                           AgeCase{"2019-13-40", 0}, AgeCase{"2026-03-16", -1}));

// The text of a record opens only when it reaches the fold, and the second press closes it.
TEST_F(GrowTimelineTest, OpensOnlyTallTexts)
{
    QVTextMeasurer::setCurrent(QVTextMeasurer::fixed(14, 17));
    const QVariantMap shortText{{"id", 7}, {"description", QString(5, QChar(0x5b66))}};
    const QVariantMap tallText{{"id", 8}, {"description", QString(40, QChar(0x5b66))}};
    EXPECT_FALSE(m_timeline.openLabelPressed(shortText, false, 375));
    EXPECT_EQ(m_timeline.openedGrowDataId(), QVGrowTimeline::kNoneOpened);
    EXPECT_TRUE(m_timeline.openLabelPressed(tallText, false, 375));
    EXPECT_TRUE(m_timeline.isOpened(tallText));
    EXPECT_TRUE(m_timeline.openLabelPressed(tallText, true, 375));
    EXPECT_FALSE(m_timeline.isOpened(tallText));
    QVTextMeasurer::resetCurrent();
}

// Ids travel in a path one segment each, so an id can never reach another resource.
TEST_F(GrowTimelineTest, IdsStayInTheirSegment)
{
    EXPECT_EQ(QVGrowTimeline::studentPath(4001), "rest/student/4001");
    EXPECT_EQ(QVGrowTimeline::studentPath("1/../../auth"), "rest/student/1%2F..%2F..%2Fauth");
    const QString picture =
        QVGrowTimeline::pictureUrl({{"schoolId", 101}, {"studentId", "4001?x"}, {"id", 9502}}, 2, true);
    EXPECT_TRUE(picture.endsWith("file/101/student/4001%3Fx/grow/9502/2@l.jpg")) << picture.toStdString();
    EXPECT_TRUE(QVGrowTimeline::studentPhotoUrl(
                    {{"schoolId", 101}, {"id", 4002}, {"createTime", 17}, {"updateTime", ""}})
                    .endsWith("file/101/student/4002.jpg?time=17"));
}

} // namespace
