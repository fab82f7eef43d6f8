#pragma once

#include <functional>

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

namespace platform::ui {
class View;
}

// The session store's utilities that make views: separator lines, the clear header view, the
// last-page table footer, and dialing. They sit beside the widgets so that QVUserTool itself stays
// free of them; callers spell them QVUserToolView:: where the rest reads QVUserTool::.
//
// Every view is returned without a parent: the caller adds it to a view, which owns it from then on.
class QVUserToolView
{
public:
    QVUserToolView() = delete;

    // What the user is told when nothing on the machine can dial.
    static constexpr const char *kCannotCallText = "设备不支持拨打电话";

    // Hands the "tel:" address of callPhone to the desktop (or to a test).
    using Dialer = std::function<void(const QUrl &telUrl)>;

    // A plain opaque view of that rectangle in RGB 184,184,184, in RGB 216,216,216, or in `color`.
    static platform::ui::View *createLineWithFrame(const QRectF &frame);
    static platform::ui::View *createLine216WithFrame(const QRectF &frame);
    static platform::ui::View *createLineWithFrame(const QRectF &frame, const QColor &color);
    // A clear view at (0, 0), the screen's width by `height`.
    static platform::ui::View *headerClearViewHeight(qreal height);
    // The table footer "已经是最后一页": the screen's width by 50 points in `color`, a hairline on top.
    static platform::ui::View *lastPageTipViewColor(const QColor &color);

    // Dials the number with every space taken out. The default dialer asks first, as a phone does
    // before it calls, then hands the address to the system (platform::UrlOpener).
    static void callPhone(const QString &phoneNumber);
    // Hands a "tel:" address to the system; when nothing takes it, says so in an alert ("确定") instead
    // of leaving the tap without an answer. Returns whether the address was handed on.
    static bool openTelUrl(const QUrl &telUrl);
    // An empty dialer brings back the default one.
    static void setDialer(Dialer dialer);

    // The size of the app's screen in points: the key window's, or the phone size while none is up.
    static QSizeF mainScreenSize();
};
