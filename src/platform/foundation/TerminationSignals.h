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
    // Whether one of the signals came: true from the moment it came, before the event loop hears of
    // it. Work that could keep the loop busy for long (a burst of messages) stops on it, so that the
    // loop comes to the signal at once.
    static bool requested();
};

} // namespace platform
