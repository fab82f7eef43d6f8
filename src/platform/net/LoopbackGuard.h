#pragma once

#include <QString>

namespace platform {

// Test tooling, off in the app: a run that sets QINDRA_LOOPBACK_ONLY=1 (the tests, the benches, the
// gallery, and the programs they start, which inherit it) may reach this machine's loopback only. A
// connection to any other host is refused before its name is looked up, with a warning, which the
// tests' message handler turns into a failure and the benches count as a wrong answer.
class LoopbackGuard
{
public:
    static constexpr const char *kVariable = "QINDRA_LOOPBACK_ONLY";
    // The start of the refusal's warning, for the runners that read a child's error output.
    static constexpr const char *kRefusal = "loopback guard: refused";

    static bool isOn();
    // A loopback address (127.0.0.0/8, ::1) or the name `localhost`, which the hosts file answers.
    static bool isLoopbackHost(const QString &host);
    // True, with the warning, when the guard is on and `host` lies beyond loopback; `what` names the
    // connection in the warning ("an HTTP request").
    static bool refuses(const QString &host, const char *what);
};

} // namespace platform
