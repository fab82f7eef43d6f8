#pragma once

#include <functional>

#include <QString>
#include <QUrl>

namespace platform::ui {
class AlertView;
class WebView;
} // namespace platform::ui

// What the app's web views do with an address they do not follow themselves: web views follow only
// http and https; a phone, mail, message or app link is shown to the user in an alert, and handed to
// the system only after the user says yes.
//
// The handler it installs holds nothing of the web view or its screen, so a web view never keeps its
// host alive through it. The system hand-over goes through a replaceable opener (tests capture it).
class QVWebLinkPolicy
{
public:
    // Hands an address to the system; false when nothing could open it.
    using Opener = std::function<bool(const QUrl &url)>;

    static constexpr const char16_t *kConfirmTitle = u"是否打开此链接？";
    static constexpr const char16_t *kCancelTitle = u"取消";
    static constexpr const char16_t *kOpenTitle = u"打开";
    static constexpr const char16_t *kFailedTitle = u"无法打开此链接";
    static constexpr const char16_t *kFailedButtonTitle = u"确定";

    // Sends `webView`'s addresses of other schemes to confirmAndOpen.
    static void install(platform::ui::WebView *webView);

    // Asks "是否打开此链接？" with the address as message and the buttons "取消" and "打开"; "打开" hands
    // the address to the opener, and an address nothing could open is reported in a second alert.
    // Returns the alert (it deletes itself when it closes), or none for an address not worth asking
    // about (empty or invalid).
    static platform::ui::AlertView *confirmAndOpen(const QUrl &url);

    // The default opener is the desktop's (QDesktopServices::openUrl). An empty opener restores it.
    static void setOpener(Opener opener);
    static bool open(const QUrl &url);
};
