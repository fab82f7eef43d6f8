// A run of the app that only uploads, for tests that end it mid-upload: on the app home it is given
// (already signed in) and against the server address it is given, it starts the upload of one picture to a
// class's resources, says "started" on its standard output and runs until it is killed, or until a line
// "quit" on its standard input makes it quit the way the app does, returning from its event loop.
#include <cstdio>
#include <unistd.h>

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QSocketNotifier>
#include <QVariantMap>

#include "app/QVAppWiring.h"
#include "core/QVConfigrationTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "resources/QVUploadHndler.h"

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fputs("usage: upload-driver APP_HOME SERVER_ADDRESS\n", stderr);
        return 2;
    }
    platform::AppHome::setRoot(QString::fromLocal8Bit(argv[1]));
    platform::UserDefaults::standardUserDefaults().reload();
    QVAppWiring::install();
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QString::fromLocal8Bit(argv[2]));

    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(QColor(Qt::darkMagenta));
    const QVariantMap classTarget{
        {QStringLiteral("urlPath"), QStringLiteral("resourceAttachment/classes")},
        {QStringLiteral("parameter"), QVariantMap{{QStringLiteral("courseId"), 502},
                                                  {QStringLiteral("classesId"), 1011},
                                                  {QStringLiteral("open"), 0}}}};
    QVUploadHndler::sharedUploadHndler().startUploadWithData({picture}, classTarget);
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&input] {
        char line[64] = {};
        const ssize_t length = ::read(STDIN_FILENO, line, sizeof line - 1);
        if (length <= 0 || QByteArray(line, int(length)).trimmed() == "quit") {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    std::fputs("started\n", stdout);
    std::fflush(stdout);
    return app.exec();
}
