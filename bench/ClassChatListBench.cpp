// The class chat's list answer of 200 messages (texts of mixed lengths, pictures and clips from both
// sides) in a phone-sized window, offscreen: the time from the answer's bytes to the rows shown
// (parsed, reversed, every row measured, the table reloaded and scrolled to the end, laid out and
// painted), beside parsing the same bytes alone. Printed last as the ratio of the two, measured in the
// same run.
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "SimServer.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "messages/QVClassChatViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;

using bench::median;

namespace {

const int kClassChatMessages = bench::pick<int>(200, 20);
const int kClassChatRounds = bench::pick(9, 1);
const QSizeF kClassChatScreen(375, 667);

// Joins i % 5 + 1 phrases, starting at phrase i % 4 and wrapping round the list: i = 6 gives two,
// the third and the fourth. The lengths depend on i alone, so every run measures the same rows.
QString classChatBenchText(int i)
{
    static const QStringList parts{QStringLiteral("收到，谢谢老师。"), QStringLiteral("明天上午八点前到校，"),
                                   QStringLiteral("请家长提醒孩子带好水杯和校服，"),
                                   QStringLiteral("运动会入场式彩排 at 8:00，")};
    QString text;
    for (int k = 0; k <= i % 5; ++k)
        text += parts.at((i + k) % parts.size());
    return text;
}

// The answer as the server sends it: newest first.
QByteArray classChatBenchAnswer()
{
    QJsonArray messages;
    // Counts down because both the id and the time grow with i, so the highest i is the newest
    // message and has to come first.
    for (int i = kClassChatMessages - 1; i >= 0; --i) {
        const bool teacher = i % 3 == 0;
        // In every ten messages one is of type 1 (i ending in 4), one of type 2 (ending in 7) and
        // eight are texts. Only texts carry a description and only type 2 a length: i = 17 gives 3
        // + 17 = 20.
        const int type = i % 10 == 4 ? 1 : (i % 10 == 7 ? 2 : 0);
        messages.append(QJsonObject{{"id", 100000 + i},
                                    {"classesId", 1011},
                                    {"userId", teacher ? 2002 : 3001},
                                    {"userType", teacher ? 0 : 1},
                                    {"userName", teacher ? QStringLiteral("陈志强") : QStringLiteral("张伟")},
                                    {"type", type},
                                    {"description", type == 0 ? classChatBenchText(i) : QString()},
                                    {"voiceLength", type == 2 ? 3 + i % 40 : 0},
                                    {"time", 1773000000000.0 + i * 240000.0}});
    }
    return QJsonDocument(messages).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt chooses its platform plugin while QApplication is constructed, so this has to come first.
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    bench::ScratchHome home;

    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    // Port 0 leaves the choice of a free port to the system, so the base URL is read only after
    // this call.
    server->listen(0);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    if (!bench::signIn(*server, QStringLiteral("13800000004"), 0))
        return 1;
    bench::loadNoPictures();

    const QByteArray answer = classChatBenchAnswer();
    Window window(kClassChatScreen);
    auto *navigation = new NavigationController(new ZRMyViewController());
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    bench::showAndExpose(window);
    auto *chat = new QVClassChatViewController();
    navigation->pushViewController(chat, false);
    QCoreApplication::processEvents();

    std::vector<double> shown;
    std::vector<double> parsed;
    for (int round = 0; round < kClassChatRounds; ++round) {
        // Each round first empties the list and lays the table out, before the timer starts. The
        // timed part then builds its rows from an empty table, and the cost of clearing the
        // previous round is not counted.
        chat->dealDataAfterLoadData(QVariantList());
        chat->reloadTableData();
        chat->myTableView()->layoutIfNeeded();
        QElapsedTimer timer;
        timer.start();
        chat->dealDataAfterLoadData(QJsonDocument::fromJson(answer).toVariant());
        chat->reloadTableData();
        chat->myTableView()->layoutIfNeeded();
        // repaint() paints before it returns, whereas update() would only queue the painting and
        // let it fall outside the measured time.
        window.repaint();
        shown.push_back(double(timer.nsecsElapsed()) / 1e6);

        // Times the same parsing expression that the timed part above contains, so the shown time
        // already includes one parse.
        timer.restart();
        const QVariant alone = QJsonDocument::fromJson(answer).toVariant();
        parsed.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Both counts must match in every round; a short or piled-up list ends the run with 1
        // before any figure is printed.
        if (alone.toList().size() != kClassChatMessages || chat->messageList().size() != kClassChatMessages)
            return 1;
    }
    const double shownMSecs = median(shown);
    const double parsedMSecs = median(parsed);
    std::printf("class chat answer of %d messages (%lld bytes) in %gx%g: %.2f ms from bytes to rows shown\n",
                kClassChatMessages, qlonglong(answer.size()), kClassChatScreen.width(),
                kClassChatScreen.height(), shownMSecs);
    std::printf("the same bytes parsed alone: %.3f ms\n", parsedMSecs);
    // As parsing is part of both times, 1.0 would mean the screen adds nothing; 30 ms shown
    // against 0.5 ms parsed prints 60.0.
    std::printf("rows shown ratio (answer to rows shown / parsing alone): %.1f\n", shownMSecs / parsedMSecs);
    return bench::exitCode();
}
