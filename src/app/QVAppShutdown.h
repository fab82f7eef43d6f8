#pragma once

#include <memory>

class QVAppDelegate;

// The end of a run of the executable, in an order in which everything can still end cleanly: the
// delegate hears that the app terminates (the IM client signs off and closes its message store while
// the delegate still listens), the delegate goes with its window and screens, then every process-wide
// service, all while the application object and Qt's own globals (Qt SQL's connections among them)
// are still there. Left to the exit handlers, the services went after those globals: the message
// store's database was closed after Qt SQL was gone, and the process crashed on every close.
class QVAppShutdown
{
public:
    QVAppShutdown() = delete;
    // Runs the whole end; call it after the event loop returned, before the application object goes.
    static void run(std::unique_ptr<QVAppDelegate> delegate);
    // Frees the process-wide services; the next use of one makes a fresh default.
    static void releaseServices();
    // Brings every move of a view to its end while the views are all still there.
    static void finishAnimations();

private:
    // Completions may start further moves; after this many rounds the rest end with their views.
    static constexpr int kFinishRounds = 4;
};
