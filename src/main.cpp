// The executable `qindra`: a phone-sized window on the desktop.
#include <QApplication>
#include <QCommandLineParser>
#include <QWidget>

#include "core/QVConfigrationTool.h"
#include "core/QindraOptions.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("qindra"));
    QApplication::setApplicationVersion(QStringLiteral(QINDRA_VERSION));

    // QApplication::arguments() needs the application object, so parsing comes after its
    // construction; options that do not parse end the run with code 2 before any window opens.
    const std::optional<QindraOptions> options = QindraOptions::parse(QApplication::arguments());
    if (!options)
        return 2;
    platform::AppHome::setRoot(options->home);
    platform::UserDefaults::standardUserDefaults().reload();
    QVConfigrationTool::reload();
    // Written after the reload, so the reload cannot replace the address given at start; an empty
    // option leaves the configured one alone.
    if (!options->server.isEmpty())
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, options->server);

    QWidget window;
    window.setWindowTitle(QStringLiteral("Qindra"));
    window.setFixedSize(options->size);
    window.show();
    return app.exec();
}
