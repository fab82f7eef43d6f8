#pragma once

#include <cstdio>
#include <fstream>
#include <string>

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

} // namespace bench
