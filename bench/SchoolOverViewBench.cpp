// The school overview with 500 picture cards in a phone-sized window, offscreen: the time from the
// list's answer to its first painted frame, and the time to scroll from top to bottom a screen at a
// time (layout and painting forced at each step), with the number of live cells. The answer is the
// one the screen keeps in its response cache (the server holds its own answer back), and pictures
// arrive at once from a loader that hands out one drawn photo. The times are printed last as ratios
// to a bare TableView with 500 plain rows shown and scrolled the same way in the same run.
#include <QApplication>

#include "BenchSupport.h"
#include "CachedListBench.h"
#include "core/QVConfigrationTool.h"
#include "core/school/QVSchoolNewsTool.h"
#include "platform/ui/Animation.h"
#include "region/QVOverViewCell.h"
#include "school/QVSchoolOverViewController.h"

namespace {

const int kCards = bench::pick<int>(500, 20);
const int kRounds = bench::pick(5, 1);
const QSizeF kScreen(375, 667);

QVariantList overViewAnswer()
{
    QVariantList records;
    for (int i = 0; i < kCards; ++i)
        records << QVariantMap{{"id", 9000 + i},
                               {"title", QStringLiteral("学校概况第%1篇：百年老校的新面貌").arg(i + 1)},
                               {"createTime", 1733011200000.0 + i},
                               {"updateTime", ""}};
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

    // The server holds the overview's own answer, so the cached one is what the screen shows.
    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    server->listen(0);
    bench::holdAnswers(*server, QStringLiteral("brell_spring/rest/news"));
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    bench::loadOnePhoto();

    const QVariantList answer = overViewAnswer();
    // The window shows the screen as a tab would.
    const bench::ListFigures overView =
        bench::measureCachedList(kScreen, kRounds, kCards, QStringLiteral("school overview"), [&answer] {
            auto *screen = new QVSchoolOverViewController();
            screen->creatCache(answer, QVSchoolNewsTool::overViewCacheName());
            return bench::CachedScreen{screen, [screen] { return screen->myTableView(); },
                                       [screen] { return int(screen->sourceData().size()); }};
        });
    const bench::ListFigures reference =
        bench::measurePlainList(kScreen, kRounds, kCards, QVOverViewCell::kRowHeight);
    const int result = bench::reportListRatios(QStringLiteral("school overview"), kCards, kScreen,
                                               QVOverViewCell::kRowHeight, overView, reference);
    server->releaseHeld();
    return result;
}
