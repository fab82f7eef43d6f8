#pragma once

#include <initializer_list>

namespace platform {

// Turns a request to end the process (Ctrl-C in its terminal, `kill`, a closed terminal) into an
// ordinary end of the event loop, so that what runs after `exec()` — signing off, closing stores —
// still runs. The loop ends with 128 + the signal's number, the status a shell gives a process ended
// by that signal. A second signal of the same kind ends the process at once, for a shutdown that
// hangs.
class TerminationSignals
{
public:
    TerminationSignals() = delete;
    // Call once, after the application object exists.
    static bool quitEventLoopOn(std::initializer_list<int> signalNumbers);
};

} // namespace platform
