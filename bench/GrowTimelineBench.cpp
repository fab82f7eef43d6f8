// A child's growth timeline grown by load-more from the simulated server to 2,000 records in a
// phone-sized window, offscreen: the time per page (from the pull-up to the page grouped by month and
// painted, the server on loopback) and per scroll frame (a screen further, layout and painting forced),
// with the number of live rows. Printed last as ratios to a bare TableView grown twenty plain rows at a
// time and scrolled the same way in the same run (its page time has no request in it, so the page
// ratio includes the round trip).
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
#include "core/feed/QVGrowTimeline.h"
#include "feed/QVGrowContnetViewController.h"
#include "feed/QVGrowTreeCell.h"
#include "feed/QVGrowTreeViewController.h"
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

const int kRecords = bench::pick<int>(2000, 100);
constexpr int kPage = QVGrowTimeline::kRows;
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

Figures measureTimeline()
{
    Figures figures;
    auto *page = new QVGrowTreeViewController();
    page->setStudentId(4002);
    page->setTitle(QStringLiteral("成长记录"));
    Window window(kScreen);
    auto *navigation = new NavigationController(page);
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    showAndExpose(window);
    QVGrowContnetViewController *timeline = page->currentGrowContentViewController();
    pumpUntil([timeline] { return timeline->timeline().loadedElementCount() == kPage; });
    std::vector<double> pages;
    while (timeline->myTableView()->infiniteScrollControl()->isLoadMoreEnabled()) {
        const int before = timeline->timeline().loadedElementCount();
        QElapsedTimer timer;
        timer.start();
        timeline->requestWeiboDataWhenPullBottom();
        pumpUntil([timeline, before] { return timeline->timeline().loadedElementCount() > before; });
        timeline->myTableView()->layoutIfNeeded();
        window.repaint();
        pages.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (timeline->timeline().loadedElementCount() == before)
            break;
    }
    bench::check(timeline->timeline().recordCount() >= kRecords, "the timeline shows %d records, not %d",
                 timeline->timeline().recordCount(), kRecords);
    figures.pageMSecs = median(pages);
    figures.frameMSecs = median(scrollThrough(timeline->myTableView(), window, figures));
    return figures;
}

Figures measureReference()
{
    Figures figures;
    bench::PlainTableWindow reference(kScreen, kReferenceRowHeight,
                                      PlainRows(0, QStringLiteral("第%1条成长记录")));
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
    // One child's records, two a day going back from the start of 2026, some with pictures and labels.
    // The seed's summary entries ("type" 1) are no records of the timeline.
    const QList<QJsonObject> seed = server->data().recordsWhere("grow", "studentId", 4002);
    const int seeded = int(std::count_if(seed.cbegin(), seed.cend(), [](const QJsonObject &record) {
        return record.value(QStringLiteral("type")).toInt() != 1;
    }));
    for (int i = 0; i < kRecords - seeded; ++i)
        server->data().insert(
            QStringLiteral("grow"),
            QJsonObject{{"studentId", 4002},
                        {"schoolId", 101},
                        {"type", 0},
                        {"time", 1767200000000.0 - i * 43200000.0},
                        {"description", QStringLiteral("第%1条成长记录：今天在学校学会了新本领，"
                                                       "回家后主动讲给爸爸妈妈听。")
                                            .arg(i + 1)},
                        {"pic", i % 4},
                        {"summary", i % 50 == 0},
                        {"labelNames", QJsonArray{"学习", "生活"}}});
    server->listen(0);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    if (!bench::signIn(*server, QStringLiteral("13800000002"), 1))
        return 1;
    bench::loadNoPictures();

    const Figures timeline = measureTimeline();
    const Figures reference = measureReference();
    std::printf("growth timeline grown to %d records in %gx%g: %.2f ms per page of %d, %.3f ms per scroll "
                "frame\n",
                kRecords, kScreen.width(), kScreen.height(), timeline.pageMSecs, kPage, timeline.frameMSecs);
    std::printf("bare TableView reference: %.2f ms per page, %.3f ms per scroll frame\n", reference.pageMSecs,
                reference.frameMSecs);
    std::printf("live rows at most: timeline %d, reference %d\n", timeline.mostLiveCells,
                reference.mostLiveCells);
    std::printf("page time ratio (timeline / bare TableView): %.2f\n",
                timeline.pageMSecs / reference.pageMSecs);
    std::printf("scroll frame ratio (timeline / bare TableView): %.2f\n",
                timeline.frameMSecs / reference.frameMSecs);
    return bench::exitCode();
}
