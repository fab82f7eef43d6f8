// The class feed grown by pull-ups from the simulated server to 1,000 posts with pictures, likes and
// comments in a phone-sized window, offscreen: the time per page (from the pull-up to the page measured
// and painted, the server on loopback) and per scroll frame (a screen further, layout and painting
// forced), with the number of live rows. Printed last as ratios to a bare TableView grown twenty plain
// rows at a time and scrolled the same way in the same run (its page time has no request in it, so the
// page ratio includes the round trip).
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QWindow>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "SimServer.h"
#include "TableBench.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/feed/QVWeiboFeed.h"
#include "feed/QVClassWeiboViewController.h"
#include "feed/QVSchoolWeiBoViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"

using namespace platform::ui;
using bench::PlainRows;

using bench::median;
using bench::pumpUntil;
using bench::showAndExpose;

namespace {

const int kRecords = bench::pick<int>(1000, 100);
constexpr int kPage = QVWeiboFeed::kRows;
constexpr qreal kReferenceRowHeight = 120;
const QSizeF kScreen(375, 667);

struct Figures
{
    double pageMSecs = 0;
    double frameMSecs = 0;
    int mostLiveCells = 0;
};

std::vector<double> scrollThrough(TableView *table, QWidget &window, Figures &figures)
{
    const bench::TableScroll scroll = bench::scrollThrough(table, window);
    figures.mostLiveCells = std::max(figures.mostLiveCells, scroll.mostLiveCells);
    return scroll.frameMSecs;
}

Figures measureFeed()
{
    Figures figures;
    auto *page = new QVClassWeiboViewController();
    page->setTitle(QStringLiteral("班级圈"));
    Window window(kScreen);
    auto *navigation = new NavigationController(page);
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    showAndExpose(window);
    QVSchoolWeiBoViewController *feed = page->weiBoViewController();
    pumpUntil([feed] { return feed->feed()->posts().size() == kPage; });
    std::vector<double> pages;
    while (feed->contentTableView()->infiniteScrollControl()->isLoadMoreEnabled()) {
        const qsizetype before = feed->feed()->posts().size();
        QElapsedTimer timer;
        timer.start();
        feed->requestWeiboDataWhenPullBottom();
        pumpUntil([feed, before] { return feed->feed()->posts().size() > before; });
        feed->contentTableView()->layoutIfNeeded();
        window.repaint();
        pages.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (feed->feed()->posts().size() == before)
            break;
    }
    bench::check(feed->feed()->posts().size() >= kRecords, "the feed shows %d posts, not %d",
                 int(feed->feed()->posts().size()), kRecords);
    figures.pageMSecs = median(pages);
    figures.frameMSecs = median(scrollThrough(feed->contentTableView(), window, figures));
    return figures;
}

Figures measureReference()
{
    Figures figures;
    bench::PlainTableWindow reference(kScreen, kReferenceRowHeight,
                                      PlainRows(0, QStringLiteral("第%1条微博")));
    figures.pageMSecs = median(reference.growByPages(kPage, kRecords));
    figures.frameMSecs = median(scrollThrough(reference.table, reference.window, figures));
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
    // The class's and the school's posts, one every three hours going back from the seed's newest, with
    // zero to nine pictures, likes and comments; the seed's own fill the rest.
    // The school's own posts (no class) are those of school 101 only.
    const QList<QJsonObject> schoolPosts = server->data().recordsWhere("weibo", "classesId", 0);
    const int seeded =
        int(server->data().recordsWhere("weibo", "classesId", 1011).size() +
            std::count_if(schoolPosts.cbegin(), schoolPosts.cend(), [](const QJsonObject &post) {
                return post.value(QStringLiteral("schoolId")).toInt() == 101;
            }));
    for (int i = 0; i < kRecords - seeded; ++i) {
        const QJsonObject post = server->data().insert(
            QStringLiteral("weibo"),
            QJsonObject{{"classesId", i % 10 == 0 ? 0 : 1011},
                        {"schoolId", 101},
                        {"createUserId", i % 2 ? 3001 : 2002},
                        {"createUserType", i % 2},
                        {"createUserName", i % 2 ? "张伟" : "陈志强"},
                        {"description", QStringLiteral("第%1条微博：今天的活动很精彩，孩子们都玩得很开心，"
                                                       "感谢老师和家长们的付出。")
                                            .arg(i + 1)},
                        {"pic", i % 10},
                        {"createTime", 1773000000000.0 - i * 10800000.0}});
        const QJsonValue id = post.value("id");
        for (int z = 0; z < i % 4; ++z)
            server->data().insert(QStringLiteral("weiboZans"),
                                  QJsonObject{{"weiboId", id},
                                              {"userId", 3100 + z},
                                              {"userType", 1},
                                              {"userName", QStringLiteral("家长%1").arg(z)}});
        for (int c = 0; c < i % 3; ++c)
            server->data().insert(QStringLiteral("weiboComments"),
                                  QJsonObject{{"weiboId", id},
                                              {"userId", 3200 + c},
                                              {"userType", 1},
                                              {"userName", QStringLiteral("家长%1").arg(c)},
                                              {"toUserId", c == 1 ? 2002 : 0},
                                              {"toUserName", c == 1 ? "陈志强" : ""},
                                              {"description", QStringLiteral("孩子们真棒，谢谢老师！")},
                                              {"time", 1773000000000.0 - i * 10800000.0 + c * 60000.0}});
    }
    server->listen(0);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    if (!bench::signIn(*server, QStringLiteral("13800000001"), 0))
        return 1;
    bench::loadNoPictures();

    const Figures feedFigures = measureFeed();
    const Figures reference = measureReference();
    std::printf("class feed grown to %d posts in %gx%g: %.2f ms per page of %d, %.3f ms per scroll frame\n",
                kRecords, kScreen.width(), kScreen.height(), feedFigures.pageMSecs, kPage,
                feedFigures.frameMSecs);
    std::printf("bare TableView reference: %.2f ms per page, %.3f ms per scroll frame\n", reference.pageMSecs,
                reference.frameMSecs);
    std::printf("live rows at most: feed %d, reference %d\n", feedFigures.mostLiveCells,
                reference.mostLiveCells);
    std::printf("page time ratio (feed / bare TableView): %.2f\n",
                feedFigures.pageMSecs / reference.pageMSecs);
    std::printf("scroll frame ratio (feed / bare TableView): %.2f\n",
                feedFigures.frameMSecs / reference.frameMSecs);
    return bench::exitCode();
}
