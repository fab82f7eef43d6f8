// 1,000 text messages from one account to another through the local Prosody, each sent once the
// previous one is stored by the receiver, beside the same through two plain XMPP clients between other
// accounts of the same server, each keeping every message sent or received in SQLite as the app's client
// does, answering with delivery receipts and keeping each receipt that comes in the row of its message:
// a compiled one (libstrophe and sqlite3, built beside this bench) and an interpreted one (slixmpp with
// stream management). The ratios of message rates say what the app's client costs beyond the protocol. The
// three take turns, round after round; each figure is the median of the rounds. 1,000 pings on the sender's
// connection give the bare round trip to the server. The app's side waits in an event loop woken by the
// arrival, never by polling. scripts/setup-bench installs the interpreted reference.
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchSupport.h"
#include "GoalLine.h"
#include "platform/foundation/AppHome.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/ImMessage.h"
#include "platform/services/XmppImClient.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"

namespace {

const int kRounds = bench::pick<int>(1000, 10);
const int kPairs = bench::pick<int>(5, 1);
constexpr int kWaitMSecs = 10000;

// An event loop run until a condition holds, woken by whatever may have made it hold.
class Wait
{
public:
    // Whether `condition` held within kWaitMSecs.
    bool until(const std::function<bool()> &condition)
    {
        const QDeadlineTimer deadline(kWaitMSecs);
        QTimer expiry;
        expiry.setSingleShot(true);
        QObject::connect(&expiry, &QTimer::timeout, &m_loop, &QEventLoop::quit);
        expiry.start(kWaitMSecs);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            m_loop.exec();
        }
        return true;
    }
    void wake() { m_loop.quit(); }

private:
    QEventLoop m_loop;
};

struct Arrivals : platform::ImChatListener
{
    int count = 0;
    bool caughtUp = false;
    Wait wait;
    void didReceiveMessage(const platform::ImMessage &) override
    {
        ++count;
        wait.wake();
    }
    void didFinishedReceiveOfflineMessages(const QList<platform::ImMessage> &) override
    {
        caughtUp = true;
        wait.wake();
    }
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
        !arrivals.wait.until([&] { return arrivals.caughtUp; }))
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

// Milliseconds a reference client took for `kRounds` messages from `sender` to `receiver`, keeping them
// under `storeDir`; negative when it could not run. Both references take the same arguments.
double referenceMessages(const QString &program, QStringList arguments, support::ProsodyServer &server,
                         const QString &sender, const QString &receiver, const QString &storeDir)
{
    arguments << server.host() << QString::number(server.port()) << server.domain()
              << server.certificatePath() << sender << receiver << server.sharedPassword()
              << QString::number(kRounds) << storeDir;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(600000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        std::fprintf(
            stderr, "the reference client %s did not run (%s, exit status %d): %s\n", qPrintable(program),
            process.exitStatus() == QProcess::CrashExit ? "it crashed" : qPrintable(process.errorString()),
            process.exitCode(), process.readAllStandardError().right(400).constData());
        return -1;
    }
    bool ok = false;
    const double elapsed = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble(&ok);
    return ok ? elapsed : -1;
}

// The interpreted reference (slixmpp), between accounts of its own.
double interpretedReference(support::ProsodyServer &server, const QString &storeDir)
{
    // The Debian interpreter, which the package is installed for (a python3 earlier on PATH may not have it).
    return referenceMessages(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral(QINDRA_BENCH_SOURCE_DIR "/xmpp_reference_client.py")}, server,
                             QStringLiteral("2101"), QStringLiteral("3002"), storeDir);
}

// The compiled reference (libstrophe and sqlite3), built beside this bench, between accounts of its own.
double compiledReference(support::ProsodyServer &server, const QString &storeDir)
{
    return referenceMessages(QCoreApplication::applicationDirPath() +
                                 QStringLiteral("/xmpp_reference_client"),
                             {}, server, QStringLiteral("2102"), QStringLiteral("3005"), storeDir);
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

    // The app's clients stay signed in between their turns; the reference signs in for each of its
    // own (outside its timing), with the accounts of the others so that neither side sees the other's
    // messages.
    int count = 0;
    std::vector<double> appTimes;
    std::vector<double> referenceTimes;
    std::vector<double> compiledTimes;
    bool referenceRuns = true;
    for (int pair = 0; pair < kPairs; ++pair) {
        const double messages = timeRounds([&] {
            platform::ImMessage message = platform::ImMessage::textMessage(
                QStringLiteral("2003"), QStringLiteral("3004"), QStringLiteral("第%1条消息").arg(++count));
            sender->asyncSendMessage(message, {}, {});
            return arrivals.wait.until([&] { return arrivals.count == count; });
        });
        if (!bench::check(messages >= 0 && arrivals.count == count, "%d of %d messages arrived",
                          arrivals.count, count))
            break;
        appTimes.push_back(messages);
        const double compiled = compiledReference(server, home.path());
        if (!bench::check(compiled >= 0, "the compiled reference client did not run"))
            break;
        compiledTimes.push_back(compiled);
        if (!referenceRuns)
            continue;
        const double reference = interpretedReference(server, home.path());
        referenceRuns = reference >= 0;
        if (referenceRuns)
            referenceTimes.push_back(reference);
    }
    Wait pinged;
    const double pings = timeRounds([&] {
        bool answered = false;
        bool done = false;
        sender->ping([&](bool ok) {
            done = true;
            answered = ok;
            pinged.wake();
        });
        return pinged.until([&] { return done; }) && answered;
    });
    bench::check(pings >= 0, "a ping got no answer");
    sender->removeChatListener(&sent);
    receiver->removeChatListener(&arrivals);
    sender.reset();
    receiver.reset();
    if (appTimes.empty() || compiledTimes.empty())
        return bench::exitCode(1);

    const double messages = bench::median(appTimes);
    std::printf("%d messages stored by the receiver: %.1f ms (%.0f/s), median of %d\n", kRounds, messages,
                kRounds * 1000.0 / messages, int(appTimes.size()));
    std::printf("%d pings answered: %.1f ms (%.0f/s); a message round takes %.2fx a ping\n", kRounds, pings,
                kRounds * 1000.0 / pings, messages / pings);
    const double compiled = bench::median(compiledTimes);
    std::printf("%d messages through the compiled reference client (libstrophe, receipts, kept in SQLite): "
                "%.1f ms (%.0f/s), median of %d\n",
                kRounds, compiled, kRounds * 1000.0 / compiled, int(compiledTimes.size()));
    bench::printGoal("message rate, app client / compiled reference client", compiled / messages,
                     {0.5, 0, true});
    if (!referenceRuns) {
        std::printf("no reference client (python3-slixmpp; scripts/setup-bench installs it): no ratio\n");
        return bench::exitCode(bench::smoke() ? 0 : 1);
    }
    const double reference = bench::median(referenceTimes);
    std::printf("%d messages through the reference client (receipts, kept in SQLite): %.1f ms (%.0f/s), "
                "median of %d\n",
                kRounds, reference, kRounds * 1000.0 / reference, int(referenceTimes.size()));
    std::printf("ratio message rate (app client / reference client): %.2f\n", reference / messages);
    return bench::exitCode();
}
