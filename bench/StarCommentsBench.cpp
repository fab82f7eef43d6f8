// A class star with 1,000 comments of mixed lengths from the simulated server, in a phone-sized window,
// offscreen: the time from the comment answer to the first frame painted (every row measured by the
// comment row's height rule, the header above them) and per scroll frame (a screen further, layout and
// painting forced). Printed last as ratios to a bare table of as many plain rows of a fixed height,
// measured the same way in the same run.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QWindow>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "SimServer.h"
#include "TableBench.h"
#include "class/QVClassStarDetailViewController.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimStarRoutes.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;

using bench::median;
using bench::pumpUntil;

namespace {

const int kComments = bench::pick<int>(1000, 50);
// The id ties the seeded comments to the screen: main stores them under it and measureDetail opens
// the detail with it, so both must use the same value.
constexpr qint64 kBenchStar = 9101;
// Counts the first-frame rounds only; scrolling is measured in one pass after them. Both choices
// are odd, so the median is a real sample: of 7 rounds, the fourth fastest.
const int kRepeats = bench::pick(7, 1);
const QSizeF kScreen(375, 667);

struct Figures
{
    double firstFrameMSecs = 0; // median, answer to first frame
    double frameMSecs = 0;      // median per scroll frame
};

// Joins i % 6 + 1 parts, starting at part i % 4 and wrapping around. Row 0 gets one part and row 5
// gets six (parts 1, 2, 3, 0, 1, 2), and the pattern repeats every 12 rows. The text depends on i
// alone, so runs are comparable.
QString commentText(int i)
{
    static const QStringList parts{QStringLiteral("向你学习，"), QStringLiteral("继续加油 keep going，"),
                                   QStringLiteral("孩子回家说很佩服这位同学，"),
                                   QStringLiteral("每天坚持阅读真不容易。")};
    QString text;
    for (int k = 0; k <= i % 6; ++k)
        text += parts.at((i + k) % parts.size());
    return text;
}

// Scrolls a screen at a time from the top to the bottom: the median step.
double scrollFrames(Window &window, TableView *table)
{
    return median(bench::scrollThrough(table, window).frameMSecs);
}

// Handles events until the native window is exposed, so that the window's first showing stays out
// of the timings. The limit is 100 passes, not a length of time, and after it the function returns
// even if the window is still not exposed.
void expose(Window &window)
{
    window.makeKeyAndVisible();
    window.show();
    for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents();
}

// Loads the comments once through the server, then replays that answer to the screen in each
// round, so the figures hold no network time.
Figures measureDetail()
{
    Figures figures;
    Window window(kScreen);
    auto *navigation = new NavigationController(new ZRMyViewController());
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    expose(window);
    auto *detail = new QVClassStarDetailViewController();
    detail->setDataId(kBenchStar);
    navigation->pushViewController(detail, false);
    pumpUntil([detail] { return detail->commentData().size() >= kComments; });
    // Fewer comments than the bare table's rows would make the ratios compare unequal work.
    bench::check(detail->commentData().size() >= kComments, "the detail shows %d comments, not %d",
                 int(detail->commentData().size()), kComments);
    // Kept outside the screen because each round below starts by handing the screen an empty list.
    const QVariant answer = detail->commentData();
    TableView *table = detail->myTableView();
    std::vector<double> firsts;
    for (int round = 0; round < kRepeats; ++round) {
        // Emptying, going back to the top and laying out all happen before the timer starts, so
        // clearing the previous round's rows is not counted.
        detail->dealCommentDataWithData(QVariantList(), false);
        table->setContentOffset(QPointF(0, 0));
        table->layoutIfNeeded();
        QElapsedTimer timer;
        timer.start();
        detail->dealCommentDataWithData(answer, false);
        // Layout and painting are forced here, as repaint paints at once; otherwise they would
        // wait for the event loop and fall outside the timer.
        table->layoutIfNeeded();
        window.repaint();
        firsts.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    figures.firstFrameMSecs = median(firsts);
    // Relies on the last round having left the full list in place, at the top.
    figures.frameMSecs = scrollFrames(window, table);
    return figures;
}

// The reference: a bare table of plain rows, one text each, 58 points high.
class BareRows : public TableViewDataSource, public TableViewDelegate
{
public:
    // Changed directly by measureBare; the table has to be reloaded after each change to take it
    // up.
    int rows = 0;
    int tableViewNumberOfRowsInSection(TableView *, int) override { return rows; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override
    {
        TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("bare"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("bare"));
        // Set on every call, since a reused cell still carries the text of its earlier row.
        cell->textLabel()->setText(commentText(indexPath.row()));
        return cell;
    }
    std::optional<qreal> tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &) override
    {
        // Constant, so no text is measured here, unlike in the star's rows; that cost therefore
        // shows in the ratio.
        return 58;
    }
};

// Goes through the same steps as measureDetail, from an empty table to a painted one and then the
// scroll, so that the two sets of figures can be divided.
Figures measureBare()
{
    Figures figures;
    Window window(kScreen);
    auto *screen = new ZRMyViewController();
    window.setRootViewController(screen);
    expose(window);
    BareRows rows;
    // The table is 667 - 64 - 44 = 559 points high, which holds between nine and ten rows of 58.
    auto *table =
        new TableView(QRectF(0, 64, kScreen.width(), kScreen.height() - 64 - 44), TableView::Style::Plain);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    screen->view()->addSubview(table);
    std::vector<double> firsts;
    for (int round = 0; round < kRepeats; ++round) {
        rows.rows = 0;
        table->reloadData();
        table->setContentOffset(QPointF(0, 0));
        table->layoutIfNeeded();
        QElapsedTimer timer;
        timer.start();
        rows.rows = kComments;
        table->reloadData();
        table->layoutIfNeeded();
        window.repaint();
        firsts.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    figures.firstFrameMSecs = median(firsts);
    figures.frameMSecs = scrollFrames(window, table);
    // `rows` is declared after `window` and so is destroyed first, while the table still sits in
    // the window's views; clearing both pointers keeps the table from calling a dead object.
    table->setDataSource(nullptr);
    table->setDelegate(nullptr);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    // Has to precede QApplication, which chooses its platform plugin when it is constructed.
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    bench::ScratchHome home;

    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    const int seeded =
        int(server->data().recordsWhere(sim::kStarCommentCollection, "starId", double(kBenchStar)).size());
    // Tops the star up to kComments: with 3 already seeded, i runs from 3 to 999 and adds 997. Odd
    // and even records alternate between two authors, and each time is 60000 later than the one
    // before.
    for (int i = seeded; i < kComments; ++i)
        server->data().insert(
            sim::kStarCommentCollection,
            QJsonObject{{"starId", kBenchStar},
                        {"schoolId", 101},
                        {"userId", i % 2 ? 3001 : 2001},
                        {"userType", i % 2},
                        {"userName", i % 2 ? QStringLiteral("张伟") : QStringLiteral("王丽")},
                        {"time", 1773000000000.0 + i * 60000.0},
                        {"description", commentText(i)}});
    // Port 0 asks for any free port, so the address is read only after this call.
    server->listen(0);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    if (!bench::signIn(*server, QStringLiteral("13800000001"), 0))
        return 1;
    bench::loadNoPictures();

    const Figures detail = measureDetail();
    const Figures bare = measureBare();
    std::printf("star with %d comments in %gx%g: %.2f ms answer to first frame, %.3f ms per scroll frame\n",
                kComments, kScreen.width(), kScreen.height(), detail.firstFrameMSecs, detail.frameMSecs);
    std::printf("bare table of %d rows: %.2f ms answer to first frame, %.3f ms per scroll frame\n", kComments,
                bare.firstFrameMSecs, bare.frameMSecs);
    // Above 1 the star detail is slower: 30 ms against 12 ms prints 2.50.
    std::printf("first frame ratio (star detail / bare table): %.2f\n",
                detail.firstFrameMSecs / bare.firstFrameMSecs);
    std::printf("scroll frame ratio (star detail / bare table): %.2f\n", detail.frameMSecs / bare.frameMSecs);
    return bench::exitCode();
}
