#pragma once

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <time.h>
#include <vector>

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QScrollBar>
#include <QTimer>
#include <QWidget>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "GoalLine.h"
#include "LoadAverage.h"
#include "PagingFloor.h"
#include "SimFault.h"
#include "TableBench.h"
#include "platform/net/ImageLoader.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

// The runs the paged list benches make alike of the app's screen and of its floor: the list grown page by
// page to one data size after another, each page timed for the screen's own work (without the server's);
// a scroll through the list at the first size; and a user's scroll on a fresh screen while pages load.
namespace bench {

// A window of `size` showing `page` alone, as its tab does (in a navigation whose bar is hidden), shown and
// exposed. `page` takes `title` first.
struct PhoneScreen
{
    PhoneScreen(QSizeF size, platform::ui::ViewController *page, const QString &title) : window(size)
    {
        page->setTitle(title);
        auto *navigation = new platform::ui::NavigationController(page);
        navigation->setNavigationBarHidden(true);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        showAndExpose(window);
    }

    platform::ui::Window window;
};

// Records added to a collection of the server's data all at once (one insert a record copies the whole
// collection each time), numbered after the ones there; they are in when this ends.
class BulkInsert
{
public:
    BulkInsert(sim::SimData &data, const QString &collection)
        : m_data(data), m_collection(collection), m_records(data.value(collection).toArray()),
          m_nextId(data.nextId(collection))
    {
    }
    ~BulkInsert() { m_data.setValue(m_collection, m_records); }
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // Adds `record` and answers its id.
    qint64 add(QJsonObject record)
    {
        const qint64 id = m_nextId++;
        record.insert(QStringLiteral("id"), id);
        m_records.append(record);
        return id;
    }

private:
    sim::SimData &m_data;
    QString m_collection;
    QJsonArray m_records;
    qint64 m_nextId;
};

// How far a frame scrolls: a quick flick, some 2,400 points a second at 60 frames.
constexpr int kScrollStep = 40;
// How many of the pages appended up to a size give its figure: what a page costs once the list is that
// long, not on the way there.
constexpr size_t kPagesNearSize = 10;

// The data sizes a list is grown to, as multiples of its bench's record count: its own work on a page
// should grow no faster than the list.
inline std::vector<int> dataScales()
{
    return smoke() ? std::vector<int>{1, 3} : std::vector<int>{1, 3, 10};
}

// Times a screen's own work on a page and not the server's nor the network's: the server makes its answer
// to the page and keeps it until the clock runs again, so that the page arrives as from a server that had
// its answer at hand, and the clock counts the processor time of this (the screen's) thread only, so that
// the time the answer spends on its way (loopback, the network thread's reading) is no part of it either.
// Counted are the screen's asking, and its work from the answer's release until the page is laid out and
// painted. Pages of the path `pagePath` are held while this lives.
class PageClock
{
public:
    PageClock(ServerThread &server, const QString &pagePath) : m_server(server)
    {
        sim::SimFault hold;
        hold.path = pagePath;
        hold.hold = true;
        m_server.onServer([this, hold] { m_fault = m_server.server().addFault(hold); });
    }
    ~PageClock()
    {
        m_server.onServer([this] {
            m_server.server().removeFault(m_fault);
            m_server.server().releaseHeld();
        });
    }
    PageClock(const PageClock &) = delete;
    PageClock &operator=(const PageClock &) = delete;

    // The milliseconds of the screen's own work on one page: `ask` asks for it, `arrived` says whether it
    // has been applied, `finish` lays out and paints what a frame after it shows.
    double time(const std::function<void()> &ask, const std::function<bool()> &arrived,
                const std::function<void()> &finish)
    {
        // What was let go of on the last page goes now, as a running app's event loop lets it go.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        qint64 own = -threadNSecs();
        ask();
        own += threadNSecs();
        waitFor([&] { return arrived() || held() > 0; });
        m_server.onServer([this] { m_server.server().releaseHeld(); });
        own -= threadNSecs();
        waitFor(arrived);
        if (finish)
            finish();
        own += threadNSecs();
        return double(own) / 1e6;
    }

private:
    // Runs events until `done` holds (20 seconds at most), sleeping in between as an idle event loop does:
    // pumpUntil() polls and would count its polling as the screen's work.
    static void waitFor(const std::function<bool()> &done)
    {
        QTimer wake;
        wake.start(5);
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }

    static qint64 threadNSecs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
    }

    int held()
    {
        int count = 0;
        m_server.onServer([this, &count] { count = m_server.server().heldCount(); });
        return count;
    }

    ServerThread &m_server;
    int m_fault = 0;
};

// A paged list as the runs drive it, the app's screen or its floor.
struct PagedList
{
    std::function<int()> records;                // the records it shows
    std::function<bool()> hasMore;               // whether another page may come
    std::function<double(PageClock &)> nextPage; // loads the next page, answering its own work in ms
    std::function<TableScroll()> scrollThrough;  // a screen a frame from the top to the end, then back
};

struct Growth
{
    std::vector<double> pageMSecs; // the own work on a page at each size
    TableScroll scroll;            // the scroll through the list at the first size
};

// Grows `list` to `records` times each of `scales`, timing every page; `what` names it in a wrong answer.
inline Growth growThroughSizes(const PagedList &list, PageClock &clock, int records,
                               const std::vector<int> &scales, const char *what)
{
    Growth growth;
    for (int scale : scales) {
        const int size = records * scale;
        std::vector<double> pages;
        while (list.records() < size && list.hasMore())
            pages.push_back(list.nextPage(clock));
        check(list.records() >= size, "%s shows %d records, not %d", what, list.records(), size);
        const size_t near = std::min(pages.size(), kPagesNearSize);
        growth.pageMSecs.push_back(median(std::vector<double>(pages.end() - long(near), pages.end())));
        if (growth.scroll.frameMSecs.empty())
            growth.scroll = list.scrollThrough();
    }
    return growth;
}

// The app's paged screen whose rows are `table` in `window`: `loaded` counts what its pages brought,
// `records` the records it shows, `askMore` asks for a page as a pull-up does.
inline PagedList tablePagedList(platform::ui::TableView *table, QWidget &window, std::function<int()> loaded,
                                std::function<int()> records, std::function<void()> askMore)
{
    PagedList list;
    list.records = records;
    list.hasMore = [table] { return table->infiniteScrollControl()->isLoadMoreEnabled(); };
    list.nextPage = [table, &window, loaded, askMore](PageClock &clock) {
        const int before = loaded();
        return clock.time(
            askMore, [loaded, before] { return loaded() > before; },
            [table, &window] {
                table->layoutIfNeeded();
                window.repaint();
            });
    };
    list.scrollThrough = [table, &window] {
        const TableScroll scroll = bench::scrollThrough(table, window);
        table->setContentOffset(QPointF(0, 0));
        table->layoutIfNeeded();
        return scroll;
    };
    return list;
}

// A floor's paged list: `Floor` loads a page with loadMore(), says loading() until it has been appended
// and painted, hasMore(), records(), list() and window().
template <typename Floor> PagedList floorPagedList(Floor &floor)
{
    PagedList list;
    list.records = [&floor] { return floor.records(); };
    list.hasMore = [&floor] { return floor.hasMore(); };
    list.nextPage = [&floor](PageClock &clock) {
        return clock.time([&floor] { floor.loadMore(); }, [&floor] { return !floor.loading(); }, {});
    };
    list.scrollThrough = [&floor] {
        TableScroll scroll;
        QScrollBar *bar = floor.list()->verticalScrollBar();
        for (int y = 0;; y = std::min(y + floor.list()->viewport()->height(), bar->maximum())) {
            QElapsedTimer timer;
            timer.start();
            bar->setValue(y);
            floor.window().repaint();
            scroll.frameMSecs.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (y >= bar->maximum())
                break;
        }
        bar->setValue(0);
        return scroll;
    };
    return list;
}

// A user's scroll through `table` of the app's screen in `window`, `pages` pages loading on the way as
// `askMore` asks for them.
inline PagingScroll tableScrollWhilePaging(platform::ui::TableView *table, QWidget &window, int pages,
                                           const std::function<void()> &askMore)
{
    platform::ui::InfiniteScrollControl *more = table->infiniteScrollControl();
    // A screen opened from its cache asks for more only once the server's first page is in.
    pumpUntil([more] { return more->isLoadMoreEnabled(); });
    return scrollWhilePaging(
        pages,
        [&] {
            const qreal bottom = table->maximumContentOffset().y();
            table->setContentOffset(QPointF(0, std::min(table->contentOffset().y() + kScrollStep, bottom)));
            table->layoutIfNeeded();
            window.repaint();
            return table->contentOffset().y() >= bottom;
        },
        [&] { return table->contentOffset().y() >= table->maximumContentOffset().y() - table->height(); },
        [&] {
            if (!more->isLoadMoreEnabled())
                return false;
            more->startAnimating();
            askMore();
            return true;
        },
        [&] { return more->isAnimating(); });
}

// The same scroll through a floor (as floorPagedList takes it) that has shown its first page.
template <typename Floor> PagingScroll floorScrollWhilePaging(Floor &floor, int pages)
{
    QScrollBar *bar = floor.list()->verticalScrollBar();
    return scrollWhilePaging(
        pages,
        [&] {
            bar->setValue(std::min(bar->value() + kScrollStep, bar->maximum()));
            floor.window().repaint();
            return bar->value() >= bar->maximum();
        },
        [&] { return bar->value() >= bar->maximum() - floor.list()->viewport()->height(); },
        [&] {
            if (!floor.hasMore())
                return false;
            floor.loadMore();
            return true;
        },
        [&] { return floor.loading(); });
}

// Prints the own work on a page of `page` records of `what` and of its floor at each of `scales` times
// `records`.
inline void printPageWork(const char *what, int records, int page, const std::vector<int> &scales,
                          const std::vector<double> &app, const std::vector<double> &floor)
{
    for (size_t i = 0; i < scales.size() && i < app.size() && i < floor.size(); ++i)
        std::printf("%s own work per page of %d at %dx data (%d records, the server's answer at hand): "
                    "%.2f ms, floor %.2f ms\n",
                    what, page, scales[i], records * scales[i], app[i], floor[i]);
}

// The goals of the own work on a page: at most twice the floor's at every size, and growing no faster
// than the data from the smallest size to the largest.
inline void printPageGoals(const std::string &what, const std::vector<int> &scales,
                           const std::vector<double> &app, const std::vector<double> &floor)
{
    for (size_t i = 0; i < scales.size() && i < app.size() && i < floor.size(); ++i)
        printGoal(what + " page own work at " + std::to_string(scales[i]) + "x data / fair floor",
                  app[i] / floor[i], {2});
    if (app.size() < 2 || app.front() <= 0)
        return;
    printGoal(what + " page own work growth, " + std::to_string(scales.back()) + "x data / " +
                  std::to_string(scales.front()) + "x data",
              app.back() / app.front(), {double(scales.back()) / scales.front()});
}

// What a paged list bench names and sizes: `what` it measures ("class feed"), `shortName` beside its
// floor ("feed"), the `unit` of its records, the `pagePath` its pages come from, the `records` of its
// first data size, the `page` its pages hold, the `screen` it is shown in, and the bare reference's rows.
struct PagedBench
{
    const char *what;
    const char *shortName;
    const char *unit;
    QString pagePath;
    int records;
    int page;
    QSizeF screen;
    qreal referenceRowHeight;
    QString referenceFormat;
};

// How many pages a user's scroll loads on its way.
inline int scrollPages()
{
    return pick(10, 2);
}

// The data sizes at which a user's scroll is timed while pages load: the list holds that many times the
// bench's records when the user reaches its end, so that a page appended to a long list shows.
inline std::vector<int> gapScales()
{
    return {1, 3};
}

struct PagedFigures
{
    std::vector<double> pageMSecs;    // the own work on a page, at each of dataScales()
    double frameMSecs = 0;            // a scroll frame at the first size
    int mostLiveCells = 0;            // the app's and the reference's only
    std::vector<PagingScroll> paging; // a user's scroll while pages load, at each of gapScales()
    std::vector<int> pictures;        // the floor's only: the pictures that arrived on each of those scrolls
};

// The bare reference: plain rows in a TableView, grown by pages without a server and scrolled through.
inline PagedFigures measureReference(const PagedBench &bench)
{
    PagedFigures figures;
    PlainTableWindow reference(bench.screen, bench.referenceRowHeight, PlainRows(0, bench.referenceFormat));
    figures.pageMSecs = {median(reference.growByPages(bench.page, bench.records))};
    const TableScroll scroll = scrollThrough(reference.table, reference.window);
    figures.frameMSecs = median(scroll.frameMSecs);
    figures.mostLiveCells = scroll.mostLiveCells;
    return figures;
}

// The app's screen: `Screen`, built fresh with its first page shown, has its `window`, table(), loaded()
// (the records its pages brought), records() (those it shows) and askMore() (a page, as a pull-up asks).
// Grown through the data sizes, each page timed, then a user's scroll at each of gapScales() on a fresh
// screen grown to that size, with the pictures to load again.
template <typename Screen> PagedFigures measureScreen(ServerThread &server, const PagedBench &bench)
{
    PagedFigures figures;
    {
        Screen screen;
        PageClock clock(server, bench.pagePath);
        const Growth growth =
            growThroughSizes(tablePagedList(
                                 screen.table(), screen.window, [&screen] { return screen.loaded(); },
                                 [&screen] { return screen.records(); }, [&screen] { screen.askMore(); }),
                             clock, bench.records, dataScales(), bench.what);
        figures.pageMSecs = growth.pageMSecs;
        figures.frameMSecs = median(growth.scroll.frameMSecs);
        figures.mostLiveCells = growth.scroll.mostLiveCells;
    }
    for (int scale : gapScales()) {
        Screen screen;
        platform::ui::TableView *table = screen.table();
        // A screen opened from its cache asks for more only once the server's first page is in.
        pumpUntil([table] { return table->infiniteScrollControl()->isLoadMoreEnabled(); });
        while (screen.records() < bench.records * scale &&
               table->infiniteScrollControl()->isLoadMoreEnabled()) {
            const int before = screen.loaded();
            screen.askMore();
            pumpUntil([&screen, before] { return screen.loaded() > before; });
        }
        check(screen.records() >= bench.records * scale, "%s shows %d records, not %d", bench.what,
              screen.records(), bench.records * scale);
        table->setContentOffset(
            QPointF(0, std::max<qreal>(0, table->maximumContentOffset().y() - 2 * table->height())));
        table->layoutIfNeeded();
        screen.window.repaint();
        platform::ImageLoader::shared().clearMemory();
        platform::ImageLoader::shared().clearDisk();
        figures.paging.push_back(
            tableScrollWhilePaging(table, screen.window, scrollPages(), [&screen] { screen.askMore(); }));
    }
    return figures;
}

// The floor, made by `makeFloor` each time fresh and empty: grown and scrolled as the app's screen.
template <typename MakeFloor>
PagedFigures measureFloor(ServerThread &server, const PagedBench &bench, const MakeFloor &makeFloor)
{
    PagedFigures figures;
    {
        const auto floor = makeFloor();
        PageClock clock(server, bench.pagePath);
        const Growth growth =
            growThroughSizes(floorPagedList(*floor), clock, bench.records, dataScales(), "the floor");
        figures.pageMSecs = growth.pageMSecs;
        figures.frameMSecs = median(growth.scroll.frameMSecs);
    }
    for (int scale : gapScales()) {
        const auto floor = makeFloor();
        do {
            floor->loadMore();
            pumpUntil([&floor] { return !floor->loading(); });
        } while (floor->records() < bench.records * scale && floor->hasMore());
        check(floor->records() >= bench.records * scale, "the floor shows %d records, not %d",
              floor->records(), bench.records * scale);
        QScrollBar *bar = floor->list()->verticalScrollBar();
        bar->setValue(std::max(0, bar->maximum() - 2 * floor->list()->viewport()->height()));
        floor->window().repaint();
        figures.paging.push_back(floorScrollWhilePaging(*floor, scrollPages()));
        figures.pictures.push_back(floor->picturesArrived());
    }
    return figures;
}

// Prints the figures of the app's screen, its floor and the reference, the load they were read at, and
// the goals: the app's scroll frame and page work against the floor's, and its longest frame gap while
// pages load within a 60 Hz frame at each size.
inline void printPagedFigures(const PagedBench &bench, const PagedFigures &app, const PagedFigures &floor,
                              const PagedFigures &reference)
{
    const std::string what = bench.what;
    const std::vector<int> scales = dataScales();
    printLoadAverage();
    std::printf("%s grown to %d %s in %gx%g: %.3f ms per scroll frame\n", bench.what, bench.records,
                bench.unit, bench.screen.width(), bench.screen.height(), app.frameMSecs);
    printPageWork(bench.what, bench.records, bench.page, scales, app.pageMSecs, floor.pageMSecs);
    std::printf("bare TableView reference: %.2f ms per page (no server), %.3f ms per scroll frame\n",
                reference.pageMSecs.front(), reference.frameMSecs);
    std::printf("live rows at most: %s %d, reference %d\n", bench.shortName, app.mostLiveCells,
                reference.mostLiveCells);
    std::printf("fair floor (QListView, delegate, same pages and pictures): %.3f ms per scroll frame\n",
                floor.frameMSecs);
    const std::vector<int> gaps = gapScales();
    for (size_t i = 0; i < gaps.size() && i < app.paging.size() && i < floor.paging.size(); ++i)
        std::printf("%s longest frame gap while paging at %dx data (%d %s, then %d pages loading on the "
                    "way): %.1f ms over %d frames, floor %.1f ms over %d frames (%d pictures)\n",
                    bench.what, gaps[i], bench.records * gaps[i], bench.unit, scrollPages(),
                    app.paging[i].longestGap(), app.paging[i].frames, floor.paging[i].longestGap(),
                    floor.paging[i].frames, floor.pictures.at(i));
    std::printf("scroll frame ratio (%s / bare TableView, no goal): %.2f\n", bench.shortName,
                app.frameMSecs / reference.frameMSecs);
    printGoal(what + " scroll frame / fair floor", app.frameMSecs / floor.frameMSecs, {2});
    printPageGoals(what, scales, app.pageMSecs, floor.pageMSecs);
    for (size_t i = 0; i < gaps.size() && i < app.paging.size(); ++i)
        printGoal(what + " longest frame gap while paging at " + std::to_string(gaps[i]) + "x data, ms",
                  app.paging[i].longestGap(), {16});
}

} // namespace bench
