// The class's courses in a 375x667 window, offscreen, against the simulated server:
//  - opening a course's pop-up (the page's picture taken, blurred 5 x 5 and darkened, the menu laid
//    over the page and painted), as a ratio to taking the page's picture alone;
//  - a score book of 100 rows from the list handed over (as an answer hands it) to its first frame
//    painted, as a ratio to a bare TableView of 100 plain rows reloaded and painted the same way.
// Medians of repeated runs; the ratios are printed last.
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
#include "class/QVCoursePopView.h"
#include "class/QVMyClassCourseViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/homework/QVScoreBookTool.h"
#include "homework/QVScoreBookCell.h"
#include "homework/QVScoreBookViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "widgets/UIView_QVLayer.h"

using namespace platform::ui;

using bench::median;
using bench::pumpUntil;
using bench::showAndExpose;

namespace {

const QSizeF kScreen(375, 667);
const int kRuns = bench::pick(30, 1);
const int kScoreRows = bench::pick<int>(100, 10);

std::unique_ptr<Window> windowWith(ViewController *screen)
{
    auto window = std::make_unique<Window>(kScreen);
    auto *navigation = new NavigationController(screen);
    navigation->setNavigationBarHidden(true);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    showAndExpose(*window);
    return window;
}

struct PopUpFigures
{
    double snapshotMSecs = 0;
    double popUpMSecs = 0;
};

PopUpFigures measurePopUp()
{
    auto *page = new QVMyClassCourseViewController();
    page->setTitle(QStringLiteral("课程"));
    std::unique_ptr<Window> window = windowWith(page);
    pumpUntil([page] { return !page->bookButtons().isEmpty(); });
    std::vector<double> snapshots;
    std::vector<double> popUps;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const QImage picture = UIView_QVLayer::convertViewToImage(page->view());
        snapshots.push_back(double(timer.nsecsElapsed()) / 1e6);
        bench::check(!picture.isNull(), "no picture of the page");

        timer.restart();
        page->bookButtons().first()->sendActions(Control::TouchUpInside);
        window->repaint();
        popUps.push_back(double(timer.nsecsElapsed()) / 1e6);
        for (QVCoursePopView *popUp : page->view()->findChildren<QVCoursePopView *>())
            popUp->dismiss();
        QCoreApplication::processEvents();
    }
    return {median(snapshots), median(popUps)};
}

double measureScoreBook()
{
    QVariantList scores;
    for (int i = 0; i < kScoreRows; ++i)
        scores << QVariantMap{{"studentName", QStringLiteral("学生%1").arg(i + 1)},
                              {"examName", QStringLiteral("期中考试")},
                              {"score", 60 + i % 41},
                              {"averageScore", 82.9},
                              {"maxScore", 100}};
    std::vector<double> frames;
    for (int run = 0; run < kRuns; ++run) {
        auto *book = new QVScoreBookViewController();
        book->setCourseId(502);
        book->setExamId(9202);
        std::unique_ptr<Window> window = windowWith(book);
        book->creatCache(scores, QVScoreBookTool::scoresCacheName(QVUserTool::kUserTypeTeacher, 502, 9202));
        QElapsedTimer timer;
        timer.start();
        // The cached list takes the answer's road: the list kept, the table reloaded.
        book->requestScoreDataInfo();
        book->myTableView()->layoutIfNeeded();
        window->repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
        book->httpClient()->cancelHTTPRequest();
        bench::check(book->scoreData().size() == kScoreRows, "the score book shows %d rows, not %d",
                     int(book->scoreData().size()), kScoreRows);
    }
    return median(frames);
}

class PlainRows : public TableViewDataSource
{
public:
    int rows = 0;
    int tableViewNumberOfRowsInSection(TableView *, int) override { return rows; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("row"));
        cell->textLabel()->setText(QStringLiteral("第%1行").arg(indexPath.row()));
        return cell;
    }
};

double measureReference()
{
    std::vector<double> frames;
    for (int run = 0; run < kRuns; ++run) {
        PlainRows rows;
        Window window(kScreen);
        auto *table =
            new TableView(QRectF(0, 96, kScreen.width(), kScreen.height() - 96), TableView::Style::Plain);
        table->setRowHeight(QVScoreBookCell::kRowHeight);
        table->setDataSource(&rows);
        window.addSubview(table);
        window.makeKeyAndVisible();
        showAndExpose(window);
        QElapsedTimer timer;
        timer.start();
        rows.rows = kScoreRows;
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
    bench::ScratchHome home;

    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    server->listen(0);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    if (!bench::signIn(*server, QStringLiteral("13800000001"), 0))
        return 1;

    const PopUpFigures popUp = measurePopUp();
    const double book = measureScoreBook();
    const double reference = measureReference();
    std::printf("course pop-up at %gx%g: %.2f ms to open (picture, blur, tint, painted), %.2f ms for the "
                "picture alone\n",
                kScreen.width(), kScreen.height(), popUp.popUpMSecs, popUp.snapshotMSecs);
    std::printf("score book of %d rows: %.2f ms from the list to the first frame; bare TableView %.2f ms\n",
                kScoreRows, book, reference);
    std::printf("pop-up ratio (open / picture alone): %.2f\n", popUp.popUpMSecs / popUp.snapshotMSecs);
    std::printf("score book ratio (score book / bare TableView): %.2f\n", book / reference);
    return bench::exitCode();
}
