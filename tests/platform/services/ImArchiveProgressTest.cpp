#include <gtest/gtest.h>

#include "platform/services/ImArchiveProgress.h"
#include "support/ArchiveProgressPrinter.h"

using platform::ImArchiveProgress;
using Ending = ImArchiveProgress::Ending;

namespace {

// One read of the archive, or one entry that came live.
struct ProgressStep
{
    enum Kind { Newest, Gap, Live } kind;
    QString newest; // a read from the newest entry: that entry; live: the entry
    QString oldest;
    int found = 0;
    Ending ending = Ending::Bound;
};

ProgressStep newest(const QString &entry, const QString &oldest, int found, Ending ending)
{
    return {ProgressStep::Newest, entry, oldest, found, ending};
}

ProgressStep gap(const QString &oldest, int found, Ending ending)
{
    return {ProgressStep::Gap, QString(), oldest, found, ending};
}

ProgressStep live(const QString &entry)
{
    return {ProgressStep::Live, entry, QString(), 0, Ending::Bound};
}

struct ProgressCase
{
    const char *name;
    ImArchiveProgress before;
    QList<ProgressStep> steps;
    ImArchiveProgress after;
};

void PrintTo(const ProgressCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImArchiveProgressTest : public ::testing::TestWithParam<ProgressCase>
{
};

// How far an archive has been read after reads that end at their bound, at what was read before or at
// the archive's start, and after entries that came live. Would catch a read stopped at its bound
// taken for one that reached the start (the position jumping over what was not read), gaps closed in
// the wrong order or never merged, and a live entry moving the position above a gap.
TEST_P(ImArchiveProgressTest, FollowsTheReads)
{
    const ProgressCase &c = GetParam();
    ImArchiveProgress progress = c.before;
    for (const ProgressStep &step : c.steps) {
        switch (step.kind) {
        case ProgressStep::Newest:
            progress.readNewest(step.newest, step.oldest, step.found, step.ending);
            break;
        case ProgressStep::Gap:
            progress.readGap(step.oldest, step.found, step.ending);
            break;
        case ProgressStep::Live:
            progress.seenLive(step.newest);
            break;
        }
    }
    EXPECT_EQ(progress, c.after);
}

const QList<ProgressCase> &progressCases()
{
    static const QList<ProgressCase> cases{
        {"ANewStoreStoppedAtItsBoundHasNoPositionYet",
         {},
         {newest("n1", "b1", 0, Ending::Bound)},
         {"", {{"n1", "b1", 0}}}},
        {"AStoreStoppedAtItsBoundKeepsItsPosition",
         {"p", {}},
         {newest("n1", "b1", 2, Ending::Bound)},
         {"p", {{"n1", "b1", 2}}}},
        {"GapStepsGoOnDownToThePosition",
         {"p", {}},
         {newest("n1", "b1", 0, Ending::Bound), gap("b2", 1, Ending::Bound), gap("b3", 5, Ending::Known)},
         {"n1", {}}},
        {"ANewReadJoinsTheNewestSpanFromAbove",
         {"p", {{"n1", "b1", 1}}},
         {newest("n2", "x", 3, Ending::Known)},
         {"p", {{"n2", "b1", 4}}}},
        {"BoundedReadsStackAndTheirGapsCloseFromTheNewest",
         {"p", {{"n1", "b1", 1}}},
         {newest("n2", "b2", 0, Ending::Bound), gap("x", 2, Ending::Known)},
         {"p", {{"n2", "b1", 3}}}},
        {"TheLastGapClosedMovesThePositionToTheNewest",
         {"p", {{"n2", "b2", 0}, {"n1", "b1", 1}}},
         {gap("x", 0, Ending::Known), gap("y", 0, Ending::Known)},
         {"n2", {}}},
        {"TheArchiveStartClosesEveryGap",
         {"p", {{"n2", "b2", 0}, {"n1", "b1", 1}}},
         {gap("", 0, Ending::Start)},
         {"n2", {}}},
        {"ANewReadThatReachesTheStartLeavesNoGap",
         {"p", {{"n1", "b1", 1}}},
         {newest("n2", "", 0, Ending::Start)},
         {"n2", {}}},
        {"AnEmptyArchiveLeavesNothingToRead",
         {"p", {{"n1", "b1", 1}}},
         {newest("", "", 0, Ending::Start)},
         {"p", {}}},
        {"ALiveEntryMovesThePositionWithoutAGap", {"p", {}}, {live("l1")}, {"l1", {}}},
        {"ALiveEntryAboveAGapMovesTheNewestSpanOnly",
         {"p", {{"n1", "b1", 1}}},
         {live("l1"), gap("", 0, Ending::Known)},
         {"l1", {}}},
    };
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Reads, ImArchiveProgressTest, ::testing::ValuesIn(progressCases()),
                         [](const auto &info) { return std::string(info.param.name); });

// Where the next reads begin and end: a read from the newest entry stops at the newest entry read
// before; a gap's read begins below the newest span and stops at the next one, or at the position.
TEST(ImArchiveProgressBoundsTest, NameWhereTheReadsBeginAndStop)
{
    const ImArchiveProgress twoSpans{"p", {{"n2", "b2", 3}, {"n1", "b1", 4}}};
    EXPECT_EQ(twoSpans.newestRead(), "n2");
    EXPECT_EQ(twoSpans.gapStart(), "b2");
    EXPECT_EQ(twoSpans.gapEnd(), "n1");
    EXPECT_EQ(twoSpans.found(), 7);
    const ImArchiveProgress oneSpan{"p", {{"n1", "b1", 4}}};
    EXPECT_EQ(oneSpan.gapEnd(), "p");
    const ImArchiveProgress none{"p", {}};
    EXPECT_EQ(none.newestRead(), "p");
    EXPECT_FALSE(none.hasGap());
}

} // namespace
