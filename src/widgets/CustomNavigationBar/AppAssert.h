#pragma once

#include <functional>

#include <QString>

// Guards against programming errors (a bar used before its screen's view loaded, a tab index out of
// range). A failed guard never stops the app: it writes the failure to the log as a warning and hands its
// description to the installed handler, so tests can observe it; the guarded code then returns without
// doing anything.
class AppAssert
{
public:
    using Handler = std::function<void(const QString &description)>;

    // The marker line of a failed guard of the bar code, framed by console colour codes.
    static QString stopLine();
    // The description of a failed guard in `method` ("-[CustomViewController setNaviBarTitle:]").
    static QString stopDescription(const QString &method);

    // Writes stopLine() and fails with stopDescription(method).
    static void stop(const QString &method);
    // Fails with the description as given.
    static void fail(const QString &description);

    // The handler that hears every failure after it is logged; an empty one removes it.
    static void setHandler(Handler handler);
};
