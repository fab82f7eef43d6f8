// The class student grid of the growth records in a 375x667 window, offscreen: 1,000 students handed
// over (as the answer hands them) to the first frame painted, then one scroll by a screen painted, each
// as a ratio to a bare CollectionView of 1,000 plain cells of the same size and layout reloaded, painted
// and scrolled the same way. Photos are not fetched: every cell shows its placeholder. Medians of
// repeated runs; only the ratios are printed.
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
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "feed/QVClassGrowListViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"

using namespace platform::ui;

using bench::median;
using bench::showAndExpose;

namespace {

const QSizeF kGridScreen(375, 667);
// Runs per side; the medians are taken over these, so one slow run moves neither figure much.
const int kGridRuns = bench::pick(20, 1);
const int kGridStudents = bench::pick<int>(1000, 50);

// Medians in milliseconds for one side; main() divides the grid's by the reference's, so the unit
// cancels out.
struct GridFigures
{
    double firstFrame = 0;
    double scroll = 0;
};

// Builds a new controller and window in each run, so no run starts with cells made by an earlier
// one. `students` must hold kGridStudents entries, or the count check at the end of the run fails.
GridFigures measureGrid(const QVariantList &students)
{
    std::vector<double> frames;
    std::vector<double> scrolls;
    for (int run = 0; run < kGridRuns; ++run) {
        auto *grid = new QVClassGrowListViewController();
        grid->setTitle(QStringLiteral("成长记录"));
        Window window(kGridScreen);
        auto *navigation = new NavigationController(grid);
        navigation->setNavigationBarHidden(true);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        // Shown before the timer starts, which keeps the cost of opening the window out of the
        // first frame.
        showAndExpose(window);
        // A request still under way could bring its own students or add work in the middle of the
        // timing, so it is cancelled before the list is handed over.
        if (grid->httpClient())
            grid->httpClient()->cancelHTTPRequest();
        QElapsedTimer timer;
        timer.start();
        grid->dealStudentData(students);
        // Layout is forced and the repaint made inside the timed span; left to the event loop,
        // that work would fall after the timer is read.
        grid->collectionView()->layoutIfNeeded();
        window.repaint();
        // Nanoseconds to milliseconds: 12,500,000 becomes 12.5.
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        // 667 - 64 = 603, the height of the reference's view, so both sides scroll the same
        // distance.
        grid->collectionView()->setContentOffset(QPointF(0, kGridScreen.height() - 64));
        grid->collectionView()->layoutIfNeeded();
        window.repaint();
        scrolls.push_back(double(timer.nsecsElapsed()) / 1e6);
        // Checked once both times are taken, so the count costs neither of them anything.
        bench::check(grid->collectionView()->numberOfItemsInSection(0) == kGridStudents,
                     "the grid shows %d students, not %d", grid->collectionView()->numberOfItemsInSection(0),
                     kGridStudents);
    }
    return {median(frames), median(scrolls)};
}

// The reference cell: a name under an empty square.
class PlainGridCell : public CollectionViewCell
{
public:
    PlainGridCell()
    {
        label = new Label(QRectF(0, 62, 60, 18));
        contentView()->addSubview(label);
    }
    Label *label = nullptr;
};

class PlainGridItems : public CollectionViewDataSource
{
public:
    // Stays 0 while the window is first shown; measureReference() raises it inside the timed span.
    int items = 0;
    int collectionViewNumberOfItemsInSection(CollectionView *, int) override { return items; }
    CollectionViewCell *collectionViewCellForItemAtIndexPath(CollectionView *view,
                                                             const IndexPath &indexPath) override
    {
        // The cast holds only while "item" is registered for PlainGridCell, as measureReference()
        // does.
        auto *cell = static_cast<PlainGridCell *>(
            view->dequeueReusableCellWithReuseIdentifier(QStringLiteral("item"), indexPath));
        cell->label->setText(QStringLiteral("学生%1").arg(indexPath.item() + 1));
        return cell;
    }
};

// Follows the steps of measureGrid() in the same order, so a change to what is timed there has to
// be made here too.
GridFigures measureReference()
{
    std::vector<double> frames;
    std::vector<double> scrolls;
    for (int run = 0; run < kGridRuns; ++run) {
        // Declared before the window, so it is destroyed after the window that shows its items.
        PlainGridItems items;
        Window window(kGridScreen);
        auto layout = std::make_unique<CollectionViewFlowLayout>();
        layout->setSectionInset(QMarginsF(15, 10, 15, 10));
        // 375 less 15 on either side leaves 345, room for five cells of 60 with gaps of 10 (340);
        // 1,000 items make 200 rows.
        layout->setItemSize(QSizeF(60, 80));
        layout->setMinimumLineSpacing(10);
        layout->setMinimumInteritemSpacing(10);
        auto *view = new CollectionView(QRectF(0, 64, kGridScreen.width(), kGridScreen.height() - 64),
                                        std::move(layout));
        view->registerClass<PlainGridCell>(QStringLiteral("item"));
        view->setDataSource(&items);
        window.addSubview(view);
        window.makeKeyAndVisible();
        showAndExpose(window);
        QElapsedTimer timer;
        timer.start();
        // The view was shown empty, so the reload builds its first cells within the timing.
        items.items = kGridStudents;
        view->reloadData();
        view->layoutIfNeeded();
        window.repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        timer.restart();
        view->setContentOffset(QPointF(0, kGridScreen.height() - 64));
        view->layoutIfNeeded();
        window.repaint();
        scrolls.push_back(double(timer.nsecsElapsed()) / 1e6);
        view->setDataSource(nullptr);
    }
    return {median(frames), median(scrolls)};
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    bench::ScratchHome home;
    bench::loadNoPictures();

    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    // Port 0 lets the system choose a free port, so the base URL is read only after this call.
    server->listen(0);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    if (!bench::signIn(*server, QStringLiteral("13800000001"), 0))
        return 1;

    // Built once, outside the timing, and handed to every run.
    QVariantList students;
    for (int i = 0; i < kGridStudents; ++i)
        students << QVariantMap{{"id", 50000 + i},
                                {"name", QStringLiteral("学生%1").arg(i + 1)},
                                {"updateTime", QString()},
                                {"createTime", 1756688400000.0}};
    const GridFigures grid = measureGrid(students);
    const GridFigures reference = measureReference();
    // A ratio of 2.00 means the grid took twice as long as the bare view.
    std::printf("growth student grid, %d students, first frame ratio (grid / bare CollectionView): %.2f\n",
                kGridStudents, grid.firstFrame / reference.firstFrame);
    std::printf("growth student grid, %d students, scroll ratio (grid / bare CollectionView): %.2f\n",
                kGridStudents, grid.scroll / reference.scroll);
    return bench::exitCode();
}
