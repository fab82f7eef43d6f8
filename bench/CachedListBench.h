#pragma once

#include <cstdio>
#include <functional>
#include <numeric>
#include <vector>

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QString>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "SimFault.h"
#include "SimServer.h"
#include "TableBench.h"
#include "core/QVDefaultsKeys.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

// The benches of a list screen that shows what its response cache holds: from nothing to the first
// painted frame, then scrolled from top to bottom a screen at a time, beside a bare table of as many
// plain rows shown and scrolled the same way.
namespace bench {

struct ListFigures
{
    double firstFrameMSecs = 0; // median of the rounds
    double scrollMSecs = 0;     // median of the rounds' whole passes
    int steps = 0;
    int mostLiveCells = 0;
};

// A screen made for one round, its cache already filled: its table and how many rows it shows.
struct CachedScreen
{
    platform::ui::ViewController *screen = nullptr;
    std::function<platform::ui::TableView *()> table;
    std::function<int()> shownRows;
};

// One pass from top to bottom, a screen at a time: its whole time, its steps and the live cells.
inline void scrollPass(platform::ui::TableView *table, QWidget &window, ListFigures &figures,
                       std::vector<double> &scrolls)
{
    const TableScroll scroll = scrollThrough(table, window);
    figures.mostLiveCells = std::max(figures.mostLiveCells, scroll.mostLiveCells);
    scrolls.push_back(std::accumulate(scroll.frameMSecs.begin(), scroll.frameMSecs.end(), 0.0));
    figures.steps = int(scroll.frameMSecs.size());
}

// `rounds` rounds of the screen `make` hands out, shown as a tab shows it (no bar of the navigation).
inline ListFigures measureCachedList(QSizeF screenSize, int rounds, int rows, const QString &name,
                                     const std::function<CachedScreen()> &make)
{
    std::vector<double> frames;
    std::vector<double> scrolls;
    ListFigures figures;
    for (int round = 0; round < rounds; ++round) {
        const CachedScreen made = make();
        QElapsedTimer timer;
        timer.start();
        platform::ui::Window window(screenSize);
        auto *navigation = new platform::ui::NavigationController(made.screen);
        navigation->setNavigationBarHidden(true);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        showAndExpose(window);
        made.table()->layoutIfNeeded();
        window.repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        check(made.shownRows() == rows, "the %s shows %d rows, not %d", qPrintable(name), made.shownRows(),
              rows);
        scrollPass(made.table(), window, figures, scrolls);
    }
    figures.firstFrameMSecs = median(frames);
    figures.scrollMSecs = median(scrolls);
    return figures;
}

// The reference: as many plain rows of the screen's row height, measured the same way.
inline ListFigures measurePlainList(QSizeF screenSize, int rounds, int rows, qreal rowHeight)
{
    std::vector<double> frames;
    std::vector<double> scrolls;
    ListFigures figures;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        PlainTableWindow reference(screenSize, rowHeight, PlainRows(rows));
        reference.paintRows();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        scrollPass(reference.table, reference.window, figures, scrolls);
    }
    figures.firstFrameMSecs = median(frames);
    figures.scrollMSecs = median(scrolls);
    return figures;
}

// Prints both measures and their ratios, last; fails when the screen kept more live cells than a
// screenful and one, or showed other than what its cache holds.
inline int reportListRatios(const QString &name, int rows, QSizeF screenSize, qreal rowHeight,
                            const ListFigures &list, const ListFigures &reference)
{
    const int screenful = int((screenSize.height() - 64) / rowHeight) + 2;
    std::printf("%s, %d rows in %gx%g: first frame %.2f ms, scroll %.2f ms over %d steps\n", qPrintable(name),
                rows, screenSize.width(), screenSize.height(), list.firstFrameMSecs, list.scrollMSecs,
                list.steps);
    std::printf(
        "bare TableView reference, %d plain rows: first frame %.2f ms, scroll %.2f ms over %d steps\n", rows,
        reference.firstFrameMSecs, reference.scrollMSecs, reference.steps);
    std::printf("live cells at most: %s %d, reference %d (a screen holds %d rows)\n", qPrintable(name),
                list.mostLiveCells, reference.mostLiveCells, screenful);
    std::printf("first frame ratio (%s / bare TableView): %.2f\n", qPrintable(name),
                list.firstFrameMSecs / reference.firstFrameMSecs);
    std::printf("scroll time ratio (%s / bare TableView): %.2f\n", qPrintable(name),
                list.scrollMSecs / reference.scrollMSecs);
    check(list.mostLiveCells <= screenful + 1, "the %s kept %d live cells for a screen of %d rows",
          qPrintable(name), list.mostLiveCells, screenful);
    return exitCode();
}

// Pictures arrive at once: one drawn photo for every address.
inline void loadOnePhoto()
{
    QImage photo(640, 360, QImage::Format_RGB32);
    photo.fill(QColor(190, 226, 232));
    {
        QPainter painter(&photo);
        painter.fillRect(QRect(0, 250, 640, 110), QColor(104, 159, 56));
    }
    platform::ui::ImageView::setUrlLoader([photo](const QUrl &, std::function<void(const QImage &)> done) {
        done(photo);
        return platform::ui::ImageView::CancelHandle();
    });
}

} // namespace bench
