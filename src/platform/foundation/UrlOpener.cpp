#include "platform/foundation/UrlOpener.h"

#include <QDesktopServices>

namespace platform {

namespace {
UrlOpener::Handler &handler()
{
    static UrlOpener::Handler installed;
    return installed;
}
} // namespace

bool UrlOpener::openUrl(const QUrl &url)
{
    if (handler())
        return handler()(url);
    // Test runs never start a program of the machine.
    if (qEnvironmentVariableIsSet("QINDRA_TESTING"))
        return false;
    return url.isValid() && QDesktopServices::openUrl(url);
}

void UrlOpener::setHandler(Handler newHandler)
{
    handler() = std::move(newHandler);
}

} // namespace platform
