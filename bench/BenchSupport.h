#pragma once

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

#include "platform/net/LoopbackGuard.h"

// What the benches share: the quickest mode, the check of their answers, the median of their rounds and
// a window shown until the platform exposes it.
namespace bench {

// Whether the program was started with `--smoke`: the smallest sizes and one round, still checking the
// answers, so that the test suite keeps every bench working without timing anything. Read from the
// process's own command line because the sizes are namespace constants, set up before main runs.
inline bool smoke()
{
    static const bool on = [] {
        std::ifstream file("/proc/self/cmdline", std::ios::binary);
        const std::string line((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        for (std::size_t at = 0; at < line.size(); at += std::strlen(line.c_str() + at) + 1)
            if (std::strcmp(line.c_str() + at, "--smoke") == 0)
                return true;
        return false;
    }();
    return on;
}

// `full` when measuring, `quick` in the quickest mode.
template <typename T> T pick(T full, T quick)
{
    return smoke() ? quick : full;
}

// How many answers were wrong so far. A figure of work that gave a wrong answer measures something else
// than it says, so such a bench ends with a failure (exitCode()), in the quickest mode too.
inline int &wrongAnswers()
{
    static int count = 0;
    return count;
}

// Reports a wrong answer unless `ok`: "wrong answer: " and `format` (printf-style) on the error output.
// Answers `ok`, so that a bench may stop where going on makes no sense.
[[gnu::format(printf, 2, 3)]] inline bool check(bool ok, const char *format, ...)
{
    if (ok)
        return true;
    ++wrongAnswers();
    std::fputs("wrong answer: ", stderr);
    va_list values;
    va_start(values, format);
    std::vfprintf(stderr, format, values);
    va_end(values);
    std::fputc('\n', stderr);
    return false;
}

namespace detail {
inline QtMessageHandler &outerMessageHandler()
{
    static QtMessageHandler handler = nullptr;
    return handler;
}

inline void countGuardRefusals(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (outerMessageHandler())
        outerMessageHandler()(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if (message.startsWith(QLatin1String(platform::LoopbackGuard::kRefusal)))
        check(false, "the bench reached for a host beyond loopback");
}

// Every bench, and every program it starts (which inherits the setting), runs under the loopback guard:
// a connection beyond this machine is refused before its host is looked up, and counts as a wrong answer.
// Set before main, so that nothing a bench does comes first.
inline const bool loopbackGuarded = [] {
    qputenv(platform::LoopbackGuard::kVariable, "1");
    outerMessageHandler() = qInstallMessageHandler(countGuardRefusals);
    return true;
}();
} // namespace detail

// What main returns: 1 when an answer was wrong, else `result` (a failure the bench found itself).
inline int exitCode(int result = 0)
{
    return wrongAnswers() > 0 ? 1 : result;
}

// The middle of `values` (0 for none): one slow round from the machine does not move it.
inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Shows `window` and runs events until the platform has exposed it, so the first paint is measured.
inline void showAndExpose(QWidget &window)
{
    window.show();
    for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents();
}

} // namespace bench
