#pragma once

#include <functional>

#include <QUrl>

namespace platform {

// Hands an address to the system (mail links, settings pages, web addresses). The handler is
// replaceable so that tests see what would be opened and nothing leaves the process.
class UrlOpener
{
public:
    // Returns whether the address was opened.
    using Handler = std::function<bool(const QUrl &url)>;

    static bool openUrl(const QUrl &url);
    // Installs `handler` for the whole process; an empty one goes back to the system's opener
    // (QDesktopServices), which test runs never reach.
    static void setHandler(Handler handler);
};

} // namespace platform
