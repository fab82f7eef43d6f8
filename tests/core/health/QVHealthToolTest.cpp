// The health records' rules: ages, the standard row of an age, which record is rated and how, the
// growth graphs' month axis and series, and the add form's checks.
#include <gtest/gtest.h>

#include "core/health/QVHealthTool.h"
#include "support/AppHomeFixture.h"

namespace {

QVariantMap record(const QString &date, const QVariant &height, const QVariant &weight, int id = 0)
{
    return {{"id", id}, {"date", date}, {"height", height}, {"weight", weight}};
}

QVariantMap row(int month, double height, double heightUpper, double heightLower, double weight = 20,
                double weightUpper = 30, double weightLower = 15)
{
    return {{"month", month},
            {"height", height},
            {"heightP3sd", heightUpper},
            {"heightS3sd", heightLower},
            {"weight", weight},
            {"weightP3sd", weightUpper},
            {"weightS3sd", weightLower}};
}

QDateTime at(const QString &text)
{
    return QDateTime::fromString(text, "yyyy-MM-dd HH:mm");
}

struct AgeCase
{
    const char *scenario;
    QString from;
    QString to;
    qint64 months;
    qint64 years;
};

class QVHealthAgeTest : public ::testing::TestWithParam<AgeCase>
{
};

// Months count by year and month only (a child born on 31 January is a month old on 1 February);
// years are whole days over 365, rounded up, and -1 before the birthday.
TEST_P(QVHealthAgeTest, MonthsAndYears)
{
    const AgeCase &c = GetParam();
    EXPECT_EQ(QVHealthTool::monthNumberFromDate(c.from, c.to), c.months);
    EXPECT_EQ(QVHealthTool::dayNumberFromDate(c.from, c.to), c.years);
}

INSTANTIATE_TEST_SUITE_P(Ages, QVHealthAgeTest,
                         ::testing::Values(AgeCase{"sameDay", "2019-05-12", "2019-05-12", 0, 0},
                                           AgeCase{"endOfJanuaryToFebruary", "2010-01-31", "2010-02-01", 1,
                                                   1},
                                           AgeCase{"acrossYears", "2019-05-12", "2026-03-10", 82, 7},
                                           AgeCase{"exactlyOneYear", "2018-03-01", "2019-03-01", 12, 1},
                                           AgeCase{"oneYearAndADay", "2019-03-01", "2020-03-01", 12, 2},
                                           AgeCase{"beforeBirth", "2019-05-12", "2019-03-01", -2, -1},
                                           AgeCase{"shortBirthday", "2019-05", "2026-03-10", 0, -1}),
                         [](const auto &info) { return std::string(info.param.scenario); });

struct RowCase
{
    const char *scenario;
    QList<int> months; // rows of the table, in list order
    qint64 age;
    int expected; // the found row's month; -1 for none
};

class QVHealthNearestRowTest : public ::testing::TestWithParam<RowCase>
{
};

// The row of an age is that month's or the next later month's, looked for up to month 360 and no
// further; a search that stopped early, ran on forever or took an earlier month fails here.
TEST_P(QVHealthNearestRowTest, NextLaterMonthUpTo360)
{
    const RowCase &c = GetParam();
    QVariantList standards;
    for (int month : c.months)
        standards << row(month, month, month + 1, month - 1);
    const QVariantMap found = QVHealthTool::nearlyStandardRow(standards, c.age);
    if (c.expected < 0)
        EXPECT_TRUE(found.isEmpty()) << found.value("month").toInt();
    else
        EXPECT_EQ(found.value("month").toInt(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, QVHealthNearestRowTest,
    ::testing::Values(RowCase{"exact", {10, 11, 12}, 11, 11}, RowCase{"gapTakesNextLater", {10, 14}, 11, 14},
                      RowCase{"neverEarlier", {10}, 11, -1}, RowCase{"lastTriedIs360", {360}, 200, 360},
                      RowCase{"beyond360NotTried", {361}, 200, -1},
                      RowCase{"ageAbove360OnlyItself", {400, 401}, 400, 400},
                      RowCase{"ageAbove360NoNext", {401}, 400, -1},
                      RowCase{"negativeAgeSearchesUp", {0, 1}, -3, 0}, RowCase{"emptyTable", {}, 5, -1},
                      RowCase{"firstOfDuplicates", {20, 20}, 20, 20}),
    [](const auto &info) { return std::string(info.param.scenario); });

struct LatestCase
{
    const char *scenario;
    QVariantList records;
    int expectedId; // 0: none
};

class QVHealthLatestTest : public ::testing::TestWithParam<LatestCase>
{
};

// The rated record is the one with the greatest date not after today, whatever the server's order;
// a date of today counts, one in the future or one that is no day never does, and on equal dates the
// first in the list stays. Rating the first record in list order fails the older-first case.
TEST_P(QVHealthLatestTest, GreatestDateNotAfterToday)
{
    const LatestCase &c = GetParam();
    const std::optional<QVariantMap> latest = QVHealthTool::latestRecord(c.records, at("2026-03-15 10:00"));
    if (c.expectedId == 0) {
        EXPECT_FALSE(latest.has_value());
        return;
    }
    ASSERT_TRUE(latest.has_value());
    EXPECT_EQ(latest->value("id").toInt(), c.expectedId);
}

INSTANTIATE_TEST_SUITE_P(
    Latest, QVHealthLatestTest,
    ::testing::Values(
        LatestCase{"olderListedFirst",
                   {record("2024-01-15", 106, 19, 1), record("2026-03-10", 130, 24, 2),
                    record("2025-03-11", 119, 18, 3)},
                   2},
        LatestCase{"futureSkipped", {record("2026-03-16", 1, 1, 1), record("2026-03-01", 1, 1, 2)}, 2},
        LatestCase{"todayCounts", {record("2026-03-14", 1, 1, 1), record("2026-03-15", 1, 1, 2)}, 2},
        LatestCase{"equalDatesFirstStays", {record("2026-03-01", 1, 1, 1), record("2026-03-01", 1, 1, 2)}, 1},
        LatestCase{"notADaySkipped", {record("2026-13-01", 1, 1, 1), record("2025-01-01", 1, 1, 2)}, 2},
        LatestCase{"allInTheFuture", {record("2027-01-01", 1, 1, 1)}, 0}, LatestCase{"noRecords", {}, 0}),
    [](const auto &info) { return std::string(info.param.scenario); });

struct RatingCase
{
    const char *scenario;
    QVariant height;
    QVariant weight;
    QString summary;
};

class QVHealthRatingTest : public ::testing::TestWithParam<RatingCase>
{
};

// Against the limits 100..140 cm and 15..30 kg: a value equal to a limit is normal, beyond it high or
// low; values print as the server sent them (numbers or text).
TEST_P(QVHealthRatingTest, WordsAgainstTheLimits)
{
    const RatingCase &c = GetParam();
    EXPECT_EQ(QVHealthTool::summaryLine(record("2026-03-10", c.height, c.weight), row(82, 120, 140, 100)),
              c.summary);
}

INSTANTIATE_TEST_SUITE_P(
    Ratings, QVHealthRatingTest,
    ::testing::Values(RatingCase{"onTheUpperLimits", 140, 30, "30KG   |   140CM   |   身高正常,体重正常"},
                      RatingCase{"onTheLowerLimits", 100, 15, "15KG   |   100CM   |   身高正常,体重正常"},
                      RatingCase{"aboveBoth", 140.1, 30.5, "30.5KG   |   140.1CM   |   身高偏高,体重偏胖"},
                      RatingCase{"belowBoth", 99.9, 14.9, "14.9KG   |   99.9CM   |   身高偏低,体重偏瘦"},
                      RatingCase{"numericText", "150", "20", "20KG   |   150CM   |   身高偏高,体重正常"}),
    [](const auto &info) { return std::string(info.param.scenario); });

// Without a standard row the line keeps the values and separators and no words.
TEST(QVHealthRatingWithoutRow, OnlyTheValues)
{
    EXPECT_EQ(QVHealthTool::summaryLine(record("2026-03-10", 120, 22), {}), "22KG   |   120CM   |   ");
}

struct AxisCase
{
    const char *scenario;
    QString birthday;
    QString now;
    QString first;
    QString last;
    int count;
};

class QVHealthMonthAxisTest : public ::testing::TestWithParam<AxisCase>
{
};

// The axis runs from the third-birthday month to the eighteenth-birthday month or to the month 30 days
// after now, whichever is first, both included; it always holds the first month.
TEST_P(QVHealthMonthAxisTest, FromThirdBirthdayToTheEarlierEnd)
{
    const AxisCase &c = GetParam();
    const std::optional<QVHealthTool::MonthAxis> axis = QVHealthTool::monthAxis(c.birthday, at(c.now));
    ASSERT_TRUE(axis.has_value());
    ASSERT_EQ(axis->keys.size(), c.count);
    EXPECT_EQ(axis->keys.first(), c.first);
    EXPECT_EQ(axis->keys.last(), c.last);
}

INSTANTIATE_TEST_SUITE_P(
    Axes, QVHealthMonthAxisTest,
    ::testing::Values(
        AxisCase{"endsAtEighteenthBirthday", "2000-03-05", "2026-03-15 10:00", "2003-03", "2018-03", 181},
        AxisCase{"endsThirtyDaysAfterNow", "2019-05-12", "2026-03-15 10:00", "2022-05", "2026-04", 48},
        AxisCase{"limitAcrossYearEnd", "2020-01-20", "2025-12-10 10:00", "2023-01", "2026-01", 37},
        AxisCase{"thirdBirthdayAheadOneMonth", "2024-01-01", "2026-03-15 10:00", "2027-01", "2027-01", 1},
        AxisCase{"decemberBirthday", "2015-12-31", "2026-03-15 10:00", "2018-12", "2026-04", 89}),
    [](const auto &info) { return std::string(info.param.scenario); });

// Every sixth month is labelled with the age ("3", "3.5", "4"), the months between with nothing, and a
// birthday shorter than a day gives no axis.
TEST(QVHealthMonthAxisLabels, HalfYearsLabelled)
{
    const std::optional<QVHealthTool::MonthAxis> axis =
        QVHealthTool::monthAxis("2010-03-20", at("2030-01-01 10:00"));
    ASSERT_TRUE(axis.has_value());
    EXPECT_EQ(axis->labels.value("2013-03"), "3");
    EXPECT_EQ(axis->labels.value("2013-09"), "3.5");
    EXPECT_EQ(axis->labels.value("2014-03"), "4");
    EXPECT_EQ(axis->labels.value("2027-09"), "17.5");
    EXPECT_FALSE(axis->labels.contains("2013-04"));
    EXPECT_EQ(axis->labels.size(), 31);
    EXPECT_FALSE(QVHealthTool::monthAxis("2010-03", at("2026-03-15 10:00")).has_value());
}

// A month's value is its record with the greatest day (the first on equal days); dates that are not
// exactly ten characters or carry day 0 never count.
TEST(QVHealthMonthValue, GreatestDayOfTheMonth)
{
    const QVariantList records{record("2024-03-05", 1, 1, 1), record("2024-03-20", 2, 2, 2),
                               record("2024-03-20", 3, 3, 3), record("2024-03-31 08:00", 4, 4, 4),
                               record("2024-04-00", 5, 5, 5), record("2024-02-28", 6, 6, 6)};
    EXPECT_EQ(QVHealthTool::monthLastRecord(records, "2024-03").value("id").toInt(), 2);
    EXPECT_TRUE(QVHealthTool::monthLastRecord(records, "2024-04").isEmpty());
    EXPECT_TRUE(QVHealthTool::monthLastRecord(records, "2024-05").isEmpty());
}

class QVHealthSeriesTest : public support::AppHomeFixture
{
protected:
    // A boy born 2020-01-10: the axis starts 2023-01; standards for the months 36 to 44 except 40.
    const QString birthday = "2020-01-10";
    QVariantList standards()
    {
        QVariantList rows;
        for (int month = 36; month <= 44; ++month)
            if (month != 40)
                rows << row(month, 95 + month - 36, 110 + month - 36, 80 + month - 36);
        return rows;
    }
};

// The kept months run from the first to the last month with a record; a month without one gets -1 and
// an empty point text while its standard values are still drawn; an inner month without a standard row
// gets -1 while the first and last months fall back to the next later row; "max" is the largest value
// or upper limit, never the lower one.
TEST_F(QVHealthSeriesTest, KeptRangeWithGaps)
{
    const QVariantList records{record("2023-03-20", 97.5, 14.2), record("2023-06-02", 99, 15),
                               record("2023-05-30", "100.5", 15.5), record("2023-06-28", 101, 16)};
    const QVariantMap series = QVHealthTool::graphSeries(QVHealthTool::kHeightKind, records, standards(),
                                                         birthday, at("2026-03-15 10:00"));
    const QVariantList x = series.value("x").toList();
    ASSERT_EQ(x.size(), 4); // 2023-03 .. 2023-06
    EXPECT_EQ(x.at(0).toMap().value("1"), "");
    EXPECT_EQ(series.value("y").toList().at(0).toMap().value("1").toDouble(), 97.5);
    EXPECT_EQ(series.value("y").toList().at(1).toMap().value("2").toInt(), -1); // April: no record
    EXPECT_EQ(series.value("pointData").toList().at(1).toString(), "");
    EXPECT_EQ(series.value("y").toList().at(2).toMap().value("3"), "100.5"); // May, as sent
    EXPECT_EQ(series.value("pointData").toList().at(2).toString(), "2023-05 100.5cm");
    EXPECT_EQ(series.value("y").toList().at(3).toMap().value("4").toDouble(), 101); // the later June day
    // Months 38, 39, 40, 41: 40 (May) has no row and, being inner, gets -1.
    EXPECT_EQ(series.value("uSY").toList().at(0).toMap().value("1"), "112.0");
    EXPECT_EQ(series.value("lSY").toList().at(1).toMap().value("2"), "83.0");
    EXPECT_EQ(series.value("uSY").toList().at(2).toMap().value("3").toInt(), -1);
    EXPECT_EQ(series.value("uSPointData").toList().at(2).toString(), "2023-05 -1cm");
    EXPECT_FLOAT_EQ(series.value("max").toFloat(), 115.0f); // June's upper limit
    EXPECT_EQ(series.value("suffix"), "cm");

    const QVariantMap weight =
        QVHealthTool::graphSeries(2, records, standards(), birthday, at("2026-03-15 10:00"));
    EXPECT_EQ(weight.value("suffix"), "kg");
    EXPECT_EQ(weight.value("uSY").toList().at(0).toMap().value("1"), "30.0");
    EXPECT_FLOAT_EQ(weight.value("max").toFloat(), 30.0f);
}

// The first and last kept months take the next later row when their own month has none.
TEST_F(QVHealthSeriesTest, EndMonthsFallBackToTheNextRow)
{
    QVariantList rows = standards();
    rows.removeAt(0); // month 36 gone: January 2023 falls back to 37
    const QVariantMap series = QVHealthTool::graphSeries(
        QVHealthTool::kHeightKind, {record("2023-01-25", 96, 14)}, rows, birthday, at("2026-03-15 10:00"));
    ASSERT_EQ(series.value("x").toList().size(), 1);
    EXPECT_EQ(series.value("x").toList().at(0).toMap().value("1"), "3");
    EXPECT_EQ(series.value("uSY").toList().at(0).toMap().value("1"), "111.0");
}

// Without a record on the axis the series is the first axis month alone, -1 with an empty point, and
// "max" that month's upper limit; with neither it is 0.
TEST_F(QVHealthSeriesTest, NoRecordOnTheAxis)
{
    const QVariantList early{record("2021-05-05", 80, 10)}; // before the third birthday
    const QVariantMap series = QVHealthTool::graphSeries(QVHealthTool::kHeightKind, early, standards(),
                                                         birthday, at("2026-03-15 10:00"));
    ASSERT_EQ(series.value("y").toList().size(), 1);
    EXPECT_EQ(series.value("y").toList().at(0).toMap().value("1").toInt(), -1);
    EXPECT_FLOAT_EQ(series.value("max").toFloat(), 110.0f);
    EXPECT_FLOAT_EQ(
        QVHealthTool::graphSeries(1, early, {}, birthday, at("2026-03-15 10:00")).value("max").toFloat(),
        0.0f);
    EXPECT_TRUE(QVHealthTool::graphSeries(1, early, standards(), "2020", at("2026-03-15 10:00"))
                    .value("x")
                    .toList()
                    .isEmpty());
}

struct FormCase
{
    const char *scenario;
    QString date;
    QString height;
    QString weight;
    int secondsAfterNow;
    QString refusal; // empty: accepted
};

class QVHealthAddFormTest : public ::testing::TestWithParam<FormCase>
{
};

// The form's checks run in order: the date, the height, the weight, then a date later than now.
TEST_P(QVHealthAddFormTest, ChecksInOrder)
{
    const FormCase &c = GetParam();
    const QDateTime now = at("2026-03-15 10:00");
    const std::optional<QString> refusal =
        QVHealthTool::addFormRefusal(c.date, c.height, c.weight, now.addSecs(c.secondsAfterNow), now);
    EXPECT_EQ(refusal.value_or(QString()), c.refusal);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, QVHealthAddFormTest,
    ::testing::Values(FormCase{"complete", "2026-03-15", "120", "22", 0, ""},
                      FormCase{"noDateFirst", "", "", "", 0, "请选择日期"},
                      FormCase{"noHeight", "2026-03-15", "", "", 0, "请输入身高"},
                      FormCase{"noWeight", "2026-03-15", "120", "", 0, "请选择体重"},
                      FormCase{"future", "2026-03-16", "120", "22", 86400, "不能选择今后的日期"},
                      FormCase{"emptyBeatsFuture", "2026-03-16", "", "22", 86400, "请输入身高"}),
    [](const auto &info) { return std::string(info.param.scenario); });

// Typing more than 300 turns the text into "300"; 300 and its decimals stay as typed.
TEST(QVHealthMeasureLimit, CutAbove300)
{
    EXPECT_EQ(QVHealthTool::limitedMeasureText("350"), "300");
    EXPECT_EQ(QVHealthTool::limitedMeasureText("301"), "300");
    EXPECT_EQ(QVHealthTool::limitedMeasureText("300.5"), "300.5");
    EXPECT_EQ(QVHealthTool::limitedMeasureText("35"), "35");
    EXPECT_EQ(QVHealthTool::limitedMeasureText(""), "");
}

} // namespace
