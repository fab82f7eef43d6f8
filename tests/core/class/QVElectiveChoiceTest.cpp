#include <gtest/gtest.h>

#include "core/QVUserTool.h"
#include "core/class/QVElectiveChoice.h"
#include "support/CasePrinters.h"

namespace {

using scenario_cases::PrintTo;
using Tick = QVElectiveChoice::Tick;

QVariantMap elective(const QVariant &id, const QVariant &count, const QVariant &capacity, bool chosen = false)
{
    return {{"id", id},
            {"name", QStringLiteral("课程%1").arg(id.toString())},
            {"choosedCount", count},
            {"num", capacity},
            {"choosed", chosen}};
}

struct TickCase
{
    const char *scenario;
    QVariantList courses;
    QList<int> taps;
    QList<Tick> results;
    QVariantList ticked; // in tick order
};

class ElectiveTickTest : public ::testing::TestWithParam<TickCase>
{
};

// A course below its capacity ticks and unticks freely; one whose count has reached its capacity
// stays as it is, ticked or not; the ticks keep the order they were made in, after the server's own.
TEST_P(ElectiveTickTest, TapsFollowTheCapacityAndKeepTheirOrder)
{
    const TickCase &c = GetParam();
    QVElectiveChoice choice;
    ASSERT_TRUE(choice.deal(c.courses));
    QList<Tick> results;
    for (const int row : c.taps)
        results << choice.toggle(row);
    EXPECT_EQ(results, c.results);
    EXPECT_EQ(choice.tickedIds(), c.ticked);
    for (int row = 0; row < c.courses.size(); ++row)
        EXPECT_EQ(choice.isTicked(row), c.ticked.contains(c.courses.at(row).toMap().value("id"))) << row;
    // The shown counts are the server's until the next load.
    EXPECT_EQ(choice.courses(), c.courses);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, ElectiveTickTest,
    ::testing::Values(
        TickCase{"one place left: ticks and unticks any number of times",
                 {elective(1, 29, 30)},
                 {0, 0, 0},
                 {Tick::Changed, Tick::Changed, Tick::Changed},
                 {1}},
        TickCase{"full: cannot be ticked", {elective(1, 30, 30)}, {0}, {Tick::Full}, {}},
        TickCase{"full and chosen: cannot be unticked",
                 {elective(1, 30, 30, true)},
                 {0, 0},
                 {Tick::Full, Tick::Full},
                 {1}},
        TickCase{"over capacity counts as full", {elective(1, 31, 30)}, {0}, {Tick::Full}, {}},
        TickCase{
            "counts sent as text compare as numbers", {elective(1, "9", "10")}, {0}, {Tick::Changed}, {1}},
        TickCase{"three ticks keep the tap order",
                 {elective(1, 0, 5), elective(2, 0, 5), elective(3, 0, 5)},
                 {2, 0, 1},
                 {Tick::Changed, Tick::Changed, Tick::Changed},
                 {3, 1, 2}},
        TickCase{"an untick in the middle keeps the others' order",
                 {elective(1, 0, 5), elective(2, 0, 5), elective(3, 0, 5)},
                 {0, 1, 2, 1},
                 {Tick::Changed, Tick::Changed, Tick::Changed, Tick::Changed},
                 {1, 3}},
        TickCase{"the server's choices come first",
                 {elective(1, 0, 5), elective(2, 1, 5, true)},
                 {0},
                 {Tick::Changed},
                 {2, 1}},
        TickCase{"an id sent as text unticks the same course",
                 {elective("7", 1, 5, true)},
                 {0},
                 {Tick::Changed},
                 {}},
        TickCase{
            "a row outside the list", {elective(1, 0, 5)}, {1, -1}, {Tick::NoCourse, Tick::NoCourse}, {}}));

// A load replaces the courses and drops unsaved ticks for the server's; an answer that is no list
// changes nothing, ticks included.
TEST(ElectiveChoiceTest, LoadReplacesTicksAndIgnoresWrongAnswers)
{
    QVElectiveChoice choice;
    const QVariantList courses{elective(1, 0, 5, true), elective(2, 0, 5), elective(3, 0, 5)};
    ASSERT_TRUE(choice.deal(courses));
    choice.toggle(2);
    choice.toggle(0);
    EXPECT_EQ(choice.tickedIds(), (QVariantList{3}));
    EXPECT_FALSE(choice.deal(QVariantMap{{"success", false}}));
    EXPECT_FALSE(choice.deal(QStringLiteral("[]")));
    EXPECT_EQ(choice.tickedIds(), (QVariantList{3}));
    EXPECT_EQ(choice.courses().size(), 3);
    ASSERT_TRUE(choice.deal(courses));
    EXPECT_EQ(choice.tickedIds(), (QVariantList{1}));
    ASSERT_TRUE(choice.deal(QVariantList{}));
    EXPECT_TRUE(choice.tickedIds().isEmpty());
}

// The submission sends the pupil and one "electiveId" per tick in tick order; with nothing ticked only
// the pupil goes, which clears the pupil's electives.
TEST(ElectiveChoiceTest, SubmissionCarriesTheTicksInOrder)
{
    QVElectiveChoice choice;
    choice.deal(QVariantList{elective(8202, 0, 5), elective(8203, 0, 5), elective(8205, 0, 5)});
    EXPECT_EQ(QVElectiveChoice::submitParameters(4001), (QVariantMap{{"studentId", 4001}}));
    EXPECT_TRUE(choice.submitArrayParameters().isEmpty());
    choice.toggle(2);
    choice.toggle(0);
    EXPECT_EQ(choice.submitArrayParameters(), (QVariantMap{{"electiveId", QVariantList{8205, 8202}}}));
}

struct ListRequestCase
{
    const char *scenario;
    int userType;
    QString path;
    QVariantMap parameters;
};

class ElectiveListRequestTest : public ::testing::TestWithParam<ListRequestCase>
{
};

// A teacher asks for the electives she gives by her own id, everybody else for the current pupil's;
// both are cached under the pupil's id (0 for a teacher).
TEST_P(ElectiveListRequestTest, AsksByUserType)
{
    const ListRequestCase &c = GetParam();
    EXPECT_EQ(QVElectiveChoice::listPath(c.userType), c.path);
    EXPECT_EQ(QVElectiveChoice::listParameters(c.userType, c.userType == 0 ? 0 : 4001, 2001), c.parameters);
}

INSTANTIATE_TEST_SUITE_P(UserTypes, ElectiveListRequestTest,
                         ::testing::Values(ListRequestCase{"teacher",
                                                           QVUserTool::kUserTypeTeacher,
                                                           "rest/elective/teacher",
                                                           {{"teacherId", 2001}, {"page", 0}, {"rows", 100}}},
                                           ListRequestCase{
                                               "parent",
                                               QVUserTool::kUserTypeParent,
                                               "rest/elective",
                                               {{"studentId", 4001}, {"page", 0}, {"rows", 100}}}));

} // namespace
