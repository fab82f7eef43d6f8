#pragma once

#include <cstdio>
#include <string>

#include "BenchSupport.h"
#include "LoadAverage.h"

// The goal lines: every figure that has a goal is printed in one format, which bench/run collects into
// its summary (bench/goal-summary reads them) and which fails the run where a goal is missed.
namespace bench {

// A figure's goal: at most `bound` (a ratio to its floor, a time), or at least `bound` with `atLeast` (a
// rate). A figure with a looser goal under load has `loadedBound`, which holds where the load average
// the bench read lies above the quiet bound; the others hold alike at any load.
struct Goal
{
    double bound = 0;
    double loadedBound = 0; // none when 0
    bool atLeast = false;
};

// Prints
//   goal | WHAT | VALUE | GOAL | load LOAD (quiet up to BOUND) | VERDICT
// where GOAL is the bound that holds at that load ("<= 2", ">= 300", "<= 1.5 under load") and VERDICT
// "met" or "missed", or "not judged" in the quickest mode, which times nothing worth judging. `load` is
// the load average read over the figure's runs, by default the one of now.
inline void printGoal(const std::string &what, double value, const Goal &goal, double load = loadAverage())
{
    const double quiet = quietLoadBound();
    const bool loaded = goal.loadedBound > 0 && load > quiet;
    const double bound = loaded ? goal.loadedBound : goal.bound;
    const bool met = goal.atLeast ? value >= bound : value <= bound;
    const char *verdict = smoke() ? "not judged" : met ? "met" : "missed";
    std::printf("goal | %s | %.2f | %s %g%s | load %.2f (quiet up to %g) | %s\n", what.c_str(), value,
                goal.atLeast ? ">=" : "<=", bound, loaded ? " under load" : "", load, quiet, verdict);
    std::fflush(stdout);
}

} // namespace bench
