// The executable `qindra`: a phone-sized window on the desktop.
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include "app/QVAppDelegate.h"
#include "app/QVAppWiring.h"
#include "core/QVConfigrationTool.h"
#include "core/QindraOptions.h"
#include "core/messages/QVImBackend.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Window.h"

namespace {
// Quits once the window has painted its first frame.
void quitAfterFirstFrame(QWidget *window)
{
    class Probe : public QObject
    {
    public:
        using QObject::QObject;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint || event->type() == QEvent::Expose)
                QTimer::singleShot(0, qApp, &QCoreApplication::quit);
            return QObject::eventFilter(watched, event);
        }
    };
    window->installEventFilter(new Probe(window));
}
} // namespace

int main(int argc, char **argv)
{
    // Web pages: Qt WebEngine needs shared GL contexts before the application object exists. Without a
    // display it renders in software, and as root Chromium starts only without its sandbox.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    const bool asRoot = geteuid() == 0;
    const bool offscreen = qgetenv("QT_QPA_PLATFORM") == "offscreen";
    if ((asRoot || offscreen) && qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS")) {
        QByteArrayList flags;
        if (asRoot)
            flags << "--no-sandbox";
        if (offscreen)
            flags << "--disable-gpu";
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.join(' '));
    }
    if (asRoot && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qindra"));
    QApplication::setApplicationVersion(QStringLiteral(QINDRA_VERSION));

    const std::optional<QindraOptions> options = QindraOptions::parse(QApplication::arguments());
    if (!options)
        return 2;
    platform::AppHome::setRoot(options->home);
    platform::UserDefaults::standardUserDefaults().reload();
    QVConfigrationTool::reload();
    if (!options->server.isEmpty())
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, options->server);
    QVAppWiring::install();
    QVImBackend::install();

    QVAppDelegate delegate(QSizeF(options->size));
    QObject::connect(&app, &QGuiApplication::applicationStateChanged, &delegate,
                     [&delegate](Qt::ApplicationState state) { delegate.applicationStateChanged(state); });
    delegate.applicationDidFinishLaunchingWithOptions({});
    if (qEnvironmentVariableIsSet("QINDRA_QUIT_AFTER_FIRST_FRAME"))
        quitAfterFirstFrame(delegate.window()); // used by the start-up benchmark
    const int status = app.exec();
    delegate.applicationWillTerminate();
    return status;
}
