// A 10,000-row table in a phone-sized window, offscreen: the time to show it, the time to scroll from
// top to bottom a screen at a time (layout and painting forced at each step), and the number of live
// cells, which must stay at what one screen holds. The times are printed last as ratios to a
// QListWidget with the same rows shown and scrolled the same way in the same run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QScrollBar>
#include <QWindow>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TableView.h"

using namespace platform::ui;

using bench::median;
using bench::showAndExpose;

namespace {

const int kRows = bench::pick<int>(10000, 100);
const int kRounds = bench::pick(5, 1);
const QSizeF kScreen(375, 667);

QString rowText(int row)
{
    return QStringLiteral("第%1条通知：本周五下午召开家长会").arg(row);
}

class Rows : public TableViewDataSource
{
public:
    int tableViewNumberOfRowsInSection(TableView *, int) override { return kRows; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("row"));
            cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        }
        cell->textLabel()->setText(rowText(indexPath.row()));
        cell->detailTextLabel()->setText(QStringLiteral("三年级"));
        return cell;
    }
};

struct Figures
{
    double showMSecs = 0;
    double scrollMSecs = 0;
    int steps = 0;
    int mostLiveCells = 0;
};

Figures measureTable()
{
    std::vector<double> shows;
    std::vector<double> scrolls;
    Figures figures;
    for (int round = 0; round < kRounds; ++round) {
        Rows rows;
        QElapsedTimer timer;
        timer.start();
        View window(QRectF(QPointF(0, 0), kScreen));
        auto *table = new TableView(QRectF(QPointF(0, 0), kScreen), TableView::Style::Plain);
        window.addSubview(table);
        table->setDataSource(&rows);
        showAndExpose(window);
        table->layoutIfNeeded();
        table->reloadData();
        window.repaint();
        shows.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        const qreal bottom = table->maximumContentOffset().y();
        int steps = 0;
        for (qreal y = 0;; y = std::min(y + kScreen.height(), bottom)) {
            table->setContentOffset(QPointF(0, y));
            table->layoutIfNeeded();
            window.repaint();
            figures.mostLiveCells =
                std::max(figures.mostLiveCells, int(table->findChildren<TableViewCell *>().size()));
            ++steps;
            if (y >= bottom)
                break;
        }
        scrolls.push_back(double(timer.nsecsElapsed()) / 1e6);
        figures.steps = steps;
    }
    figures.showMSecs = median(shows);
    figures.scrollMSecs = median(scrolls);
    return figures;
}

Figures measureReference()
{
    std::vector<double> shows;
    std::vector<double> scrolls;
    Figures figures;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QListWidget list;
        list.resize(kScreen.toSize());
        list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list.setUniformItemSizes(true);
        for (int row = 0; row < kRows; ++row) {
            auto *item = new QListWidgetItem(rowText(row), &list);
            item->setSizeHint(QSize(375, 44));
        }
        showAndExpose(list);
        list.repaint();
        shows.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        QScrollBar *bar = list.verticalScrollBar();
        int steps = 0;
        for (int y = 0;; y = std::min(y + int(kScreen.height()), bar->maximum())) {
            bar->setValue(y);
            list.viewport()->repaint();
            ++steps;
            if (y >= bar->maximum())
                break;
        }
        scrolls.push_back(double(timer.nsecsElapsed()) / 1e6);
        figures.steps = steps;
    }
    figures.showMSecs = median(shows);
    figures.scrollMSecs = median(scrolls);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);

    const Figures table = measureTable();
    const Figures reference = measureReference();
    const int screenful = int(std::ceil(kScreen.height() / 44)) + 1;
    std::printf("TableView, %d rows in %gx%g: show %.2f ms, scroll %.2f ms over %d steps\n", kRows,
                kScreen.width(), kScreen.height(), table.showMSecs, table.scrollMSecs, table.steps);
    std::printf("QListWidget reference: show %.2f ms, scroll %.2f ms over %d steps\n", reference.showMSecs,
                reference.scrollMSecs, reference.steps);
    std::printf("live cells at most: %d (a screen holds %d rows)\n", table.mostLiveCells, screenful);
    std::printf("show time ratio (TableView / QListWidget): %.2f\n", table.showMSecs / reference.showMSecs);
    std::printf("scroll time ratio (TableView / QListWidget): %.2f\n",
                table.scrollMSecs / reference.scrollMSecs);
    return table.mostLiveCells <= screenful + 1 ? 0 : 1;
}
