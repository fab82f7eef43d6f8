#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/QVCustomTool.h"
#include "core/ShanghaiZoneFixture.h"
#include "support/CasePrinters.h"

namespace {

// Parameterised cases print as their scenario in test names and failures.
using scenario_cases::PrintTo;

// A notice created at a local wall-clock moment (today is 2026-03-15), built when the test runs so
// that the moment is taken in the test's zone.
struct Notice
{
    const char *title;
    int month;
    int day;
    int hour;
    int minute;
    int up = 0;
};

QVariantMap customToolNotice(const Notice &n)
{
    const qint64 created =
        QDateTime(QDate(2026, n.month, n.day), QTime(n.hour, n.minute)).toMSecsSinceEpoch();
    return {{"title", n.title}, {"createTime", double(created)}, {"up", n.up}};
}

// Each group as "label: title title ...", to compare whole results at a glance.
QStringList describe(const QVariantList &groups)
{
    QStringList lines;
    for (const QVariant &group : groups) {
        QStringList titles;
        for (const QVariant &item : group.toMap().value("content").toList())
            titles << item.toMap().value("title").toString();
        lines << group.toMap().value("time").toString() + ": " + titles.join(' ');
    }
    return lines;
}

struct GroupingCase
{
    const char *scenario;
    std::vector<Notice> source;
    QStringList expected;
};

// Runs in Asia/Shanghai, so a day in local time and in UTC differ by eight hours.
class QVCustomToolTest : public ShanghaiZoneFixture
{
};

class QVCustomToolGroupingTest : public QVCustomToolTest, public ::testing::WithParamInterface<GroupingCase>
{
};

// The school notice list shows these sections as they come: pinned first, then one per day run.
TEST_P(QVCustomToolGroupingTest, GroupsByLocalDayWithPinnedFirst)
{
    const GroupingCase &c = GetParam();
    QVariantList source;
    for (const Notice &n : c.source)
        source << customToolNotice(n);
    EXPECT_EQ(describe(QVCustomTool::dealToGroupDataWithSourceData(source)), c.expected) << c.scenario;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QVCustomToolGroupingTest,
    ::testing::Values(
        GroupingCase{"today, today, yesterday, pinned last",
                     {Notice{"a", 3, 15, 9, 0}, Notice{"b", 3, 15, 8, 0}, Notice{"c", 3, 14, 20, 0},
                      Notice{"p", 3, 1, 8, 0, 1}},
                     {"置顶: p", "今天: a b", "2026-03-14: c"}},
        GroupingCase{"pinned today goes under pinned",
                     {Notice{"p", 3, 15, 9, 0, 1}, Notice{"a", 3, 15, 8, 0}},
                     {"置顶: p", "今天: a"}},
        GroupingCase{"pinned items apart in the source share one section",
                     {Notice{"p1", 3, 2, 8, 0, 1}, Notice{"a", 3, 13, 8, 0}, Notice{"p2", 3, 3, 8, 0, 1}},
                     {"置顶: p1 p2", "2026-03-13: a"}},
        GroupingCase{"a day that comes back opens a second section",
                     {Notice{"a", 3, 3, 8, 0}, Notice{"b", 3, 2, 8, 0}, Notice{"c", 3, 3, 7, 0}},
                     {"2026-03-03: a", "2026-03-02: b", "2026-03-03: c"}},
        GroupingCase{"just after local midnight is the local day",
                     {Notice{"a", 3, 10, 0, 30}, Notice{"b", 3, 9, 23, 30}},
                     {"2026-03-10: a", "2026-03-09: b"}},
        GroupingCase{"empty source", {}, {}}));

// The groups keep the records whole: callers open a notice from the record in the section.
TEST_F(QVCustomToolTest, GroupsKeepTheRecordsWhole)
{
    const QVariantMap record = customToolNotice({"a", 3, 12, 8, 0});
    const QVariantList groups = QVCustomTool::dealToGroupDataWithSourceData({record});
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups.first().toMap().value("content").toList(), QVariantList{record});
}

// Some lists send the creation time and the pinned flag as text; they group the same.
TEST_F(QVCustomToolTest, ReadsTimesAndFlagsGivenAsText)
{
    const qint64 today = QDateTime(QDate(2026, 3, 15), QTime(9, 0)).toMSecsSinceEpoch();
    const QVariantList source{
        QVariantMap{{"title", "t"}, {"createTime", QString::number(today)}, {"up", "0"}},
        QVariantMap{{"title", "p"}, {"createTime", QString::number(today)}, {"up", "1"}}};
    EXPECT_EQ(describe(QVCustomTool::dealToGroupDataWithSourceData(source)),
              (QStringList{"置顶: p", "今天: t"}));
}

// The finished and signed lines list every name in order, each followed by a space; nothing to list
// reads "暂无".
TEST_F(QVCustomToolTest, JoinsNamesOrSaysNone)
{
    const QVariantList students{QVariantMap{{"studentName", "小明"}}, QVariantMap{{"studentName", "小红"}},
                                QVariantMap{{"studentName", "小刚"}}};
    EXPECT_EQ(QVCustomTool::finishedHomeworkStudentsNamesWithData(students), "小明 小红 小刚 ");
    EXPECT_EQ(QVCustomTool::signedParentsNamesWithData(QVariantList{QVariantMap{{"userName", "李家长"}}}),
              "李家长 ");
    EXPECT_EQ(QVCustomTool::finishedHomeworkStudentsNamesWithData(QVariantList()), "暂无");
    EXPECT_EQ(QVCustomTool::signedParentsNamesWithData(QVariant()), "暂无");
}

} // namespace
