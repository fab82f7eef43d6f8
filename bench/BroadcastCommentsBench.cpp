// A class broadcast with 1,000 comments of mixed lengths from the simulated server, in a phone-sized
// window, offscreen: the time from the comment answer to the first frame painted (every row measured by
// the comment row's height rule, the header with its picture above them) and per scroll frame (a screen
// further, layout and painting forced). Printed last as ratios to a bare table of as many plain rows,
// measured the same way in the same run.
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "SimServer.h"
#include "TableBench.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "feed/QVClassBroadcastDetailView.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimBroadcastRoutes.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;

using bench::median;
using bench::pumpUntil;

namespace {

const int kComments = bench::pick<int>(1000, 50);
constexpr qint64 kBenchBroadcast = 7110;
const int kRepeats = bench::pick(7, 1);
const QSizeF kScreen(375, 667);

struct Figures
{
    double firstFrameMSecs = 0; // median, answer to first frame
    double frameMSecs = 0;      // median per scroll frame
};

QString commentText(int i)
{
    static const QStringList parts{
        QStringLiteral("收到，谢谢老师，"), QStringLiteral("孩子会准时到校 on time，"),
        QStringLiteral("我们在家也会提醒孩子注意饮食，"), QStringLiteral("请问下周还有安排吗？")};
    QString text;
    for (int k = 0; k <= i % 6; ++k)
        text += parts.at((i + k) % parts.size());
    return text;
}

Figures measureDetail()
{
    Figures figures;
    Window window(kScreen);
    auto *navigation = new NavigationController(new ZRMyViewController());
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    bench::showAndExpose(window);
    auto *detail = new QVClassBroadcastDetailView();
    detail->setBroadcastId(kBenchBroadcast);
    navigation->pushViewController(detail, false);
    pumpUntil([detail] { return detail->commentData().size() >= kComments; });
    bench::check(detail->commentData().size() >= kComments, "the detail shows %d comments, not %d",
                 int(detail->commentData().size()), kComments);
    const QVariant answer = detail->commentData();
    TableView *table = detail->myTableView();
    std::vector<double> firsts;
    for (int round = 0; round < kRepeats; ++round) {
        detail->dealCommentDataWithData(QVariantList(), false);
        table->setContentOffset(QPointF(0, 0));
        table->layoutIfNeeded();
        QElapsedTimer timer;
        timer.start();
        detail->dealCommentDataWithData(answer, false);
        table->layoutIfNeeded();
        window.repaint();
        firsts.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    figures.firstFrameMSecs = median(firsts);
    figures.frameMSecs = median(bench::scrollThrough(table, window).frameMSecs);
    return figures;
}

Figures measureBare()
{
    Figures figures;
    Window window(kScreen);
    auto *screen = new ZRMyViewController();
    window.setRootViewController(screen);
    window.makeKeyAndVisible();
    bench::showAndExpose(window);
    bench::PlainRows rows;
    auto *table =
        new TableView(QRectF(0, 64, kScreen.width(), kScreen.height() - 64 - 44), TableView::Style::Plain);
    table->setDataSource(&rows);
    screen->view()->addSubview(table);
    std::vector<double> firsts;
    for (int round = 0; round < kRepeats; ++round) {
        rows.rows = 0;
        table->reloadData();
        table->setContentOffset(QPointF(0, 0));
        table->layoutIfNeeded();
        QElapsedTimer timer;
        timer.start();
        rows.rows = kComments;
        table->reloadData();
        table->layoutIfNeeded();
        window.repaint();
        firsts.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    figures.firstFrameMSecs = median(firsts);
    figures.frameMSecs = median(bench::scrollThrough(table, window).frameMSecs);
    table->setDataSource(nullptr);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    bench::ScratchHome home;

    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    const int seeded =
        int(server->data()
                .recordsWhere(sim::kBroadcastCommentCollection, "broadcastId", double(kBenchBroadcast))
                .size());
    for (int i = seeded; i < kComments; ++i)
        server->data().insert(
            sim::kBroadcastCommentCollection,
            QJsonObject{{"broadcastId", kBenchBroadcast},
                        {"schoolId", 101},
                        {"createUserId", i % 2 ? 3001 : 2002},
                        {"createUserType", i % 2},
                        {"createUserName", i % 2 ? QStringLiteral("张伟") : QStringLiteral("陈志强")},
                        {"createUserUpdateTime", QString()},
                        {"createTime", 1773000000000.0 + i * 60000.0},
                        {"description", commentText(i)}});
    server->listen(0);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    // The class's teacher: a teacher's opening sends no receipt that would disturb the rounds.
    if (!bench::signIn(*server, QStringLiteral("13800000004"), 0))
        return 1;
    bench::loadNoPictures();

    const Figures detail = measureDetail();
    const Figures bare = measureBare();
    std::printf(
        "broadcast with %d comments in %gx%g: %.2f ms answer to first frame, %.3f ms per scroll frame\n",
        kComments, kScreen.width(), kScreen.height(), detail.firstFrameMSecs, detail.frameMSecs);
    std::printf("bare table of %d rows: %.2f ms answer to first frame, %.3f ms per scroll frame\n", kComments,
                bare.firstFrameMSecs, bare.frameMSecs);
    std::printf("first frame ratio (broadcast detail / bare table): %.2f\n",
                detail.firstFrameMSecs / bare.firstFrameMSecs);
    std::printf("scroll frame ratio (broadcast detail / bare table): %.2f\n",
                detail.frameMSecs / bare.frameMSecs);
    return bench::exitCode();
}
