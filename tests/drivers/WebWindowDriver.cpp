// The app's window on a real display, for tests of what the window manager sees of it. Shows a window,
// prints "active" once it is the application's active window and the visible top-level windows (native
// id, position and size) as "before: ...", does what the first argument names, prints them again as
// "after: ...", and ends.
//   web-page     shows a first web page in the window; then prints "active after" if the window is
//                still the active one
//   screen-size  changes the window's screen size to 320 x 568
//   wm-close     closes every top-level as the window manager's close button does
//   close        closes the window as the app does
//   quit         asks the application to quit; prints "quit" when its event loop ends at that
//   holder-keys  types "ab", BackSpace and "c" into the top-level that holds the window, whose field has
//                the focus; prints what the field holds as "typed: ..." and the holder's focus object
//                as "holder focus object: ..."
//   settle       lets the window's showing settle (the focus at rest on the window, everything the app
//                sent handled by the X server); prints how many times the app asked the X server to
//                focus a window, from the showing on, as "focus requests: N"
// With wm-close, close and quit it prints "closed" when the window was asked to close.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

namespace {

// Processes events until `condition` holds; false after `limitMSecs`.
bool waitFor(const std::function<bool()> &condition, int limitMSecs = 60'000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.hasExpired(limitMSecs))
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    }
    return true;
}

void printLine(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

void printTopLevels(const char *when)
{
    QStringList windows;
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible())
            continue;
        const QRect frame = window->geometry();
        windows << QStringLiteral("%1 %2,%3 %4x%5")
                       .arg(window->winId())
                       .arg(frame.x())
                       .arg(frame.y())
                       .arg(frame.width())
                       .arg(frame.height());
    }
    windows.sort();
    printLine(QStringLiteral("%1: %2").arg(QLatin1String(when), windows.join(QStringLiteral("; "))));
}

xcb_connection_t *xConnection()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atomNamed(xcb_connection_t *connection, const char *name)
{
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// Counts the app's requests to the X server that a window of its own be focused. Qt stamps each with
// the window's user time, a property whose every change the X server reports. Also sees a mark of its
// own come back: the X server handles one client's requests in order and reports their changes in that
// order, so once the mark set after them is reported, every request sent before it has been too.
class FocusRequestCounter : public QAbstractNativeEventFilter
{
public:
    int count = 0;
    bool markSeen = false;

    FocusRequestCounter()
    {
        if (xcb_connection_t *connection = xConnection()) {
            m_userTime = atomNamed(connection, "_NET_WM_USER_TIME");
            m_mark = atomNamed(connection, "_QINDRA_DRIVER_MARK");
        }
    }

    // Sets the mark on `window` (a top-level, whose property changes Qt asks the X server to report).
    bool setMark(WId window)
    {
        xcb_connection_t *connection = xConnection();
        if (!connection || m_mark == XCB_ATOM_NONE)
            return false;
        markSeen = false;
        const uint32_t value = 1;
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window), m_mark,
                            XCB_ATOM_CARDINAL, 32, 1, &value);
        xcb_flush(connection);
        return true;
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto *change = static_cast<const xcb_property_notify_event_t *>(message);
        if (m_userTime != XCB_ATOM_NONE && change->atom == m_userTime &&
            change->state == XCB_PROPERTY_NEW_VALUE)
            ++count;
        if (m_mark != XCB_ATOM_NONE && change->atom == m_mark)
            markSeen = true;
        return false;
    }

private:
    xcb_atom_t m_userTime = XCB_ATOM_NONE;
    xcb_atom_t m_mark = XCB_ATOM_NONE;
};

// Notes that the window was asked to close.
class CloseWatcher : public QObject
{
public:
    bool asked = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            asked = true;
        return false;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString action = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    FocusRequestCounter focusRequests;
    app.installNativeEventFilter(&focusRequests);
    platform::ui::Window window;
    window.makeKeyAndVisible();
    if (!waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }))
        return 2;
    const auto isActive = [&] { return QApplication::activeWindow() == &window; };
    if (waitFor(isActive, 5'000))
        printLine(QStringLiteral("active"));
    printTopLevels("before");

    CloseWatcher closing;
    window.installEventFilter(&closing);
    if (action == u"web-page") {
        // As a screen that shows a page comes after the first one.
        auto *web = new platform::ui::WebView(window.bounds());
        window.addSubview(web);
        bool loaded = false;
        web->setLoadFinishedHandler([&loaded](bool) { loaded = true; });
        web->loadHtmlString(QStringLiteral("<html><body><p>第一页</p></body></html>"),
                            QUrl(QStringLiteral("http://127.0.0.1/")),
                            platform::ui::WebView::PageScripts::Off);
        if (!waitFor([&] { return loaded; }) || !waitFor([&] { return window.windowHandle()->isExposed(); }))
            return 3;
    } else if (action == u"screen-size") {
        window.setScreenSize(QSizeF(320, 568));
        waitFor([&] { return window.width() == 320; });
    } else if (action == u"wm-close") {
        for (QWindow *top : QGuiApplication::topLevelWindows())
            if (top->isVisible())
                top->close();
    } else if (action == u"close") {
        window.close();
    } else if (action == u"holder-keys") {
        auto *field = new QLineEdit(&window);
        field->setObjectName(QStringLiteral("field"));
        field->setGeometry(10, 40, 200, 30);
        field->show();
        field->setFocus();
        QWindow *holder = window.windowHandle()->parent();
        if (!holder)
            return 4;
        for (const Qt::Key key : {Qt::Key_A, Qt::Key_B, Qt::Key_Backspace, Qt::Key_C})
            QTest::keyClick(holder, key);
        printLine(QStringLiteral("typed: %1").arg(field->text()));
        QObject *focus = holder->focusObject();
        printLine(QStringLiteral("holder focus object: %1").arg(focus ? focus->objectName() : QString()));
    } else if (action == u"settle") {
        // The X server focuses the top-level on its way to the window: the showing has settled once the
        // focus rests on the window itself, and the app has handled what that brought (a hand-over of
        // the focus is queued). Then every focus request the app made is with the X server, and the mark
        // set after them comes back behind their reports.
        QWindow *top = window.windowHandle();
        while (top->parent())
            top = top->parent();
        if (!waitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }))
            return 6;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        if (!focusRequests.setMark(top->winId()) || !waitFor([&] { return focusRequests.markSeen; }))
            return 7;
        printLine(QStringLiteral("focus requests: %1").arg(focusRequests.count));
    } else if (action == u"quit") {
        QTimer::singleShot(0, &app, [] { QCoreApplication::quit(); });
        // A quit that a window refuses leaves the loop running until the limit.
        QTimer::singleShot(10'000, &app, [] { QCoreApplication::exit(5); });
        if (app.exec() == 0)
            printLine(QStringLiteral("quit"));
    } else {
        return 1;
    }
    QApplication::processEvents();
    printTopLevels("after");
    if (action == u"web-page" && waitFor(isActive, 5'000))
        printLine(QStringLiteral("active after"));
    if (closing.asked)
        printLine(QStringLiteral("closed"));
    return 0;
}
