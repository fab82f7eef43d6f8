// The executable `qindra`: a phone-sized window on the desktop.
#include <csignal>
#include <filesystem>
#include <memory>
#include <system_error>

#include <unistd.h>

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QIcon>
#include <QLocale>
#include <QPixmap>
#include <QScreen>

#include "app/QVAppDelegate.h"
#include "app/QVAppShutdown.h"
#include "app/QVAppWiring.h"
#include "app/QVScriptedRun.h"
#include "app/QVStartRequestHold.h"
#include "core/QVConfigrationTool.h"
#include "core/QVsystemAuthTool.h"
#include "core/QindraOptions.h"
#include "core/messages/QVImBackend.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/TerminationSignals.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/FirstFrame.h"
#include "platform/ui/FontListWarmUp.h"
#include "platform/ui/Image.h"
#include "platform/ui/QtTranslations.h"
#include "platform/ui/TextFallback.h"
#include "platform/ui/Window.h"

namespace {
constexpr int kLongestHoldMSecs = 2000;

// The window is the phone's screen: closing it ends the app, whatever else is still open.
class QuitWhenClosed : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Close)
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
        return QObject::eventFilter(watched, event);
    }
};

// The folder of this program, before the application object that would tell it is made.
QString programFolder()
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? QString() : QFile::decodeName(self.parent_path().c_str());
}
} // namespace

int main(int argc, char **argv)
{
    // Web pages: without a display Chromium renders in software, and as root it starts only without its
    // sandbox. The GL context the engine shares is made by its loader when the first page is shown.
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
    // Flags of the user's own that keep the sandbox: as root the engine is told to drop it. (The flag
    // above drops it as well, without the engine's line on the console at every start.)
    if (asRoot && !qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").contains("--no-sandbox") &&
        qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // The font configuration is read with the icon font kept out of the text's fallbacks from the first
    // (through a file made with the build), so that its one reading is the warm-up's, beside the start's
    // other work, rather than a second one as the application object is made.
    platform::ui::readFontConfigurationThrough(programFolder() + QStringLiteral("/fonts/text-fallback.conf"));
    QApplication app(argc, argv);
    platform::ui::FontListWarmUp::start();
    QApplication::setApplicationName(QStringLiteral("qindra"));
    QApplication::setApplicationVersion(QStringLiteral(QINDRA_VERSION));
    // The app speaks Chinese; so do the dialogs Qt shows for it.
    platform::ui::QtTranslations::install(QLocale(QLocale::Chinese, QLocale::China));
    // Ctrl-C (scripts/run), `kill` or a closed terminal end the app as closing its window does.
    platform::TerminationSignals::quitEventLoopOn({SIGINT, SIGTERM, SIGHUP});

    const std::optional<QindraOptions> options = QindraOptions::parse(QApplication::arguments());
    if (!options)
        return 2;
    platform::AppHome::setRoot(options->home);
    // The app's own drawings (pictures, icon glyphs) are made at the finest scale of the screens it can
    // be shown on, and kept between runs: a later start reads them instead of drawing them again.
    qreal drawingScale = 1;
    for (const QScreen *screen : QGuiApplication::screens())
        drawingScale = qMax(drawingScale, screen->devicePixelRatio());
    platform::ui::Image::setRenderScale(drawingScale);
    platform::ui::Image::setDrawingCacheFolder(platform::AppHome::libraryPath() +
                                               QStringLiteral("/Caches/drawn"));
    // The first screen's pictures, drawn with the build (tools/shipped-drawings): a fresh home's start
    // reads them too.
    platform::ui::Image::setShippedDrawingsFolder(QCoreApplication::applicationDirPath() +
                                                  QStringLiteral("/drawings"));
    // The name and picture the desktop shows for the app: its window's icon and its notifications.
    QApplication::setApplicationDisplayName(QString::fromUtf8(QVsystemAuthTool::kAppDisplayName));
    QApplication::setWindowIcon(
        QIcon(QPixmap::fromImage(platform::ui::Image::named(QStringLiteral("login_logo")))));
    platform::UserDefaults::standardUserDefaults().reload();
    QVConfigrationTool::reload();
    if (!options->server.isEmpty())
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, options->server);
    QVAppWiring::install();
    QVImBackend::install();

    auto delegate = std::make_unique<QVAppDelegate>(QSizeF(options->size));
    QObject::connect(
        &app, &QGuiApplication::applicationStateChanged, delegate.get(),
        [raw = delegate.get()](Qt::ApplicationState state) { raw->applicationStateChanged(state); });
    // The start's requests wait until the first frame is on screen, or a moment if the window is
    // not painted (started hidden or minimised).
    QVStartRequestHold::hold();
    delegate->applicationDidFinishLaunchingWithOptions({});
    QVStartRequestHold::releaseAfterFirstFrame(delegate->window(), kLongestHoldMSecs);
    delegate->window()->installEventFilter(new QuitWhenClosed(delegate->window()));
    // Used by the start-up benchmark: quits right after the first frame, first noting in the file
    // named by QINDRA_FIRST_FRAME_REPORT when the frame was up and the memory by then, so that the
    // work let go behind the frame and the quitting are not counted.
    if (qEnvironmentVariableIsSet("QINDRA_QUIT_AFTER_FIRST_FRAME"))
        platform::ui::afterFirstFrame(delegate->window(), [] {
            const QString report = qEnvironmentVariable("QINDRA_FIRST_FRAME_REPORT");
            if (!report.isEmpty() && !platform::ui::writeFirstFrameReport(report))
                qWarning("could not write the first frame's report to %s", qPrintable(report));
            QCoreApplication::quit();
        });
    const int status = QVScriptedRun::start(delegate->window()) ? app.exec() : 2;
    QVAppShutdown::run(std::move(delegate));
    return status;
}
