// The school column of the school and class picker with 500 schools in a phone-sized window,
// offscreen: the time from the schools' answer to the first painted frame of the unfolded picker.
// The answer is handed to the picker as its request block would (no server answers here; the
// class request that follows fails unheard). Printed last as a ratio to a bare TableView of the
// column's size given 500 plain rows and painted the same way in the same run.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWindow>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "account/QVTopSelectRegionView.h"
#include "core/QVConfigrationTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

using bench::median;
using bench::showAndExpose;

namespace {

const int kSchools = bench::pick<int>(500, 20);
const int kRounds = bench::pick(7, 1);
const QSizeF kScreen(375, 667);

QVariantList schoolsAnswer()
{
    QVariantList schools;
    for (int i = 0; i < kSchools; ++i)
        schools << QVariantMap{
            {"id", 10000 + i}, {"name", QStringLiteral("青川市第%1小学").arg(i + 1)}, {"region", 330102}};
    return schools;
}

double measurePicker(int &rowsShown)
{
    const QVariantList answer = schoolsAnswer();
    std::vector<double> frames;
    for (int round = 0; round < kRounds; ++round) {
        Window window(kScreen);
        window.makeKeyAndVisible();
        auto *picker =
            new QVTopSelectRegionView(QRectF(QPointF(0, 0), kScreen), QVTopSelectRegionView::kSchoolType);
        window.addSubview(picker);
        picker->showFromTopWithDataId(330102);
        showAndExpose(window);
        window.repaint();
        QElapsedTimer timer;
        timer.start();
        picker->schoolAnswer(answer);
        picker->leftTableView()->layoutIfNeeded();
        window.repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        rowsShown = picker->leftTableView()->numberOfRowsInSection(0);
    }
    return median(frames);
}

class PlainRows : public TableViewDataSource
{
public:
    int tableViewNumberOfRowsInSection(TableView *, int) override { return kSchools; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("row"));
        cell->textLabel()->setText(QStringLiteral("青川市第%1小学").arg(indexPath.row() + 1));
        return cell;
    }
};

double measureReference()
{
    std::vector<double> frames;
    const qreal columnHeight = (kScreen.height() - 64) / 2 - QVTopSelectRegionView::kTitleHeight;
    for (int round = 0; round < kRounds; ++round) {
        PlainRows rows;
        Window window(kScreen);
        auto *table = new TableView(
            QRectF(0, 64 + QVTopSelectRegionView::kTitleHeight, 2 * kScreen.width() / 3, columnHeight),
            TableView::Style::Plain);
        table->setRowHeight(40);
        window.addSubview(table);
        window.makeKeyAndVisible();
        showAndExpose(window);
        window.repaint();
        QElapsedTimer timer;
        timer.start();
        table->setDataSource(&rows);
        table->reloadData();
        table->layoutIfNeeded();
        window.repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        table->setDataSource(nullptr);
    }
    return median(frames);
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());
    platform::UserDefaults::standardUserDefaults().reload();
    // No server listens there: the picker's own requests fail and change nothing.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://127.0.0.1:9"));

    int rowsShown = 0;
    const double picker = measurePicker(rowsShown);
    const double reference = measureReference();
    std::printf("school picker, %d schools in %gx%g: answer to first frame %.2f ms (%d rows listed)\n",
                kSchools, kScreen.width(), kScreen.height(), picker, rowsShown);
    std::printf("bare TableView reference, %d plain rows in the column's frame: %.2f ms\n", kSchools,
                reference);
    std::printf("first frame ratio (school picker / bare TableView): %.2f\n", picker / reference);
    return bench::exitCode(rowsShown == kSchools ? 0 : 1);
}
