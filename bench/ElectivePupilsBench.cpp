// The pupils of an elective in a 375x667 window, offscreen: 100 pupils as photo tiles, five to a row,
// from the list handed over (as an answer hands it) to the first frame painted, then one scroll by a
// page painted, each as a ratio to a bare TableView of 100 plain rows reloaded, painted and scrolled
// the same way. Photos are not fetched: every tile shows its placeholder. Medians of repeated runs;
// only the ratios are printed.
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "SimServer.h"
#include "class/QVCourseStudentsViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"

using namespace platform::ui;

using bench::median;
using bench::showAndExpose;

namespace {

// Runs the same two timed steps, filling and painting and then moving by a page and painting, on
// the page of photo tiles and on a plain table. Each run builds a new window and view, so layout
// done in one run cannot shorten the next. Both measures return medians, and main divides one by
// the other, which takes out much of the machine's own speed. A page with the wrong number of
// tiles is reported through bench::check.
const QSizeF kPupilScreen(375, 667);
const int kPupilRuns = bench::pick(30, 1);
const int kPupils = bench::pick<int>(100, 10);

// Both values are milliseconds, each the median over the runs of one measure.
struct Figures
{
    double firstFrame = 0;
    double scroll = 0;
};

Figures measurePupils()
{
    // The records are built once, outside the timed part, and handed to every run.
    QVariantList pupils;
    for (int i = 0; i < kPupils; ++i)
        pupils << QVariantMap{{"id", 9000 + i},
                              {"schoolId", 101},
                              {"studentId", 4001 + i},
                              {"studentName", QStringLiteral("学生%1").arg(i + 1)}};
    std::vector<double> frames;
    std::vector<double> scrolls;
    for (int run = 0; run < kPupilRuns; ++run) {
        auto *page = new QVCourseStudentsViewController();
        page->setElectiveId(8202);
        Window window(kPupilScreen);
        auto *navigation = new NavigationController(page);
        navigation->setNavigationBarHidden(true);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        showAndExpose(window);
        // Cancels what the page may have requested on being shown, so that a server answer cannot
        // replace the list while the clock runs.
        page->httpClient()->cancelHTTPRequest();
        QElapsedTimer timer;
        timer.start();
        page->dealStudentsData(pupils);
        // Painting is forced here instead of being left to the event loop, so it falls inside the
        // measured time.
        window.repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        // The step is 667 - 64 = 603 points, the same as the plain table's.
        page->myScrollView()->setContentOffset(QPointF(0, kPupilScreen.height() - 64));
        window.repaint();
        scrolls.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Checked after both times are taken, so it costs them nothing. A page showing fewer tiles
        // would look fast merely for doing less.
        bench::check(page->tiles().size() == kPupils, "the page shows %d tiles, not %d",
                     int(page->tiles().size()), kPupils);
    }
    return {median(frames), median(scrolls)};
}

class PupilRows : public TableViewDataSource
{
public:
    // Stays 0 until the clock runs, so the table is empty while its window is first shown.
    int rows = 0;
    int tableViewNumberOfRowsInSection(TableView *, int) override { return rows; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("row"));
        // The text is set on reused cells too, since they still carry that of an earlier row.
        cell->textLabel()->setText(QStringLiteral("学生%1").arg(indexPath.row() + 1));
        return cell;
    }
};

Figures measureReference()
{
    std::vector<double> frames;
    std::vector<double> scrolls;
    for (int run = 0; run < kPupilRuns; ++run) {
        PupilRows rows;
        Window window(kPupilScreen);
        // The table begins 64 points down and is 603 high, so the scroll below moves it by exactly
        // its own height.
        auto *table = new TableView(QRectF(0, 64, kPupilScreen.width(), kPupilScreen.height() - 64),
                                    TableView::Style::Plain);
        table->setDataSource(&rows);
        window.addSubview(table);
        window.makeKeyAndVisible();
        showAndExpose(window);
        QElapsedTimer timer;
        timer.start();
        rows.rows = kPupils;
        table->reloadData();
        // Lays out the rows at once, so that making the cells is counted with the first frame.
        table->layoutIfNeeded();
        window.repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        table->setContentOffset(QPointF(0, kPupilScreen.height() - 64));
        table->layoutIfNeeded();
        window.repaint();
        scrolls.push_back(double(timer.nsecsElapsed()) / 1e6);
        // The source is a local of this run, so the table lets go of it before the scope ends.
        table->setDataSource(nullptr);
    }
    return {median(frames), median(scrolls)};
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before QApplication, which picks its platform plugin when it is constructed.
    bench::preferOffscreen();
    QApplication app(argc, argv);
    // With animations off, no frame is measured part of the way through one.
    Animation::setEnabled(false);
    bench::ScratchHome home;
    bench::loadNoPictures();

    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    // The server listens before its address is read and stored, and before the sign-in that needs
    // it.
    server->listen(0);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    if (!bench::signIn(*server, QStringLiteral("13800000002"), 1))
        return 1;

    const Figures pupils = measurePupils();
    const Figures reference = measureReference();
    // Below 1 the tiles are quicker than the plain rows: 12 ms against 8 ms would print 1.50.
    std::printf("elective pupils, %d tiles, first frame ratio (tiles / bare TableView of %d rows): %.2f\n",
                kPupils, kPupils, pupils.firstFrame / reference.firstFrame);
    std::printf("elective pupils, %d tiles, scroll ratio (tiles / bare TableView): %.2f\n", kPupils,
                pupils.scroll / reference.scroll);
    return bench::exitCode();
}
