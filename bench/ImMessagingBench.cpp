// 1,000 text messages from one account to another through the local Prosody, each sent once the
// previous one is stored by the receiver, beside the same through a plain XMPP client (slixmpp with
// stream management, which stores nothing) between two other accounts of the same server: the ratio
// of message rates says what the app's client costs beyond the protocol. 1,000 pings on the sender's
// connection give the bare round trip to the server. scripts/setup-bench installs the reference.
#include <cstdio>
#include <functional>
#include <memory>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "platform/foundation/AppHome.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/ImMessage.h"
#include "platform/services/XmppImClient.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"

namespace {

const int kRounds = bench::pick<int>(1000, 10);
constexpr int kWaitMSecs = 10000;

struct Arrivals : platform::ImChatListener
{
    int count = 0;
    bool caughtUp = false;
    void didReceiveMessage(const platform::ImMessage &) override { ++count; }
    void didFinishedReceiveOfflineMessages(const QList<platform::ImMessage> &) override { caughtUp = true; }
};

// Signed in, with the catch-up from the archive over, so that nothing else runs while timing.
std::unique_ptr<platform::XmppImClient> signedInClient(support::ProsodyServer &server, const QString &user,
                                                       Arrivals &arrivals)
{
    platform::XmppImClient::Settings s;
    s.host = server.host();
    s.port = server.port();
    s.domain = server.domain();
    s.roomsDomain = server.roomsDomain();
    s.uploadService = server.uploadDomain();
    s.trustedCertificate = server.certificatePath();
    auto client = std::make_unique<platform::XmppImClient>(s);
    client->registerWithAppKey(QStringLiteral("qindra#bench"), QString(), {});
    client->addChatListener(&arrivals);
    bool done = false;
    bool failed = false;
    client->asyncLogin(user, server.credential(user),
                       [&](const QVariantMap &, const platform::ImErrorOpt &error) {
                           done = true;
                           failed = bool(error);
                       });
    if (!support::pumpUntil([&] { return done; }, kWaitMSecs) || failed ||
        !support::pumpUntil([&] { return arrivals.caughtUp; }, kWaitMSecs))
        return nullptr;
    return client;
}

// Milliseconds for `kRounds` rounds of `round`, each started when the previous one ended.
double timeRounds(const std::function<bool()> &round)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRounds; ++i) {
        if (!round())
            return -1;
    }
    return timer.nsecsElapsed() / 1e6;
}

// Milliseconds the reference client took for `kRounds` messages; negative when it could not run.
double referenceMessages(support::ProsodyServer &server)
{
    QProcess process;
    // The Debian interpreter, which the package is installed for (a python3 earlier on PATH may not have it).
    process.start(QStringLiteral("/usr/bin/python3"),
                  {QStringLiteral(QINDRA_BENCH_SOURCE_DIR "/xmpp_reference_client.py"), server.host(),
                   QString::number(server.port()), server.domain(), server.certificatePath(),
                   QStringLiteral("2101"), QStringLiteral("3002"), server.sharedPassword(),
                   QString::number(kRounds)});
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(stderr, "the reference client did not run: %s\n",
                     process.readAllStandardError().right(400).constData());
        return -1;
    }
    bool ok = false;
    const double elapsed = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? elapsed : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());
    // The server with one password for all: the reference client signs both its accounts in with it
    // while this process waits for it, when no stand-in for the bureau server could answer Prosody.
    support::ProsodyServer &server = support::ProsodyServer::withSharedPassword();
    if (!server.isRunning()) {
        std::fprintf(stderr, "Prosody did not start: %s\n", qPrintable(server.error()));
        return 1;
    }
    Arrivals sent, arrivals;
    std::unique_ptr<platform::XmppImClient> sender = signedInClient(server, QStringLiteral("2003"), sent);
    std::unique_ptr<platform::XmppImClient> receiver =
        signedInClient(server, QStringLiteral("3004"), arrivals);
    if (!sender || !receiver) {
        std::fprintf(stderr, "could not sign in\n");
        return 1;
    }

    int count = 0;
    const double messages = timeRounds([&] {
        platform::ImMessage message = platform::ImMessage::textMessage(
            QStringLiteral("2003"), QStringLiteral("3004"), QStringLiteral("第%1条消息").arg(++count));
        sender->asyncSendMessage(message, {}, {});
        return support::pumpUntil([&] { return arrivals.count == count; }, kWaitMSecs);
    });
    const double pings = timeRounds([&] {
        bool answered = false;
        bool done = false;
        sender->ping([&](bool ok) {
            done = true;
            answered = ok;
        });
        return support::pumpUntil([&] { return done; }, kWaitMSecs) && answered;
    });
    sender->removeChatListener(&sent);
    receiver->removeChatListener(&arrivals);
    if (messages < 0 || pings < 0) {
        std::fprintf(stderr, "a message or a ping got no answer\n");
        return 1;
    }
    // The app's clients sign off first: the reference's accounts are others, but the server is shared.
    sender.reset();
    receiver.reset();
    const double reference = referenceMessages(server);
    std::printf("%d messages stored by the receiver: %.1f ms (%.0f/s)\n", kRounds, messages,
                kRounds * 1000.0 / messages);
    std::printf("%d pings answered: %.1f ms (%.0f/s); a message round takes %.2fx a ping\n", kRounds, pings,
                kRounds * 1000.0 / pings, messages / pings);
    if (reference < 0) {
        std::printf("no reference client (python3-slixmpp; scripts/setup-bench installs it): no ratio\n");
        return bench::smoke() ? 0 : 1;
    }
    std::printf("%d messages through the reference client: %.1f ms (%.0f/s)\n", kRounds, reference,
                kRounds * 1000.0 / reference);
    std::printf("ratio message rate (app client / reference client): %.2f\n", reference / messages);
    return 0;
}
