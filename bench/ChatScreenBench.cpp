// A conversation of 100,000 stored messages opened in the chat screen, offscreen in a phone-sized
// window: the time from making the screen to its first 20 message rows laid out and painted, beside a
// table of 20 plain rows shown the same way in the same run. Prints the times and, last, the ratio.
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "TableBench.h"
#include "app/QVAppWiring.h"
#include "chatViews/ChatViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/services/ImStore.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {

const int kMessages = bench::pick<int>(100000, 200);
const int kRounds = bench::pick(5, 1);
constexpr qint64 kStart = 1767225600000; // 2026-01-01
const QSizeF kScreen(375, 667);
const QString kBenchParent = QStringLiteral("3001");
const QString kBenchTeacher = QStringLiteral("2002");

void fillStore()
{
    platform::ImStore store;
    if (!store.open(platform::ImStore::pathForUser(kBenchParent)))
        return;
    store.database().exec(QStringLiteral("BEGIN"));
    for (int i = 0; i < kMessages; ++i) {
        platform::ImMessage message = platform::ImMessage::textMessage(
            i % 3 == 0 ? kBenchParent : kBenchTeacher, kBenchTeacher,
            QStringLiteral("第 %1 条消息：明天上午九点开家长会，请准时参加").arg(i));
        message.messageId = QStringLiteral("m%1").arg(i);
        message.to = i % 3 == 0 ? kBenchTeacher : kBenchParent;
        message.timestamp = kStart + qint64(i) * 45000;
        message.deliveryState = platform::ImMessage::Delivered;
        message.isRead = true;
        message.ext = {
            {"name", "陈志强"}, {"id", kBenchTeacher}, {"type", 0}, {"updateTime", "1740873600000"}};
        store.saveMessage(message);
    }
    store.database().exec(QStringLiteral("COMMIT"));
}

double openChat()
{
    QElapsedTimer timer;
    timer.start();
    Window window(kScreen);
    auto *screen = new ChatViewController(kBenchTeacher, false);
    window.setRootViewController(screen);
    bench::showAndExpose(window);
    while (screen->messages().size() < 20)
        QCoreApplication::processEvents();
    screen->tableView()->layoutIfNeeded();
    window.repaint();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    const QString newest = QStringLiteral("m%1").arg(kMessages - 1);
    bench::check(screen->messages().last().messageId == newest, "the chat ends with %s, not %s",
                 qPrintable(screen->messages().last().messageId), qPrintable(newest));
    return elapsed;
}

double openPlainRows()
{
    QElapsedTimer timer;
    timer.start();
    bench::PlainRows rows(20);
    View window(QRectF(QPointF(0, 0), kScreen));
    auto *table = new TableView(QRectF(QPointF(0, 64), kScreen - QSizeF(0, 110)), TableView::Style::Plain);
    window.addSubview(table);
    table->setDataSource(&rows);
    bench::showAndExpose(window);
    table->reloadData();
    table->layoutIfNeeded();
    window.repaint();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());
    Animation::setEnabled(false);
    QVAppWiring::install();
    fillStore();

    auto owned = std::make_unique<platform::LocalImClient>();
    platform::LocalImClient *client = owned.get();
    platform::ImClient::setInstance(std::move(owned));
    client->registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {});
    client->addAccount(kBenchParent, QStringLiteral("pw"));
    bool in = false;
    client->asyncLogin(kBenchParent, QStringLiteral("pw"),
                       [&in](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
    while (!in)
        QCoreApplication::processEvents();

    std::vector<double> chats;
    std::vector<double> plains;
    for (int round = 0; round < kRounds; ++round) {
        chats.push_back(openChat());
        plains.push_back(openPlainRows());
    }
    const double chat = bench::median(chats);
    const double plain = bench::median(plains);
    std::printf("chat screen over %d stored messages, first 20 rows: %.1f ms; 20 plain rows: %.1f ms\n",
                kMessages, chat, plain);
    std::printf("ratio open time (chat screen / plain rows): %.2f\n", chat / plain);
    // The client's store closes while the application still stands.
    platform::ImClient::setInstance(nullptr);
    return bench::exitCode();
}
