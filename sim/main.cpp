// qindra-sim: the simulated bureau server as a process, for running the app against it by hand.
#include <cstdio>
#include <memory>
#include <utility>

#include <QCommandLineParser>
#include <QFile>
#include <QGuiApplication>

#include "SimPushSender.h"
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
    // The pushes go out through the IM server's push component; without --push-port none are sent. The
    // secret is read from a file (kept user-only), never taken on the command line, where every user
    // of the machine could read it.
    const QCommandLineOption pushHostOption(QStringLiteral("push-host"),
                                            QStringLiteral("The IM server's component address."),
                                            QStringLiteral("HOST"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption pushPortOption(
        QStringLiteral("push-port"), QStringLiteral("The IM server's component port."), QStringLiteral("N"));
    const QCommandLineOption pushComponentOption(QStringLiteral("push-component"),
                                                 QStringLiteral("The push component's address."),
                                                 QStringLiteral("DOMAIN"));
    const QCommandLineOption imDomainOption(QStringLiteral("im-domain"),
                                            QStringLiteral("The domain of the users' IM addresses."),
                                            QStringLiteral("DOMAIN"));
    const QCommandLineOption pushSecretOption(
        QStringLiteral("push-secret-file"),
        QStringLiteral("File whose first line is the component's secret."), QStringLiteral("FILE"));
    // With the secret it shares with the IM server, the server hands every session an IM credential
    // and answers the IM server's checks of them; without it the app falls back on its configured
    // shared IM password.
    const QCommandLineOption imAuthSecretOption(
        QStringLiteral("im-auth-secret-file"),
        QStringLiteral("File whose first line is the secret shared with the IM server, which checks the "
                       "IM credentials of the sign-in answers with it."),
        QStringLiteral("FILE"));
    parser.addOptions({portOption, seedOption, logOption, codeOption, noticeOption, pushHostOption,
                       pushPortOption, pushComponentOption, imDomainOption, pushSecretOption,
                       imAuthSecretOption});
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
    if (parser.isSet(imAuthSecretOption)) {
        QFile secretFile(parser.value(imAuthSecretOption));
        QByteArray secret;
        if (secretFile.open(QIODevice::ReadOnly) && secretFile.size() <= 1024)
            secret = secretFile.readLine().trimmed();
        // Short secrets could be guessed by whoever can reach the port.
        if (secret.size() < 32) {
            std::fprintf(stderr, "qindra-sim: --im-auth-secret-file wants a readable file whose first line "
                                 "holds at least 32 characters\n");
            return 2;
        }
        server.setImAuthSecret(secret);
    }
    std::unique_ptr<sim::SimPushSender> pushes;
    if (parser.isSet(pushPortOption)) {
        sim::SimPushSender::Settings push;
        push.host = parser.value(pushHostOption);
        const uint pushPort = parser.value(pushPortOption).toUInt(&portOk);
        push.component = parser.value(pushComponentOption);
        push.userDomain = parser.value(imDomainOption);
        QFile secretFile(parser.value(pushSecretOption));
        if (secretFile.open(QIODevice::ReadOnly) && secretFile.size() <= 1024)
            push.secret = secretFile.readLine().trimmed();
        if (!portOk || pushPort == 0 || pushPort > 65535 || push.component.isEmpty() ||
            push.userDomain.isEmpty() || push.secret.isEmpty()) {
            std::fprintf(stderr, "qindra-sim: pushes want --push-port, --push-component, --im-domain and a "
                                 "readable --push-secret-file\n");
            return 2;
        }
        push.port = quint16(pushPort);
        pushes = std::make_unique<sim::SimPushSender>(push);
        // The sender tries again by itself while the IM server is away: the console hears when it went
        // away, when it is back, and of every push that could not be kept meanwhile.
        auto away = std::make_shared<bool>(false);
        QObject::connect(pushes.get(), &sim::SimPushSender::failed, [away](const QString &reason) {
            *away = true;
            std::fprintf(stderr, "qindra-sim: pushes: %s; trying again\n", qPrintable(reason));
        });
        QObject::connect(pushes.get(), &sim::SimPushSender::ready, [away] {
            if (std::exchange(*away, false))
                std::fprintf(stderr, "qindra-sim: pushes: the IM server is reached again\n");
        });
        QObject::connect(pushes.get(), &sim::SimPushSender::dropped, [](int count) {
            std::fprintf(stderr, "qindra-sim: pushes: %d pushes dropped, too many waited for the IM server\n",
                         count);
        });
        server.setPushSink([sender = pushes.get()](const QString &account, const QJsonObject &payload) {
            sender->send(account, payload);
        });
        pushes->start();
    }
    if (server.listen(quint16(port)) == 0) {
        std::fprintf(stderr, "qindra-sim: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("listening on %s/\n", qPrintable(server.baseUrl()));
    std::fflush(stdout);
    return app.exec();
}
