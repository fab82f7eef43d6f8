/*
 * Stands between a web view and the system for addresses the view passes out. install() routes
 * them to confirmAndOpen(), whose alert calls open() on a yes, and open() picks the installed
 * opener or the desktop's. The alert's callback carries its own copy of the address, so nothing
 * depends on the web view by the time the user answers.
 */
#include "widgets/QVWebLinkPolicy.h"

#include <QDesktopServices>
#include <QLoggingCategory>

#include "platform/ui/AlertView.h"
#include "platform/ui/WebView.h"

using platform::ui::AlertView;

namespace {
Q_LOGGING_CATEGORY(lcLinkPolicy, "widgets.weblinks", QtWarningMsg)

QVWebLinkPolicy::Opener &openerSlot()
{
    // Shared by the whole process; while it is empty, open() uses the desktop.
    static QVWebLinkPolicy::Opener opener;
    return opener;
}
} // namespace

void QVWebLinkPolicy::install(platform::ui::WebView *webView)
{
    if (!webView)
        return;
    webView->setExternalUrlHandler([](const QUrl &url) { confirmAndOpen(url); });
}

AlertView *QVWebLinkPolicy::confirmAndOpen(const QUrl &url)
{
    if (url.isEmpty() || !url.isValid()) {
        qCDebug(lcLinkPolicy, "not asking about an invalid address");
        return nullptr;
    }
    AlertView *alert = AlertView::create(QString::fromUtf16(kConfirmTitle), url.toDisplayString(), nullptr,
                                         QString::fromUtf16(kCancelTitle), {QString::fromUtf16(kOpenTitle)});
    // The alert is asked for the index, so the comparison below does not rely on where the cancel
    // button is counted.
    const int openIndex = alert->firstOtherButtonIndex();
    alert->setCallback([url, openIndex](int index) {
        if (index != openIndex)
            return;
        if (open(url))
            return;
        // Just the scheme is logged, which keeps the number or mail address in the link out of the
        // log.
        qCDebug(lcLinkPolicy, "nothing opened a %s address", qPrintable(url.scheme()));
        AlertView *failed = AlertView::create(QString::fromUtf16(kFailedTitle), url.toDisplayString(),
                                              nullptr, QString::fromUtf16(kFailedButtonTitle));
        failed->show();
    });
    alert->show();
    return alert;
}

void QVWebLinkPolicy::setOpener(Opener opener)
{
    openerSlot() = std::move(opener);
}

bool QVWebLinkPolicy::open(const QUrl &url)
{
    if (const Opener &opener = openerSlot())
        return opener(url);
    return QDesktopServices::openUrl(url);
}
