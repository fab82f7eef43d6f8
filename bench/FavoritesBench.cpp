// The favourites with 1,000 records of every kind in a phone-sized window, offscreen: the time from
// the list's answer to its first painted frame, and the time to scroll from top to bottom a screen at
// a time (layout and painting forced at each step), with the number of live cells. The answer is the
// one the screen keeps in its response cache (the server holds its own answer back), and pictures
// arrive at once from a loader that hands out one drawn photo. The times are printed last as ratios
// to a bare TableView with 1,000 plain rows shown and scrolled the same way in the same run.
#include <QApplication>

#include "BenchSupport.h"
#include "CachedListBench.h"
#include "account/QVFavoritesViewController.h"
#include "core/QVConfigrationTool.h"
#include "core/account/QVFavoriteTool.h"
#include "platform/ui/Animation.h"
#include "region/QVRegionNewsCell.h"

namespace {

const int kCards = bench::pick<int>(1000, 50);
const int kRounds = bench::pick(5, 1);
const QSizeF kScreen(375, 667);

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

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    platform::ui::Animation::setEnabled(false);
    bench::ScratchHome home;
    bench::actAsDemoTeacher();

    // The server holds the favourites' own answer, so the cached one is what the screen shows.
    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    server->listen(0);
    bench::holdAnswers(*server, QStringLiteral("brell_spring/rest/favorite"));
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    bench::loadOnePhoto();

    const QVariantList answer = favoritesAnswer();
    const bench::ListFigures favorites =
        bench::measureCachedList(kScreen, kRounds, kCards, QStringLiteral("favourites"), [&answer] {
            auto *screen = new QVFavoritesViewController();
            screen->creatCache(answer, QVFavoriteTool::listCacheName(2001));
            return bench::CachedScreen{screen, [screen] { return screen->myTableView(); },
                                       [screen] { return int(screen->favorites().size()); }};
        });
    const bench::ListFigures reference =
        bench::measurePlainList(kScreen, kRounds, kCards, QVRegionNewsCell::kRowHeight);
    const int result = bench::reportListRatios(QStringLiteral("favourites"), kCards, kScreen,
                                               QVRegionNewsCell::kRowHeight, favorites, reference);
    server->releaseHeld();
    return result;
}
