// Rows of the chat from 10,000 stored messages of mixed kinds: a 20-message page read through the IM
// client and turned into row models by MessageModelManager, beside reading the same page from the
// store alone, as a ratio of times per page. Pictures and videos have a small thumbnail file, read
// for every model as the chat screen does.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "core/chat/MessageModelManager.h"
#include "platform/foundation/AppHome.h"
#include "platform/services/LocalImClient.h"

namespace {

// The message count also sets the page cut points: a step is a whole eleventh of it, 909 messages
// at 10,000 and 18 at 200. It must stay at 11 or more, or that step becomes 0 and the page check
// would ask for the first message of an empty page.
const int kMessages = bench::pick<int>(10000, 200);
constexpr int kPage = 20;
const int kRounds = bench::pick<int>(300, 5);
constexpr qint64 kStart = 1773540000000;
const QString kPeer = QStringLiteral("2002");

// Times `rounds` calls as one batch, so a single short call is not lost in the clock's resolution,
// and takes the middle of the batches' averages: of 7 sorted batches, the one at index 3. `run`
// gets the round number, which starts again at 0 in each batch.
double medianMicros(int rounds, const std::function<void(int)> &run)
{
    std::vector<double> times;
    for (int batch = 0; batch < bench::pick(7, 1); ++batch) {
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < rounds; ++i)
            run(i);
        times.push_back(timer.nsecsElapsed() / 1000.0 / rounds);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Rounds cycle through ten cut points spread over the history, so the reads do not stay on one
// page. With 10,000 messages, round 0 asks for what came before message 909 and round 9 before
// message 9,090; a message's index times 1,000 ms is its offset from kStart.
qint64 pageTime(int round)
{
    return kStart + qint64(((round % 10) + 1) * (kMessages / 11)) * 1000;
}

// Whether `page` holds the newest kPage messages (or all there are) before pageTime(round).
bool isPageBefore(const QList<platform::ImMessage> &page, int round)
{
    // The same cut as in pageTime, as an index instead of a time; change both together.
    const int before = ((round % 10) + 1) * (kMessages / 11);
    // Near the start of a short history a page is not full: with 200 messages round 0 cuts at 18,
    // so 18 messages are expected instead of 20.
    const int size = std::min(kPage, before);
    // The two ends are held as a set, so a page passes in either time order. For a cut at 909 they
    // are m889 and m908. The size is compared first, which keeps first() and last() off an empty
    // page.
    const QSet<QString> ends{QStringLiteral("m%1").arg(before - size), QStringLiteral("m%1").arg(before - 1)};
    return bench::check(page.size() == size && ends.contains(page.first().messageId) &&
                            ends.contains(page.last().messageId),
                        "the page before message %d holds %d messages, from %s to %s", before,
                        int(page.size()), page.isEmpty() ? "" : qPrintable(page.first().messageId),
                        page.isEmpty() ? "" : qPrintable(page.last().messageId));
}

// Kinds repeat every five messages, so a full page of 20 holds 8 texts, 4 pictures, 4 voice clips
// and 4 locations wherever it is cut. All pictures share the one thumbnail file.
platform::ImMessage mixedMessage(int i, const QString &thumbnail)
{
    platform::ImMessageBody body;
    switch (i % 5) {
    case 0:
    case 1:
        body = platform::ImMessageBody::textBody(QStringLiteral("第 %1 条：明天交作业[):][(D)]").arg(i));
        break;
    case 2:
        body.type = platform::ImMessageBody::Image;
        body.localPath = thumbnail;
        body.thumbnailLocalPath = thumbnail;
        body.remotePath = QStringLiteral("http://127.0.0.1/files/%1.jpg").arg(i);
        body.width = 800;
        body.height = 600;
        break;
    case 3:
        body.type = platform::ImMessageBody::Voice;
        body.duration = 5;
        body.localPath = QStringLiteral("/nowhere/%1.amr").arg(i);
        break;
    default:
        body.type = platform::ImMessageBody::Location;
        body.latitude = 36.07;
        body.longitude = 120.38;
        body.address = QStringLiteral("青川市实验小学");
        break;
    }
    platform::ImMessage message;
    message.messageId = QStringLiteral("m%1").arg(i);
    // Even messages come from the signed-in account 3001 and odd ones from the peer, so a full
    // page has ten of each side.
    message.from = i % 2 ? kPeer : QStringLiteral("3001");
    message.to = i % 2 ? QStringLiteral("3001") : kPeer;
    message.conversationChatter = kPeer;
    message.timestamp = kStart + qint64(i) * 1000;
    message.bodies = {body};
    message.ext = {{"name", "陈志强"}, {"id", "2002"}, {"type", 0}, {"updateTime", "1735862400000"}};
    return message;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());

    platform::LocalImClient client;
    client.registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {});
    client.addAccount(QStringLiteral("3001"), QStringLiteral("pw"));
    bool in = false;
    client.asyncLogin(QStringLiteral("3001"), QStringLiteral("pw"),
                      [&](const QVariantMap &, const platform::ImErrorOpt &error) { in = !error; });
    // The sign-in reports through a callback, so events are run until it sets `in`, for five
    // seconds at most.
    QElapsedTimer wait;
    wait.start();
    while (!in && wait.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!in) {
        std::fprintf(stderr, "could not sign in\n");
        return 1;
    }

    const QString thumbnail = home.path() + QStringLiteral("/thumb.jpg");
    QImage picture(120, 90, QImage::Format_RGB32);
    picture.fill(QColor(32, 194, 219));
    picture.save(thumbnail, "JPEG", 60);
    for (int i = 0; i < kMessages; ++i)
        client.insertMessageToConversation(mixedMessage(i, thumbnail));

    // Printed at the end so that the results of both measures are used. At 7 batches of 300 full
    // pages the first measure alone adds 42,000.
    int checksum = 0;
    const double storeOnly = medianMicros(kRounds, [&](int round) {
        const QList<platform::ImMessage> page = client.loadMessagesBefore(kPeer, 0, pageTime(round), kPage);
        checksum += int(page.size());
        isPageBefore(page, round);
    });
    // Repeats the store measure's read and page check inside the timed call, so the ratio compares
    // the whole page with its reading part.
    const double withModels = medianMicros(kRounds, [&](int round) {
        QList<platform::ImMessage> page = client.loadMessagesBefore(kPeer, 0, pageTime(round), kPage);
        isPageBefore(page, round);
        for (platform::ImMessage &message : page)
            checksum += MessageModelManager::modelWithMessage(message, client).isSender ? 1 : 0;
    });

    std::printf("chat page of %d from %d stored messages: store %.1f us, store and row models %.1f us (%d)\n",
                kPage, kMessages, storeOnly, withModels, checksum);
    std::printf("ratio page time (with MessageModelManager / store alone): %.2f\n", withModels / storeOnly);
    return bench::exitCode();
}
