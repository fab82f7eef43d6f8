// The growth menu's summary list with 500 entries in a phone-sized window, offscreen: the time from
// show() to its first frame painted (the list built, laid out and drawn over the key window), as the
// median of repeated runs. Printed last as a ratio to a bare TableView of as many plain rows, added
// and painted the same way in the same run.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "feed/QVSummarizeView.h"
#include "platform/foundation/AppHome.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

using bench::median;
using bench::showAndExpose;

namespace {

const int kEntries = bench::pick<int>(500, 20);
const int kRuns = bench::pick(30, 1);
const QSizeF kScreen(375, 667);

QVariantList entries()
{
    QVariantList list;
    for (int i = 0; i < kEntries; ++i)
        list << QVariantMap{{QStringLiteral("title"), QStringLiteral("%1年秋季学期成长总结").arg(2025 - i)},
                            {QStringLiteral("time"), 1769832000000.0 - i * 15552000000.0}};
    return list;
}

class PlainRows : public TableViewDataSource
{
public:
    int tableViewNumberOfRowsInSection(TableView *, int) override { return kEntries + 1; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("row"));
        cell->textLabel()->setText(QStringLiteral("第%1条小结").arg(indexPath.row()));
        return cell;
    }
};

double measureList(Window &window, const QVariantList &list)
{
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto *view = new QVSummarizeView(QRectF(), list);
        view->show();
        view->tableView()->layoutIfNeeded();
        window.repaint();
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
        delete view;
    }
    return median(runs);
}

double measureReference(Window &window)
{
    PlainRows rows;
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto *table = new TableView(QRectF(0, 272, 140, 390), TableView::Style::Plain);
        table->setRowHeight(30);
        table->setDataSource(&rows);
        window.addOverlay(table);
        table->show();
        table->layoutIfNeeded();
        window.repaint();
        runs.push_back(double(timer.nsecsElapsed()) / 1e6);
        delete table;
    }
    return median(runs);
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());
    Window window(kScreen);
    window.setRootViewController(new ViewController);
    window.makeKeyAndVisible();
    showAndExpose(window);

    const QVariantList list = entries();
    // One run of each first, so neither pays for the first fonts and glyphs.
    measureList(window, list);
    measureReference(window);
    const double listMSecs = measureList(window, list);
    const double referenceMSecs = measureReference(window);
    std::printf("summary list of %d entries in %gx%g: %.3f ms from show to the first frame\n", kEntries,
                kScreen.width(), kScreen.height(), listMSecs);
    std::printf("bare TableView reference of %d rows: %.3f ms\n", kEntries + 1, referenceMSecs);
    std::printf("show-to-first-frame ratio (summary list / bare TableView): %.2f\n",
                listMSecs / referenceMSecs);
    return bench::exitCode();
}
