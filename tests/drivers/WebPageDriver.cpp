// A first web page in a process of its own, for tests of what the web engine writes to the console as it
// starts: shows a small page from text in a view, says "loaded" (or "failed") on its standard output when
// the engine has finished it, and ends. What the engine and its helper processes print goes to this
// process's standard error, which the test reads.
#include <cstdio>

#include <QApplication>
#include <QTimer>

#include "platform/ui/WebView.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    platform::ui::WebView view(QRectF(0, 0, 320, 480));
    view.show();
    int status = 1;
    view.setLoadFinishedHandler([&status](bool ok) {
        std::fputs(ok ? "loaded\n" : "failed\n", stdout);
        std::fflush(stdout);
        status = ok ? 0 : 1;
        QCoreApplication::quit();
    });
    view.loadHtmlString(QStringLiteral("<html><body><p>第一页</p></body></html>"),
                        QUrl(QStringLiteral("http://127.0.0.1/")), platform::ui::WebView::PageScripts::Off);
    // A page that never finishes ends the run all the same.
    QTimer::singleShot(60'000, &app, [] { QCoreApplication::exit(2); });
    const int code = app.exec();
    return code != 0 ? code : status;
}
