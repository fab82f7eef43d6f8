/*
 * Tests `TableUpdate`, a batch of row and section deletions, insertions and reloads, against the
 * counts before and after it. Two parameterized suites share one pattern: a case carries a
 * function that fills a fresh `TableUpdate`, and the test body then asks that update a single
 * question. The first suite asks `problem` whether the batch fits the counts, the second asks
 * `newIndexPaths` where an old row ends up. A plain test at the end covers `isEmpty` and
 * `reloads`. Deletions and reloads use old positions throughout, insertions use new ones.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IndexPathPrinter.h"
#include "platform/layout/TableUpdate.h"

using platform::layout::IndexPath;
using platform::layout::TableUpdate;

namespace {

// GoogleTest puts the returned text into the test's name, so each `name` must be unique within its
// suite and hold only letters, digits and underscores; spaces or dashes would be rejected.
template <typename Case> std::string tableUpdateCaseName(const ::testing::TestParamInfo<Case> &info)
{
    return info.param.name;
}

struct CheckCase
{
    const char *name;
    // Held as a function, not as a finished update, so that the case table stays readable and the
    // batch is built inside the test that checks it.
    std::function<void(TableUpdate &)> batch;
    std::vector<int> oldCounts;
    std::vector<int> newCounts;
    const char *problem; // empty when the batch fits
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// `CheckCase`. Without it a failure would list the raw bytes of the case.
void PrintTo(const CheckCase &c, std::ostream *out)
{
    *out << c.name;
}

class TableUpdateCheckTest : public ::testing::TestWithParam<CheckCase>
{
};

// A batch fits when every place it names exists (deletions and reloads before, insertions after) and the
// counts add up section by section, a moved section counted at its new place. A table that applied a
// batch whose counts do not add up would show rows that are not there; one that refused a good batch
// would reload and lose its scroll position and animation.
TEST_P(TableUpdateCheckTest, ChecksTheBatchAgainstTheCounts)
{
    const CheckCase &c = GetParam();
    TableUpdate update;
    c.batch(update);
    // The whole message is compared, so rewording one in `TableUpdate` means changing the table
    // below too.
    const QString problem = update.problem(c.oldCounts, c.newCounts);
    if (QString::fromUtf8(c.problem).isEmpty())
        EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    else
        EXPECT_EQ(problem, QString::fromUtf8(c.problem));
}

// The section comes first, then the row: `p10` is row 0 of section 1, not row 1 of section 0.
const IndexPath p00(0, 0), p01(0, 1), p02(0, 2), p03(0, 3), p05(0, 5), p10(1, 0);

// Some cases break two rules at once and so fix which one is reported. In `deleteMissingSection`
// the counts are off as well (2 - 1 is not 2), yet the missing section is named. In
// `insertRowBeyond` the counts do fit (3 + 1 = 4), so only the position can be at fault.
INSTANTIATE_TEST_SUITE_P(
    Batches, TableUpdateCheckTest,
    ::testing::Values(
        CheckCase{"insertRowAtTheEnd", [](TableUpdate &u) { u.insertRows({p03}); }, {3}, {4}, ""},
        CheckCase{"deleteAndInsertInOneSection",
                  [](TableUpdate &u) {
                      // Row 0 is an old position and row 2 a new one, the last of the three rows
                      // afterwards: 3 - 1 + 1 = 3.
                      u.deleteRows({p00});
                      u.insertRows({p02});
                  },
                  {3},
                  {3},
                  ""},
        CheckCase{"duplicateDeletionsCountOnce",
                  [](TableUpdate &u) {
                      // Counting the repeated path twice would expect 3 - 2 = 1 row and refuse
                      // this batch.
                      u.deleteRows({p01, p01});
                  },
                  {3},
                  {2},
                  ""},
        CheckCase{"deleteFirstSection", [](TableUpdate &u) { u.deleteSections({0}); }, {2, 3}, {3}, ""},
        CheckCase{"insertSectionAboveOthers", [](TableUpdate &u) { u.insertSections({0}); }, {2}, {5, 2}, ""},
        CheckCase{"reloadsKeepCounts",
                  [](TableUpdate &u) {
                      u.reloadRows({p01});
                      u.reloadSections({1});
                  },
                  {2, 2},
                  {2, 2},
                  ""},
        CheckCase{"insertionCountedAtTheMovedSection",
                  [](TableUpdate &u) {
                      // Old section 1 becomes section 0 and brings its 2 rows, so the insertion at
                      // new row 2 lands at its end: 2 + 1 = 3.
                      u.deleteSections({0});
                      u.insertRows({p02});
                  },
                  {2, 2},
                  {3},
                  ""},
        CheckCase{"deleteMissingSection",
                  [](TableUpdate &u) { u.deleteSections({2}); },
                  {1, 1},
                  {1, 1},
                  "section 2 to delete does not exist (there were 2)"},
        CheckCase{"reloadNegativeSection",
                  [](TableUpdate &u) { u.reloadSections({-1}); },
                  {1},
                  {1},
                  "section -1 to reload does not exist (there were 1)"},
        CheckCase{"insertSectionBeyond",
                  [](TableUpdate &u) { u.insertSections({3}); },
                  {1},
                  {1, 1},
                  "section 3 to insert is beyond the 2 sections the data source answers"},
        CheckCase{"sectionCountsDoNotAddUp",
                  [](TableUpdate &u) { u.insertSections({0}); },
                  {1},
                  {1, 1, 1},
                  "there were 1 sections, 0 deleted and 1 inserted, but the data source answers 3"},
        CheckCase{"sectionsChangedUntold",
                  [](TableUpdate &u) { u.reloadRows({p00}); },
                  {1, 1},
                  {1},
                  "there were 2 sections, 0 deleted and 0 inserted, but the data source answers 1"},
        CheckCase{"deleteMissingRow",
                  [](TableUpdate &u) { u.deleteRows({p03}); },
                  {3},
                  {2},
                  "row 3 of section 0 to delete or reload does not exist"},
        CheckCase{"reloadRowOfMissingSection",
                  [](TableUpdate &u) { u.reloadRows({p10}); },
                  {3},
                  {3},
                  "row 0 of section 1 to delete or reload does not exist"},
        CheckCase{"insertRowBeyond",
                  [](TableUpdate &u) { u.insertRows({p05}); },
                  {3},
                  {4},
                  "row 5 of section 0 to insert is beyond what the data source answers"},
        CheckCase{"insertionNamedByTheOldSection",
                  [](TableUpdate &u) {
                      // The same change as in `insertionCountedAtTheMovedSection`, but the
                      // insertion names the section by its old index. Only section 0 is left
                      // afterwards, so section 1 has no rows to insert into.
                      u.deleteSections({0});
                      u.insertRows({p10});
                  },
                  {2, 2},
                  {3},
                  "row 0 of section 1 to insert is beyond what the data source answers"},
        CheckCase{"rowCountsDoNotAddUp",
                  [](TableUpdate &u) { u.deleteRows({p00}); },
                  {3},
                  {3},
                  "section 0 had 3 rows, 1 deleted and 0 inserted, but the data source answers 3"}),
    tableUpdateCaseName<CheckCase>);

struct MoveCase
{
    const char *name;
    std::function<void(TableUpdate &)> batch;
    // The mapping is given the number of old sections but no row counts; a section index past this
    // number has no new place, as `beyondTheOldSections` shows with section 5 of 2.
    int oldSectionCount;
    IndexPath from;
    // A default `IndexPath()` stands for a row that has no place after the batch.
    IndexPath to;
};

void PrintTo(const MoveCase &c, std::ostream *out)
{
    *out << c.name;
}

class TableUpdateMoveTest : public ::testing::TestWithParam<MoveCase>
{
};

// Where a row that stays ends up, so its cell and its selection follow it: up by the deletions before it,
// down by each insertion at or above its new place, into the section's new index. A selection that
// stayed on the old index after a row above it was deleted would fail here.
TEST_P(TableUpdateMoveTest, MapsOldPlacesToNewOnes)
{
    const MoveCase &c = GetParam();
    TableUpdate update;
    c.batch(update);
    EXPECT_EQ(update.newIndexPaths(c.oldSectionCount)(c.from), c.to);
}

// Shared by three cases that look at the row above the deletion, the deleted row itself and the
// row below it.
const auto deleteRow1 = [](TableUpdate &u) { u.deleteRows({p01}); };

INSTANTIATE_TEST_SUITE_P(
    Batches, TableUpdateMoveTest,
    ::testing::Values(
        MoveCase{"rowAboveADeletionStays", deleteRow1, 1, p00, p00},
        MoveCase{"deletedRowHasNoPlace", deleteRow1, 1, p01, IndexPath()},
        MoveCase{"rowBelowADeletionMovesUp", deleteRow1, 1, p02, p01},
        MoveCase{"insertionAtTheTopPushesDown", [](TableUpdate &u) { u.insertRows({p00}); }, 1, p00, p01},
        MoveCase{"deletionAndInsertionCancel",
                 [](TableUpdate &u) {
                     // Old row 1 moves up to 0 through the deletion, then the insertion at 0
                     // pushes it back to 1.
                     u.deleteRows({p00});
                     u.insertRows({p00});
                 },
                 1, p01, p01},
        MoveCase{"twoInsertionsAtAndAbove",
                 [](TableUpdate &u) {
                     // The insertion at 1 pushes old row 1 to 2, where the second insertion meets
                     // it and pushes it to 3. Comparing both insertions with the old row alone
                     // would count just the first and give 2.
                     u.insertRows({p01, p02});
                 },
                 1, p01, IndexPath(0, 3)},
        MoveCase{"insertionBelowLeavesTheRow", [](TableUpdate &u) { u.insertRows({p02}); }, 1, p01, p01},
        MoveCase{"rowOfADeletedSection", [](TableUpdate &u) { u.deleteSections({0}); }, 2, p00, IndexPath()},
        MoveCase{"sectionBelowADeletedOneMovesUp", [](TableUpdate &u) { u.deleteSections({0}); }, 2,
                 IndexPath(1, 2), p02},
        MoveCase{"insertedSectionPushesDown", [](TableUpdate &u) { u.insertSections({0}); }, 1, p01,
                 IndexPath(1, 1)},
        MoveCase{"sectionReplacedInPlace",
                 [](TableUpdate &u) {
                     // Old section 2 moves up to 1 through the deletion and back to 2 through the
                     // insertion.
                     u.deleteSections({1});
                     u.insertSections({1});
                 },
                 3, IndexPath(2, 0), IndexPath(2, 0)},
        MoveCase{"insertionCountedInTheNewSection",
                 [](TableUpdate &u) {
                     // Old section 1 becomes section 0 first, and only then does the insertion at
                     // its row 0 push the row down to 1. Matching insertions against the old
                     // section index would miss it.
                     u.deleteSections({0});
                     u.insertRows({p00});
                 },
                 2, p10, p01},
        MoveCase{"beyondTheOldSections", [](TableUpdate &) {}, 2, IndexPath(5, 0), IndexPath()},
        MoveCase{"noPlace", [](TableUpdate &) {}, 2, IndexPath(), IndexPath()}),
    tableUpdateCaseName<MoveCase>);

// A row is reloaded by its own path or by its section; others keep their cells.
TEST(TableUpdateTest, TellsWhatIsReloaded)
{
    TableUpdate update;
    EXPECT_TRUE(update.isEmpty());
    update.reloadRows({p01});
    update.reloadSections({2});
    // Reloads change no counts, but they still make the batch count as work to do.
    EXPECT_FALSE(update.isEmpty());
    EXPECT_TRUE(update.reloads(p01));
    EXPECT_FALSE(update.reloads(p00));
    // Row 5 was never named; it is reloaded because its whole section 2 is.
    EXPECT_TRUE(update.reloads(IndexPath(2, 5)));
    EXPECT_FALSE(update.reloads(p10));
}

} // namespace
