// 30,000 text messages from one account to another that is away, through the local Prosody, in rounds
// of 1,000: each round is timed from its first message until the server answers a ping sent after its
// last (it handles a stream's stanzas in order, so by then every message of the round is in both
// accounts' archives). The figure is the message rate of the last round as a ratio to the first's: a
// server whose archive slows as it fills (Prosody's file storage rewrote an account's whole archive file
// with every message past its 10,000th) shows it here. The answer checked: the away account's archive
// gives back every message of the run.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>

#include "BenchSupport.h"
#include "GoalLine.h"
#include "platform/foundation/AppHome.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/XmppImClient.h"
#include "support/ProsodyClientSettings.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"

namespace {

const int kRounds = bench::pick<int>(30, 3);
const int kRoundSize = bench::pick<int>(1000, 20);
constexpr int kWaitMSecs = 600'000;
const QString kSender = QStringLiteral("2001");
const QString kAway = QStringLiteral("3004");

// A client that writes its stanzas by hand: the messages go out bare, as the server gets them from any
// client, and nothing of the app's store is timed.
class RawSender : public platform::XmppImClient
{
public:
    using XmppImClient::sendXml;
    using XmppImClient::XmppImClient;
};

struct CatchUp : platform::ImChatListener
{
    int catchUps = 0;
    void didFinishedReceiveOfflineMessages(const QList<platform::ImMessage> &) override { ++catchUps; }
};

// Milliseconds for one round of messages, each "<prefix><number>", up to the answer to a ping sent
// after them; negative when the ping got no answer.
double timeRound(RawSender &sender, const QString &to, const QString &prefix, int &sent)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRoundSize; ++i) {
        const QString body = (prefix + QString::number(++sent)).toHtmlEscaped();
        sender.sendXml(QStringLiteral("<message type='chat' to='%1' id='%2'><body>%3</body></message>")
                           .arg(to, QUuid::createUuid().toString(QUuid::WithoutBraces), body));
    }
    // Waited for in an event loop that the answer wakes, not by polling.
    QEventLoop loop;
    bool done = false;
    bool answered = false;
    sender.ping([&](bool yes) {
        done = true;
        answered = yes;
        loop.quit();
    });
    QTimer::singleShot(kWaitMSecs, &loop, &QEventLoop::quit);
    if (!done)
        loop.exec();
    if (!answered)
        return -1;
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());
    support::ProsodyServer &server = support::ProsodyServer::shared();
    if (!server.isRunning()) {
        std::fprintf(stderr, "Prosody did not start: %s\n", qPrintable(server.error()));
        return 1;
    }
    RawSender sender(support::prosodyClientSettings(server));
    sender.registerWithAppKey(QStringLiteral("qindra#bench"), QString(), {});
    CatchUp caughtUp;
    sender.addChatListener(&caughtUp);
    bool signedIn = false;
    bool failed = false;
    sender.asyncLogin(kSender, server.credential(kSender),
                      [&](const QVariantMap &, const platform::ImErrorOpt &error) {
                          signedIn = true;
                          failed = bool(error);
                      });
    if (!support::pumpUntil([&] { return signedIn; }, 30'000) || failed ||
        !support::pumpUntil([&] { return caughtUp.catchUps > 0; }, 30'000)) {
        std::fprintf(stderr, "could not sign in\n");
        return 1;
    }

    const QString to = kAway + QLatin1Char('@') + server.domain();
    // Only this run's messages are counted.
    const QString prefix = QStringLiteral("存档测试 %1 第").arg(QUuid::createUuid().toString(QUuid::Id128));
    int sent = 0;
    double first = 0;
    double last = 0;
    std::vector<double> rounds;
    for (int round = 0; round < kRounds; ++round) {
        const double took = timeRound(sender, to, prefix, sent);
        if (!bench::check(took > 0, "round %d: the server did not answer", round + 1))
            break;
        if (round == 0)
            first = took;
        last = took;
        rounds.push_back(took);
        if (!bench::smoke())
            std::printf("round %d: %d messages in %.0f ms (%.0f/s)\n", round + 1, kRoundSize, took,
                        kRoundSize * 1000.0 / took);
    }
    sender.removeChatListener(&caughtUp);
    const std::optional<int> archived = server.archivedTexts(kAway, prefix);
    bench::check(archived.has_value(), "the archive was not counted: %s", qPrintable(server.error()));
    bench::check(archived.value_or(0) == kRounds * kRoundSize, "the archive gives back %d of %d messages",
                 archived.value_or(0), kRounds * kRoundSize);
    if (first <= 0 || last <= 0)
        return bench::exitCode(1);
    std::printf("%d messages to one account in rounds of %d; its archive gives back %d of them\n", sent,
                kRoundSize, archived.value_or(0));
    std::printf("first round %.0f ms (%.0f/s), last round %.0f ms (%.0f/s)\n", first,
                kRoundSize * 1000.0 / first, last, kRoundSize * 1000.0 / last);
    bench::printGoal("message rate, last round / first round", first / last, {0.8, 0, true});
    // One round against one swings by a third on a quiet machine; the middle of five rounds at each end
    // reads the trend.
    const int ends = std::min<int>(5, int(rounds.size()) / 2);
    if (ends > 0) {
        const std::vector<double> head(rounds.begin(), rounds.begin() + ends);
        const std::vector<double> tail(rounds.end() - ends, rounds.end());
        std::printf("steadier beside it (median of the first %d rounds / of the last %d, no goal): %.2f\n",
                    ends, ends, bench::median(head) / bench::median(tail));
    }
    return bench::exitCode();
}
