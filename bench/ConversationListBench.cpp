// The message centre's conversation list with 2,000 conversations in a phone-sized window, offscreen:
// from loading the conversations out of the local IM client (sorting them newest first) to the first
// painted frame, beside a bare TableView given 2,000 rows of text. Each partner is in the chat-user
// cache, as after the first visit, so no row waits for the server. Printed as a ratio.
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "TableBench.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "messages/QVChatGroupViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"

using namespace platform::ui;
using platform::ImMessage;
using platform::ImMessageBody;

namespace {

const int kConversations = bench::pick<int>(2000, 50);
const int kRounds = bench::pick(5, 1);
const QSizeF kScreen(375, 667);

void fillConversations(platform::LocalImClient &client)
{
    const qint64 now = platform::Clock::nowMSecsSinceEpoch();
    for (int i = 0; i < kConversations; ++i) {
        const QString partner = QString::number(50000 + i);
        ImMessage message;
        message.messageId = QStringLiteral("bench-%1").arg(i);
        message.conversationChatter = partner;
        message.from = partner;
        message.to = QStringLiteral("3001");
        // Out of order on purpose: the list sorts them.
        message.timestamp = now - qint64((i * 7919) % kConversations) * 60000;
        message.deliveryState = ImMessage::Delivered;
        message.bodies = {i % 5 == 0 ? ImMessageBody()
                                     : ImMessageBody::textBody(QStringLiteral("明天下午三点开家长会[):]"))};
        if (i % 5 == 0)
            message.bodies.first().type = ImMessageBody::Image;
        message.ext = {
            {"name", QStringLiteral("家长%1").arg(i)}, {"id", partner}, {"type", 1}, {"updateTime", "1"}};
        client.simulateIncomingMessage(message);
    }
}

double measureList()
{
    std::vector<double> frames;
    for (int round = 0; round < kRounds; ++round) {
        auto *list = new QVChatGroupViewController();
        Window window(kScreen);
        auto *navigation = new NavigationController(list);
        navigation->setNavigationBarHidden(true);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        bench::showAndExpose(window);
        QElapsedTimer timer;
        timer.start();
        list->refreshDataSource();
        list->myTableView()->layoutIfNeeded();
        window.repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        const QList<platform::ImConversation> &shown = list->dataSource();
        bench::check(shown.size() == kConversations, "the list holds %d conversations, not %d",
                     int(shown.size()), kConversations);
        // Newest first, each with the one message it was given.
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const std::optional<ImMessage> &latest = shown[i].latestMessage;
            if (!bench::check(latest && latest->messageId ==
                                            QStringLiteral("bench-%1").arg(shown[i].chatter.toInt() - 50000),
                              "conversation %s shows another message", qPrintable(shown[i].chatter)) ||
                !bench::check(i == 0 || (shown[i - 1].latestMessage &&
                                         shown[i - 1].latestMessage->timestamp >= latest->timestamp),
                              "the list is not newest first at row %d", int(i)))
                break;
        }
    }
    return bench::median(frames);
}

double measureReference()
{
    std::vector<double> frames;
    for (int round = 0; round < kRounds; ++round) {
        bench::PlainRows rows(kConversations);
        Window window(kScreen);
        auto *table = new TableView(QRectF(0, 0, kScreen.width(), kScreen.height()), TableView::Style::Plain);
        table->setRowHeight(70);
        window.addSubview(table);
        window.makeKeyAndVisible();
        bench::showAndExpose(window);
        QElapsedTimer timer;
        timer.start();
        table->setDataSource(&rows);
        table->reloadData();
        table->layoutIfNeeded();
        window.repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        table->setDataSource(nullptr);
    }
    return bench::median(frames);
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);

    bench::ScratchHome home;
    platform::UserDefaults &defaults = bench::ScratchHome::defaults();
    defaults.setInteger(1, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    defaults.setBool(true, QVDefaultsKeys::kImDidLoginKey);
    // Photos are asked of a server that is not there; nothing waits for them.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://127.0.0.1:9"));

    auto owned = std::make_unique<platform::LocalImClient>();
    platform::LocalImClient *client = owned.get();
    platform::ImClient::setInstance(std::move(owned));
    client->registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {});
    client->addAccount(QStringLiteral("3001"), QStringLiteral("pw"));
    bool in = false;
    client->asyncLogin(QStringLiteral("3001"), QStringLiteral("pw"),
                       [&in](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
    for (int i = 0; i < 1000 && !in; ++i)
        QCoreApplication::processEvents();
    fillConversations(*client);
    QCoreApplication::processEvents();

    const double list = measureList();
    const double reference = measureReference();
    std::printf("conversation list, %d conversations in %gx%g, load to first frame\n", kConversations,
                kScreen.width(), kScreen.height());
    std::printf("first frame ratio (conversation list / bare TableView): %.2f\n", list / reference);
    platform::ImClient::setInstance(nullptr);
    return bench::exitCode();
}
