// The older homework list with 1,000 homework cards from the simulated server, in a phone-sized
// window, offscreen: the time from the answer to the first frame painted (every card measured by the
// list's height rule) and per scroll frame (a screen further, layout and painting forced). Printed
// last as ratios to a bare table with as many plain rows of fixed height, measured the same way in the
// same run.
#include <algorithm>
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
#include "TableBench.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "homework/QVHomeSchoolEduViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimHomeworkRoutes.h"
#include "widgets/ZRMyViewController.h"

using namespace platform::ui;

using bench::median;

namespace {

const int kOlderRows = bench::pick<int>(1000, 50);
const int kOlderRepeats = bench::pick(7, 1);
const QSizeF kOlderScreen(375, 667);

struct OlderFigures
{
    double firstFrameMSecs = 0; // median, answer to first frame
    double frameMSecs = 0;      // median per scroll frame
};

void olderPumpUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

QString olderText(int i)
{
    static const QStringList parts{
        QStringLiteral("完成数学课本第%1页练习，"), QStringLiteral("Unit %1 words: apple, "),
        QStringLiteral("画出图中的三角形和正方形并数一数，"), QStringLiteral("明天上课前交给老师检查。")};
    QString text;
    for (int k = 0; k < 2 + i % 4; ++k) {
        const QString part = parts.at((i + k) % parts.size());
        text += part.contains(QLatin1String("%1")) ? part.arg(i + k) : part;
    }
    return text;
}

// The reference: a bare table with the same number of rows, plain cells of one height.
class BareTable : public ZRMyViewController, public TableViewDataSource, public TableViewDelegate
{
public:
    void viewDidLoad() override
    {
        ZRMyViewController::viewDidLoad();
        const QRectF bounds = view()->bounds();
        m_table = new TableView(QRectF(0, 64, bounds.width(), bounds.height() - 64), TableView::Style::Plain);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        view()->addSubview(m_table);
    }
    void show(const QVariantList &rows)
    {
        m_rows = rows;
        m_table->reloadData();
    }
    TableView *table() const { return m_table; }
    int tableViewNumberOfRowsInSection(TableView *, int) override { return int(m_rows.size()); }
    std::optional<qreal> tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &) override
    {
        return 120;
    }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *tableView, const IndexPath &indexPath) override
    {
        TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("bare"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("bare"));
        cell->textLabel()->setText(m_rows.value(indexPath.row()).toMap().value("description").toString());
        return cell;
    }

private:
    TableView *m_table = nullptr;
    QVariantList m_rows;
};

// Shows `screen` in a window and waits for `ready` to give the rows, then times showing them to the first
// frame and the scroll frames of `table`.
OlderFigures measureOlder(ViewController *screen, const std::function<TableView *()> &table,
                          const std::function<QVariantList()> &ready,
                          const std::function<void(const QVariantList &)> &show)
{
    OlderFigures figures;
    Window window(kOlderScreen);
    auto *navigation = new NavigationController(screen);
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    bench::showAndExpose(window);
    const QVariantList answer = ready();
    std::vector<double> firsts;
    for (int round = 0; round < kOlderRepeats; ++round) {
        table()->setContentOffset(QPointF(0, 0));
        QElapsedTimer timer;
        timer.start();
        show(answer);
        table()->layoutIfNeeded();
        window.repaint();
        firsts.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    figures.firstFrameMSecs = median(firsts);
    figures.frameMSecs = median(bench::scrollThrough(table(), window).frameMSecs);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    bench::ScratchHome home;

    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    // With the seed's own, more than a page: the list shows the newest 1,000.
    for (int i = 0; i < kOlderRows; ++i)
        server->data().insert(sim::kHomeworkCollection,
                              QJsonObject{{"classesId", 1011},
                                          {"schoolId", 101},
                                          {"type", 0},
                                          {"courseId", 502},
                                          {"courseName", QStringLiteral("数学")},
                                          {"createTeacherName", QStringLiteral("王丽")},
                                          {"description", olderText(i)},
                                          {"pic", i % 3 == 0 ? 1 : 0},
                                          {"createUserId", 2001},
                                          {"createTime", 1773000000000.0 - i * 60000.0}});
    server->listen(0);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    if (!bench::signIn(*server, QStringLiteral("13800000001"), 0))
        return 1;
    bench::loadNoPictures();

    auto *list = new QVHomeSchoolEduViewController();
    // The answer the list got from the server, replayed to time the first frame.
    QVariantList answer;
    const OlderFigures measured = measureOlder(
        list, [list] { return list->myTableView(); },
        [list, &answer] {
            olderPumpUntil([list] { return list->homeworkData().size() >= kOlderRows; });
            answer = list->homeworkData();
            return answer;
        },
        [list](const QVariantList &rows) { list->dealNoticeDataWithData(rows); });
    auto *bare = new BareTable();
    const OlderFigures reference = measureOlder(
        bare, [bare] { return bare->table(); }, [&answer] { return answer; },
        [bare](const QVariantList &rows) { bare->show(rows); });
    std::printf("older homework list of %d cards in %gx%g: %.2f ms answer to first frame, %.3f ms per scroll "
                "frame\n",
                int(answer.size()), kOlderScreen.width(), kOlderScreen.height(), measured.firstFrameMSecs,
                measured.frameMSecs);
    std::printf("bare table of as many rows: %.2f ms answer to first frame, %.3f ms per scroll frame\n",
                reference.firstFrameMSecs, reference.frameMSecs);
    std::printf("first frame ratio (older list / bare table): %.2f\n",
                measured.firstFrameMSecs / reference.firstFrameMSecs);
    std::printf("scroll frame ratio (older list / bare table): %.2f\n",
                measured.frameMSecs / reference.frameMSecs);
    return answer.size() >= kOlderRows ? 0 : 1;
}
