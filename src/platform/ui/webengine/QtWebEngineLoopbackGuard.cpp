/*
 * Gives a web engine profile an interceptor that blocks the network requests whose host
 * LoopbackGuard refuses.
 */
#include "platform/ui/webengine/QtWebEngineLoopbackGuard.h"

#include <QVariant>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>

#include "platform/net/LoopbackGuard.h"

namespace platform::ui {

namespace {
class LoopbackRequestInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        // Pages' own content (data:, blob:, about:) never leaves the process.
        const QUrl url = info.requestUrl();
        const QString scheme = url.scheme();
        const bool network = scheme == u"http" || scheme == u"https" || scheme == u"ws" || scheme == u"wss";
        if (network && LoopbackGuard::refuses(url.host(), "a web page's request"))
            info.block(true);
    }
};
} // namespace

void guardWebEngineProfile(QWebEngineProfile *profile)
{
    static constexpr const char *kGuarded = "qindraLoopbackGuarded";
    // The mark lives on the profile itself, so a repeated call stops here instead of installing a
    // second interceptor. With the guard off no mark is set, and a later call can still install
    // one.
    if (!profile || !LoopbackGuard::isOn() || profile->property(kGuarded).toBool())
        return;
    profile->setProperty(kGuarded, true);
    // The profile does not take ownership of an interceptor set on it; being its QObject parent is
    // what deletes it.
    profile->setUrlRequestInterceptor(new LoopbackRequestInterceptor(profile));
}

} // namespace platform::ui
