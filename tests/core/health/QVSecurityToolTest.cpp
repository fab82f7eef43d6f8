// The safety check-in lists' rules: grouping by pupil with counts and row marks for the teacher, school
// weeks and weekdays for the parent, and times in the device's zone.
#include <QTimeZone>

#include <gtest/gtest.h>

#include "core/ScopedTimeZone.h"
#include "core/health/QVSecurityTool.h"

namespace {

QVariantMap checkIn(const QVariant &student, const QString &date, bool late = false, bool early = false)
{
    return {{"studentId", student}, {"studentName", QStringLiteral("学生%1").arg(student.toString())},
            {"date", date},         {"reachTime", 1757000000000.0},
            {"reachOver", late},    {"leaveTime", 1757030000000.0},
            {"leaveOver", early}};
}

// Pupils 7, 9, 7 make two groups in first-seen order, 7's records in answer order; an id sent as text
// belongs with the same number.
TEST(QVSecurityToolTest, GroupsByPupilInFirstSeenOrder)
{
    const QList<QVariantList> groups = QVSecurityTool::groupByStudent(
        {checkIn(7, "2025-09-01", true), checkIn(9, "2025-09-01"), checkIn("7", "2025-09-02", true, true)});
    ASSERT_EQ(groups.size(), 2);
    ASSERT_EQ(groups[0].size(), 2);
    EXPECT_EQ(groups[0][1].toMap().value("date"), "2025-09-02");
    EXPECT_EQ(groups[1].size(), 1);
    EXPECT_EQ(QVSecurityTool::lateCount(groups[0]), 2);
    EXPECT_EQ(QVSecurityTool::earlyCount(groups[0]), 1);
    EXPECT_EQ(QVSecurityTool::latePart(2) + QVSecurityTool::earlyPart(0), "迟到 2 次");
    EXPECT_EQ(QVSecurityTool::latePart(0) + QVSecurityTool::earlyPart(1), "  早退 1 次");
}

// A row says 迟到, 早退 or 迟到/早退; late decides the mark when both hold, and an unmarked record
// has no text and no mark.
TEST(QVSecurityToolTest, RowMarks)
{
    struct Case
    {
        bool late;
        bool early;
        QString text;
        QVSecurityTool::Mark mark;
    };
    const QList<Case> cases{{false, false, "", QVSecurityTool::Mark::None},
                            {true, false, "迟到", QVSecurityTool::Mark::Late},
                            {false, true, "早退", QVSecurityTool::Mark::Early},
                            {true, true, "迟到/早退", QVSecurityTool::Mark::Late}};
    for (const Case &c : cases) {
        const QVSecurityTool::RowMark mark =
            QVSecurityTool::rowMark(checkIn(1, "2025-09-01", c.late, c.early));
        EXPECT_EQ(mark.text, c.text);
        EXPECT_EQ(mark.mark, c.mark);
    }
}

// Week numbers agree with calendar arithmetic: the Monday of the day's week against the Monday of the
// term's week, for terms starting on each weekday and days from a week before to a year after, across
// a year end.
TEST(QVSecurityToolTest, WeekNumbersFollowTheCalendar)
{
    for (const QDate term :
         {QDate(2025, 12, 15), QDate(2025, 12, 17), QDate(2025, 12, 21), QDate(2026, 2, 27)}) {
        const QDate termMonday = term.addDays(1 - term.dayOfWeek());
        for (int offset = -10; offset <= 380; ++offset) {
            const QDate day = term.addDays(offset);
            const QDate monday = day.addDays(1 - day.dayOfWeek());
            const qint64 weeks = termMonday.daysTo(monday) / 7;
            EXPECT_EQ(QVSecurityTool::weekNumber(term, day), weeks + 1)
                << term.toString(Qt::ISODate).toStdString() << " " << day.toString(Qt::ISODate).toStdString();
        }
    }
}

struct PlaceCase
{
    const char *scenario;
    QString term;
    QString date;
    int week;    // 0: not placed
    int weekday; // 1 Monday ... 7 Sunday
};

class QVSecurityPlaceTest : public ::testing::TestWithParam<PlaceCase>
{
};

// A record goes to its school week under its own calendar weekday, in any device zone; weeks before
// the first and after the 22nd are left out.
TEST_P(QVSecurityPlaceTest, WeekAndWeekday)
{
    const PlaceCase &c = GetParam();
    for (const char *zone : {"Asia/Shanghai", "America/Los_Angeles", "UTC"}) {
        ScopedTimeZone scoped(zone);
        const QList<QMap<int, QVariantMap>> weeks =
            QVSecurityTool::placeByWeek({checkIn(1, c.date)}, QDate::fromString(c.term, "yyyy-MM-dd"));
        ASSERT_EQ(weeks.size(), 22);
        int placedWeek = 0;
        int placedDay = 0;
        for (int w = 0; w < weeks.size(); ++w)
            for (auto it = weeks[w].begin(); it != weeks[w].end(); ++it) {
                placedWeek = w + 1;
                placedDay = it.key();
            }
        EXPECT_EQ(placedWeek, c.week) << zone;
        if (c.week > 0) {
            EXPECT_EQ(placedDay, c.weekday) << zone;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Places, QVSecurityPlaceTest,
    ::testing::Values(PlaceCase{"mondayTermFirstDay", "2025-09-01", "2025-09-01", 1, 1},
                      PlaceCase{"mondayTermSunday", "2025-09-01", "2025-09-07", 1, 7},
                      PlaceCase{"mondayTermNextMonday", "2025-09-01", "2025-09-08", 2, 1},
                      PlaceCase{"mondayTermThirdMonday", "2025-09-01", "2025-09-15", 3, 1},
                      PlaceCase{"wednesdayTermMondayBefore", "2025-12-17", "2025-12-15", 1, 1},
                      PlaceCase{"wednesdayTermTuesdayBefore", "2025-12-17", "2025-12-16", 1, 2},
                      PlaceCase{"wednesdayTermNextMonday", "2025-12-17", "2025-12-22", 2, 1},
                      PlaceCase{"acrossTheYearEnd", "2025-12-17", "2026-01-02", 3, 5},
                      PlaceCase{"weekBeforeTerm", "2025-12-17", "2025-12-14", 0, 0},
                      PlaceCase{"week22", "2025-09-01", "2026-01-30", 22, 5},
                      PlaceCase{"week23", "2025-09-01", "2026-02-02", 0, 0},
                      PlaceCase{"notADay", "2025-09-01", "2025-9-3", 0, 0}),
    [](const auto &info) { return std::string(info.param.scenario); });

// Two records of one day: the later in the answer is shown. Without a term start nothing is placed.
TEST(QVSecurityToolTest, LaterRecordOfADayWinsAndNoTermPlacesNothing)
{
    QVariantMap first = checkIn(1, "2025-09-02");
    QVariantMap second = checkIn(1, "2025-09-02", true);
    const auto weeks = QVSecurityTool::placeByWeek({first, second}, QDate(2025, 9, 1));
    EXPECT_TRUE(weeks[0].value(2).value("reachOver").toBool());
    for (const auto &week : QVSecurityTool::placeByWeek({first}, QDate()))
        EXPECT_TRUE(week.isEmpty());
}

// The term start is read from "term.begin" by its first ten characters; a missing or unreadable value
// gives none.
TEST(QVSecurityToolTest, TermBeginFromGlobal)
{
    EXPECT_EQ(QVSecurityTool::termBegin({{"term.begin", "2025-09-01"}}), QDate(2025, 9, 1));
    EXPECT_EQ(QVSecurityTool::termBegin({{"term.begin", "2025-09-01 00:00:00"}}), QDate(2025, 9, 1));
    EXPECT_FALSE(QVSecurityTool::termBegin({{"term.begin", "9/1/2025"}}).has_value());
    EXPECT_FALSE(QVSecurityTool::termBegin({{"elective.grade", 3}}).has_value());
}

// A time shows as "HH:mm" in the device's zone; 0 shows nothing.
TEST(QVSecurityToolTest, TimesInTheDeviceZone)
{
    // 2025-09-01 07:58 in Beijing.
    const double late =
        QDateTime(QDate(2025, 9, 1), QTime(7, 58), QTimeZone("Asia/Shanghai")).toMSecsSinceEpoch();
    {
        ScopedTimeZone zone("Asia/Shanghai");
        EXPECT_EQ(QVSecurityTool::timeText(late), "07:58");
    }
    {
        ScopedTimeZone zone("UTC");
        EXPECT_EQ(QVSecurityTool::timeText(late), "23:58");
    }
    EXPECT_EQ(QVSecurityTool::timeText(0), "");
}

} // namespace
