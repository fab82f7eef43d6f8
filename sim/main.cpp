// qindra-sim: the simulated bureau server as a process, for running the app against it by hand.
#include <cstdio>

#include <QCommandLineParser>
#include <QGuiApplication>

#include "SimServer.h"
#include "routes/SimAccountRoutes.h"

int main(int argc, char **argv)
{
    // The server draws its pictures with fonts, which needs a GUI application, but never shows a
    // window: it must not need a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("qindra-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The simulated bureau server, on 127.0.0.1."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port; 0 takes any free port."), QStringLiteral("N"),
                                        QStringLiteral("0"));
    const QCommandLineOption seedOption(
        QStringLiteral("seed"), QStringLiteral("Seed file (JSON); the built-in demo seed by default."),
        QStringLiteral("FILE"));
    const QCommandLineOption logOption(QStringLiteral("log"),
                                       QStringLiteral("Append one JSON line per request to FILE."),
                                       QStringLiteral("FILE"));
    const QCommandLineOption codeOption(QStringLiteral("code"), QStringLiteral("The app code to expect."),
                                        QStringLiteral("CODE"), sim::SimServer::kDefaultAppCode);
    const QCommandLineOption noticeOption(QStringLiteral("notice"),
                                          QStringLiteral("Serve a system notice with this text."),
                                          QStringLiteral("TEXT"));
    parser.addOptions({portOption, seedOption, logOption, codeOption, noticeOption});
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "qindra-sim: --port wants a number from 0 to 65535\n");
        return 2;
    }
    QString error;
    const QString seedPath =
        parser.isSet(seedOption) ? parser.value(seedOption) : sim::SimData::demoSeedPath();
    std::optional<sim::SimData> data = sim::SimData::fromFile(seedPath, &error);
    if (!data) {
        std::fprintf(stderr, "qindra-sim: %s\n", qPrintable(error));
        return 2;
    }

    sim::SimServer server(std::move(*data));
    server.setAppCode(parser.value(codeOption));
    if (parser.isSet(noticeOption))
        server.setSystemNotice(1, parser.value(noticeOption));
    if (parser.isSet(logOption) && !server.setLogFile(parser.value(logOption), &error)) {
        std::fprintf(stderr, "qindra-sim: %s\n", qPrintable(error));
        return 2;
    }
    // No SMS leaves this machine: the code a number was sent is printed where the person running the
    // server reads it (standard error; standard output carries only the address).
    QObject::connect(&server, &sim::SimServer::requestLogged, &server,
                     [&server](const sim::SimLogEntry &entry) {
                         if (entry.method != QLatin1String("POST") || entry.status != 200 ||
                             !entry.path.startsWith(sim::kSchoolRoot + QStringLiteral("rest/verify/")))
                             return;
                         const QString mobile = entry.path.section(QLatin1Char('/'), -1);
                         if (const std::optional<QString> code = sim::latestVerifyCode(server.data(), mobile))
                             std::fprintf(stderr, "qindra-sim: SMS code for %s: %s\n", qPrintable(mobile),
                                          qPrintable(*code));
                     });
    if (server.listen(quint16(port)) == 0) {
        std::fprintf(stderr, "qindra-sim: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("listening on %s/\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
