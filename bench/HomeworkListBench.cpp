// The homework list with 200 long mixed-CJK texts from the simulated server, in a phone-sized window,
// offscreen: the time from the answer to the first frame painted (every row measured by the list's
// height rule) and per scroll frame (a screen further, layout and painting forced), with the number of
// live cells. Printed last as ratios to the same screen and rows whose heights are fixed, measured the
// same way in the same run.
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
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "homework/QVHomeworkViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimHomeworkRoutes.h"

using namespace platform::ui;

using bench::median;
using bench::pumpUntil;

namespace {

const int kRows = bench::pick<int>(200, 20);
const int kRepeats = bench::pick(7, 1);
constexpr qreal kFixedHeight = 180;
const QSizeF kScreen(375, 667);

// One set per list. main() divides the measured list's times by the fixed list's, so both sets
// must come from the same measure() steps.
struct Figures
{
    double firstFrameMSecs = 0; // median, answer to first frame
    double frameMSecs = 0;      // median per scroll frame
    int mostLiveCells = 0;
};

// The same list with every row as high as the tallest three-line row with a picture.
class FixedHeightList : public QVHomeworkViewController
{
public:
    // Ignores the row, so no text is measured for a height here; the rest of the list behaves as
    // in the base class.
    std::optional<qreal> tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &) override
    {
        return kFixedHeight;
    }
};

// Depends on the row number alone, so both lists and every run lay out the same texts.
QString longText(int i)
{
    static const QStringList parts{
        QStringLiteral("完成数学课本第%1页练习，"), QStringLiteral("Unit %1 words: apple, "),
        QStringLiteral("画出图中的三角形和正方形并数一数，"),
        QStringLiteral("听录音跟读三遍 (read aloud %1 times)，"), QStringLiteral("明天上课前交给老师检查。")};
    QString text;
    // Four to eight parts, starting at part i % 5 and wrapping round: row 6 gets five parts, in
    // the order 1, 2, 3, 4, 0. Lengths vary from row to row, so one measured height cannot serve
    // for all.
    for (int k = 0; k < 4 + i % 5; ++k) {
        const QString part = parts.at((i + k) % parts.size());
        // QString::arg() warns when a string has no place marker, so only the parts with %1 go
        // through it.
        text += part.contains(QLatin1String("%1")) ? part.arg(i + k) : part;
    }
    return text;
}

Figures measure(QVHomeworkViewController *list)
{
    Figures figures;
    Window window(kScreen);
    auto *navigation = new NavigationController(list);
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    window.show();
    // windowHandle() is null until the native window exists, hence the test before isExposed().
    // The wait gives up after 100 passes and goes on.
    for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
        QCoreApplication::processEvents();
    pumpUntil([list] { return list->homeworkData().size() >= kRows; });
    // Held by value, so each round can feed in the same answer again without another request to
    // the server.
    const QVariantList answer = list->homeworkData();
    TableView *table = list->myTableView();
    std::vector<double> firsts;
    for (int round = 0; round < kRepeats; ++round) {
        // Done before the timer starts: each round fills the list from the top, and the jump back
        // is not timed.
        table->setContentOffset(QPointF(0, 0));
        QElapsedTimer timer;
        timer.start();
        list->dealNoticeDataWithData(answer);
        table->layoutIfNeeded();
        // repaint() paints before it returns; update() would only queue the painting, and the
        // timer would stop without it.
        window.repaint();
        firsts.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    figures.firstFrameMSecs = median(firsts);
    // Scrolls the rows left by the last round, after all first frames are timed.
    const bench::TableScroll scroll = bench::scrollThrough(table, window);
    figures.mostLiveCells = std::max(figures.mostLiveCells, scroll.mostLiveCells);
    figures.frameMSecs = median(scroll.frameMSecs);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, whose constructor chooses the platform plugin.
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    bench::ScratchHome home;

    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    // Counted before the insertions below, so the bench's own rows are not among them; the printed
    // total adds the two.
    const int seeded = int(server->data().recordsWhere(sim::kHomeworkCollection, "classesId", 1011.0).size());
    // Rows 0, 3, 6 and so on have a picture, 67 of 200. Each createTime is 60,000 below the
    // previous one, so no two of these rows tie.
    for (int i = 0; i < kRows; ++i)
        server->data().insert(sim::kHomeworkCollection,
                              QJsonObject{{"classesId", 1011},
                                          {"schoolId", 101},
                                          {"type", 0},
                                          {"courseId", 502},
                                          {"courseName", QStringLiteral("数学")},
                                          {"description", longText(i)},
                                          {"pic", i % 3 == 0 ? 1 : 0},
                                          {"createUserId", 2001},
                                          {"createTime", 1773000000000.0 - i * 60000.0}});
    server->listen(0);
    // Port 0 lets the system choose a free port, so the address is read only after listen(), and
    // set before signing in.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    if (!bench::signIn(*server, QStringLiteral("13800000001"), 0))
        return 1;
    bench::loadNoPictures();

    const Figures measured = measure(new QVHomeworkViewController());
    const Figures fixed = measure(new FixedHeightList());
    // For a height of 667: 603 / 122 is 4.9, cut to 4, plus 2 gives 6.
    const int screenful = int((kScreen.height() - 64) / 122) + 2;
    std::printf("homework list of %d rows (%d seeded) in %gx%g: %.2f ms answer to first frame, %.3f ms per "
                "scroll frame\n",
                kRows + seeded, seeded, kScreen.width(), kScreen.height(), measured.firstFrameMSecs,
                measured.frameMSecs);
    std::printf("fixed heights: %.2f ms answer to first frame, %.3f ms per scroll frame\n",
                fixed.firstFrameMSecs, fixed.frameMSecs);
    std::printf("live cells at most: measured %d, fixed %d (a screen holds at most %d rows)\n",
                measured.mostLiveCells, fixed.mostLiveCells, screenful);
    // Above 1 the measured list is slower: 12 ms against 10 ms prints 1.20. Neither ratio affects
    // the exit code.
    std::printf("first frame ratio (measured / fixed heights): %.2f\n",
                measured.firstFrameMSecs / fixed.firstFrameMSecs);
    std::printf("scroll frame ratio (measured / fixed heights): %.2f\n",
                measured.frameMSecs / fixed.frameMSecs);
    // Allows one cell more than a screenful: with 6, a peak of 7 passes and 8 fails. The fixed
    // list's count is only printed.
    return bench::exitCode(measured.mostLiveCells <= screenful + 1 ? 0 : 1);
}
