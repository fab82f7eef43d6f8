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
// With the last three it prints "closed" when the window was asked to close.
#include <cstdio>
#include <functional>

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
