// The class tab's notices grown by load-more from the simulated server to 1,000 rows in a phone-sized
// window, offscreen: the time per page (from the pull-up to the page painted, the server on loopback)
// and per scroll frame (a screen further, layout and painting forced), with the number of live cells.
// Printed last as ratios to a bare TableView grown ten plain rows at a time and scrolled the same way
// in the same run (its page time has no request in it, so the page ratio includes the round trip).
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
#include "class/QVClassNoticeCell.h"
#include "class/QVMyClassViewController.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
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

const int kRows = bench::pick<int>(1000, 100);
constexpr int kPage = 10;
const QSizeF kScreen(375, 667);

struct Figures
{
    double pageMSecs = 0;  // median per page
    double frameMSecs = 0; // median per scroll frame
    int mostLiveCells = 0;
};

std::vector<double> scrollThrough(TableView *table, QWidget &window, Figures &figures)
{
    const bench::TableScroll scroll = bench::scrollThrough(table, window);
    figures.mostLiveCells = std::max(figures.mostLiveCells, scroll.mostLiveCells);
    return scroll.frameMSecs;
}

Figures measureTab()
{
    Figures figures;
    auto *tab = new QVMyClassViewController();
    Window window(kScreen);
    auto *navigation = new NavigationController(tab);
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    showAndExpose(window);
    pumpUntil([tab] { return tab->noticeData().size() == kPage; });
    std::vector<double> pages;
    while (tab->noticeData().size() < kRows) {
        const qsizetype before = tab->noticeData().size();
        QElapsedTimer timer;
        timer.start();
        tab->requestWhenPullUp();
        pumpUntil([tab, before] { return tab->noticeData().size() > before; });
        tab->myTableView()->layoutIfNeeded();
        window.repaint();
        pages.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (tab->noticeData().size() == before)
            break;
    }
    bench::check(tab->noticeData().size() == kRows, "the tab shows %d rows, not %d",
                 int(tab->noticeData().size()), kRows);
    figures.pageMSecs = median(pages);
    figures.frameMSecs = median(scrollThrough(tab->myTableView(), window, figures));
    return figures;
}

Figures measureReference()
{
    Figures figures;
    bench::PlainTableWindow reference(kScreen, QVClassNoticeCell::kRowHeight,
                                      PlainRows(0, QStringLiteral("第%1行")), 82);
    figures.pageMSecs = median(reference.growByPages(kPage, kRows));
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
    // The class's own broadcasts, enough to fill 1,000 rows with the school's notices.
    // The tab lists the school's notices sent to the class and the class's broadcasts.
    const QList<QJsonObject> schoolNotices = server->data().recordsWhere("notices", "schoolId", 101);
    const int shown =
        int(std::count_if(schoolNotices.cbegin(), schoolNotices.cend(),
                          [](const QJsonObject &notice) {
                              return notice.value(QStringLiteral("classesIds")).toArray().contains(1011);
                          }) +
            server->data().recordsWhere("broadcasts", "classesId", 1011).size());
    for (int i = 0; i < kRows - shown; ++i)
        server->data().insert(QStringLiteral("broadcasts"),
                              QJsonObject{{"classesId", 1011},
                                          {"title", QStringLiteral("班级通知第%1条").arg(i + 1)},
                                          {"description", QStringLiteral("请家长留意孩子本周的学习安排。")},
                                          {"createTime", 1760000000000.0 - i * 60000.0},
                                          {"updateTime", ""},
                                          {"createUserId", 2002},
                                          {"sign", i % 3 == 0 ? 1 : 0}});
    server->listen(0);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    if (!bench::signIn(*server, QStringLiteral("13800000002"), 1))
        return 1;
    bench::loadNoPictures();

    const Figures tab = measureTab();
    const Figures reference = measureReference();
    const int screenful = int((kScreen.height() - 64) / QVClassNoticeCell::kRowHeight) + 2;
    std::printf("class notices grown to %d rows in %gx%g: %.2f ms per page of %d, %.3f ms per scroll frame\n",
                kRows, kScreen.width(), kScreen.height(), tab.pageMSecs, kPage, tab.frameMSecs);
    std::printf("bare TableView reference: %.2f ms per page, %.3f ms per scroll frame\n", reference.pageMSecs,
                reference.frameMSecs);
    std::printf("live cells at most: notices %d, reference %d (a screen holds %d rows)\n", tab.mostLiveCells,
                reference.mostLiveCells, screenful);
    std::printf("page time ratio (notices / bare TableView): %.2f\n", tab.pageMSecs / reference.pageMSecs);
    std::printf("scroll frame ratio (notices / bare TableView): %.2f\n",
                tab.frameMSecs / reference.frameMSecs);
    return bench::exitCode(tab.mostLiveCells <= screenful + 1 ? 0 : 1);
}
