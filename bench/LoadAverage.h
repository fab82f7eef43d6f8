#pragma once

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>

// The machine's load while a bench runs: its figures are read beside it, as a busy machine slows every
// side of a ratio, but not always alike.
namespace bench {

inline void printLoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string line;
    std::getline(file, line);
    std::printf("load average: %s\n", line.empty() ? "unknown" : line.c_str());
}

// The load average over the last minute; negative when it cannot be read.
inline double loadAverage()
{
    std::ifstream file("/proc/loadavg");
    double value = -1;
    if (!(file >> value))
        return -1;
    return value;
}

// The highest load average at which the machine counts as quiet: half its processors busy, so that a
// bench's own threads still find an idle one.
inline double quietLoadBound()
{
    return std::max(1.0, std::thread::hardware_concurrency() / 2.0);
}

} // namespace bench
