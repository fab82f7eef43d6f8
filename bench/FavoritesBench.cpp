// The favourites with 1,000 records of every kind in a phone-sized window, offscreen: the time from
// the list's answer to its first painted frame, and the time to scroll from top to bottom a screen at
// a time (layout and painting forced at each step), with the number of live cells. The answer is the
// one the screen keeps in its response cache (the server holds its own answer back), and pictures
// arrive at once from a loader that hands out one drawn photo. The times are printed last as ratios
// to a bare TableView with 1,000 plain rows shown and scrolled the same way in the same run.
#include <algorithm>
#include <cstdio>
#include <numeric>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QWindow>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "SimFault.h"
#include "SimServer.h"
#include "TableBench.h"
#include "account/QVFavoritesViewController.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/account/QVFavoriteTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "region/QVRegionNewsCell.h"

using namespace platform::ui;
using bench::PlainRows;

using bench::median;
using bench::showAndExpose;

namespace {

constexpr int kCards = 1000;
constexpr int kRounds = 5;
const QSizeF kScreen(375, 667);

struct Figures
{
    double firstFrameMSecs = 0;
    double scrollMSecs = 0;
    int steps = 0;
    int mostLiveCells = 0;
};

QVariantList favoritesAnswer()
{
    const QStringList kinds{"news_education", "news_brell", "notice_education", "notice_brell", "weibo"};
    QVariantList records;
    for (int i = 0; i < kCards; ++i)
        records << QVariantMap{
            {"id", 9000 + i},
            {"moduleName", kinds.at(i % kinds.size())},
            {"moduleId", 5000 + i},
            {"moduleTitle", QStringLiteral("收藏的第%1篇：学校春季运动会的安排").arg(i + 1)},
            {"moduleTime", 1733011200000.0 + i},
            {"schoolId", 101},
            {"time", 1743400000000.0 - i}};
    return records;
}

// One pass from top to bottom, a screen at a time: its whole time, its steps and the live cells.
void scrollThrough(TableView *table, QWidget &window, Figures &figures, std::vector<double> &scrolls)
{
    const bench::TableScroll scroll = bench::scrollThrough(table, window);
    figures.mostLiveCells = std::max(figures.mostLiveCells, scroll.mostLiveCells);
    scrolls.push_back(std::accumulate(scroll.frameMSecs.begin(), scroll.frameMSecs.end(), 0.0));
    figures.steps = int(scroll.frameMSecs.size());
}

Figures measureFavorites()
{
    std::vector<double> frames;
    std::vector<double> scrolls;
    Figures figures;
    const QVariantList answer = favoritesAnswer();
    for (int round = 0; round < kRounds; ++round) {
        // The screen's cache holds the answer.
        auto *screen = new QVFavoritesViewController();
        screen->creatCache(answer, QVFavoriteTool::listCacheName(2001));
        QElapsedTimer timer;
        timer.start();
        Window window(kScreen);
        auto *navigation = new NavigationController(screen);
        navigation->setNavigationBarHidden(true);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        showAndExpose(window);
        screen->myTableView()->layoutIfNeeded();
        window.repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (screen->favorites().size() != kCards)
            std::fprintf(stderr, "the favourites show %d rows, not %d\n", int(screen->favorites().size()),
                         kCards);
        scrollThrough(screen->myTableView(), window, figures, scrolls);
    }
    figures.firstFrameMSecs = median(frames);
    figures.scrollMSecs = median(scrolls);
    return figures;
}

Figures measureReference()
{
    std::vector<double> frames;
    std::vector<double> scrolls;
    Figures figures;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        bench::PlainTableWindow reference(kScreen, QVRegionNewsCell::kRowHeight, PlainRows(kCards));
        reference.paintRows();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        scrollThrough(reference.table, reference.window, figures, scrolls);
    }
    figures.firstFrameMSecs = median(frames);
    figures.scrollMSecs = median(scrolls);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);

    bench::ScratchHome home;
    platform::UserDefaults &defaults = bench::ScratchHome::defaults();
    defaults.setInteger(0, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    defaults.setObject(QVariantMap{{"id", 2001}, {"name", "王丽"}}, QVDefaultsKeys::kCurrentTeacherInfoKey);

    // The server holds the favourites' own answer, so the cached one is what the screen shows.
    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    server->listen(0);
    sim::SimFault hold;
    hold.path = QStringLiteral("brell_spring/rest/favorite");
    hold.hold = true;
    server->addFault(hold);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());

    QImage photo(640, 360, QImage::Format_RGB32);
    photo.fill(QColor(190, 226, 232));
    {
        QPainter painter(&photo);
        painter.fillRect(QRect(0, 250, 640, 110), QColor(104, 159, 56));
    }
    ImageView::setUrlLoader([photo](const QUrl &, std::function<void(const QImage &)> done) {
        done(photo);
        return ImageView::CancelHandle();
    });

    const Figures favorites = measureFavorites();
    const Figures reference = measureReference();
    const int screenful = int((kScreen.height() - 64) / QVRegionNewsCell::kRowHeight) + 2;
    std::printf("favourites, %d rows in %gx%g: first frame %.2f ms, scroll %.2f ms over %d steps\n", kCards,
                kScreen.width(), kScreen.height(), favorites.firstFrameMSecs, favorites.scrollMSecs,
                favorites.steps);
    std::printf(
        "bare TableView reference, %d plain rows: first frame %.2f ms, scroll %.2f ms over %d steps\n",
        kCards, reference.firstFrameMSecs, reference.scrollMSecs, reference.steps);
    std::printf("live cells at most: favourites %d, reference %d (a screen holds %d rows)\n",
                favorites.mostLiveCells, reference.mostLiveCells, screenful);
    std::printf("first frame ratio (favourites / bare TableView): %.2f\n",
                favorites.firstFrameMSecs / reference.firstFrameMSecs);
    std::printf("scroll time ratio (favourites / bare TableView): %.2f\n",
                favorites.scrollMSecs / reference.scrollMSecs);
    server->releaseHeld();
    return favorites.mostLiveCells <= screenful + 1 ? 0 : 1;
}
