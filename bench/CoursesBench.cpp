// The class's courses in a 375x667 window, offscreen, against the simulated server:
//  - opening a course's pop-up (the page's picture taken, blurred 5 x 5 and darkened, the menu laid
//    over the page and painted), against the fair floor: the same pop-up as a Qt engineer writes it
//    (the page rendered into a QImage, three box blurs of the same width each way, the same black at
//    alpha 0.4 over it, and one widget over the page painting that picture and the menu's white card with
//    its three rows: the same icons, decoded once, titles, captions and dashed lines), opened on the same
//    page, alternately with the app's, and painted the same way; the goal is at most twice the floor.
//    The older ratio to taking the page's picture alone is kept for comparison;
//  - a score book of 100 rows from the list handed over (as an answer hands it) to its first frame
//    painted, as a ratio to a bare TableView of 100 plain rows reloaded and painted the same way.
// Medians of repeated runs; the ratios are printed last.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QPainterPath>
#include <QTemporaryDir>
#include <QWindow>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "FloorSupport.h"
#include "SimServer.h"
#include "class/QVCoursePopCell.h"
#include "class/QVCoursePopView.h"
#include "class/QVMyClassCourseViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/class/QVClassCourseTool.h"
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
#include "widgets/QVLook.h"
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

// ----- the fair floor

// One box pass of radius `r` along every row of `image` (premultiplied ARGB), edges clamped: a running sum
// over the window, a division a pixel.
void floorRowPass(QImage &image, int r)
{
    const int width = image.width();
    const int window = 2 * r + 1;
    std::vector<QRgb> line(static_cast<size_t>(width));
    for (int y = 0; y < image.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::copy(row, row + width, line.begin());
        const auto at = [&](int i) { return line[size_t(std::clamp(i, 0, width - 1))]; };
        int a = 0, red = 0, g = 0, b = 0;
        for (int i = -r; i <= r; ++i) {
            const QRgb p = at(i);
            a += qAlpha(p), red += qRed(p), g += qGreen(p), b += qBlue(p);
        }
        for (int x = 0; x < width; ++x) {
            row[x] = qRgba(red / window, g / window, b / window, a / window);
            const QRgb out = at(x - r);
            const QRgb in = at(x + r + 1);
            a += qAlpha(in) - qAlpha(out), red += qRed(in) - qRed(out);
            g += qGreen(in) - qGreen(out), b += qBlue(in) - qBlue(out);
        }
    }
}

// The same pass down the columns, row after row: a running sum a column, kept in step.
void floorColumnPass(QImage &image, int r)
{
    const int width = image.width();
    const int height = image.height();
    const int window = 2 * r + 1;
    const QImage source = image.copy();
    const auto at = [&](int y) {
        return reinterpret_cast<const QRgb *>(source.constScanLine(std::clamp(y, 0, height - 1)));
    };
    std::vector<int> sums(size_t(width) * 4, 0);
    for (int i = -r; i <= r; ++i) {
        const QRgb *row = at(i);
        for (int x = 0; x < width; ++x) {
            int *sum = &sums[size_t(x) * 4];
            sum[0] += qAlpha(row[x]), sum[1] += qRed(row[x]), sum[2] += qGreen(row[x]),
                sum[3] += qBlue(row[x]);
        }
    }
    for (int y = 0; y < height; ++y) {
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(y));
        const QRgb *out = at(y - r);
        const QRgb *in = at(y + r + 1);
        for (int x = 0; x < width; ++x) {
            int *sum = &sums[size_t(x) * 4];
            target[x] = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            sum[0] += qAlpha(in[x]) - qAlpha(out[x]), sum[1] += qRed(in[x]) - qRed(out[x]);
            sum[2] += qGreen(in[x]) - qGreen(out[x]), sum[3] += qBlue(in[x]) - qBlue(out[x]);
        }
    }
}

// The page's picture as the pop-up shows it: blurred by three box passes of the width that comes close
// to a Gaussian of 5 points, then black at alpha 0.4 laid over.
QImage floorBlurred(const QImage &picture)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = int(std::floor(QVCoursePopView::kBlurRadius * 3.0 * std::sqrt(2 * M_PI) / 4 + 0.5));
    const int r = std::max(1, width / 2);
    for (int i = 0; i < 3; ++i) {
        floorRowPass(image, r);
        floorColumnPass(image, r);
    }
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
    tint.fillRect(image.rect(), QColor::fromRgbF(0, 0, 0, QVCoursePopView::kTintAlpha));
    return image;
}

// The menu's pictures and texts, made once for every pop-up.
struct FloorMenu
{
    FloorMenu() : rows(QVClassCourseTool::popRows())
    {
        for (const QVariant &row : rows)
            icons << bench::iconPixmap(row.toMap().value(QStringLiteral("image")).toString(), QSizeF(40, 40),
                                       2);
        dashes = QPixmap(QSize(460, 4));
        dashes.setDevicePixelRatio(2);
        dashes.fill(Qt::transparent);
        QPainter painter(&dashes);
        const qreal pitch = 230.0 / 56;
        for (int dash = 0; dash < 56; ++dash)
            painter.fillRect(QRectF(dash * pitch + pitch * 0.15, 0.5, pitch * 0.7, 1), QVLook::tintColor());
    }
    QVariantList rows;
    QList<QPixmap> icons;
    QPixmap dashes;
};

// Over the page: its blurred picture and the white card of three rows in the middle.
class FloorPopUp : public QWidget
{
public:
    FloorPopUp(QImage picture, const FloorMenu &menu, QWidget *page)
        : QWidget(page), m_picture(std::move(picture)), m_menu(menu)
    {
        setGeometry(page->rect());
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_picture);
        const qreal rowHeight = QVCoursePopCell::kRowHeight;
        const QSizeF card(QVCoursePopView::kTableWidth, rowHeight * qreal(m_menu.rows.size()));
        const QRectF frame(QPointF((width() - card.width()) / 2, (height() - card.height()) / 2), card);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath rounded;
        rounded.addRoundedRect(frame, 8, 8);
        painter.fillPath(rounded, Qt::white);
        painter.setClipPath(rounded);
        for (int row = 0; row < m_menu.rows.size(); ++row) {
            const QVariantMap info = m_menu.rows.at(row).toMap();
            const QPointF top = frame.topLeft() + QPointF(0, row * rowHeight);
            painter.drawPixmap(top + QPointF(16, (rowHeight - 40) / 2), m_menu.icons.at(row));
            painter.setFont(QVLook::textFont(true));
            painter.setPen(QVLook::titleTextColor());
            painter.drawText(QRectF(top + QPointF(68, 10), QSizeF(260 - 68 - 10, 22)),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             info.value(QStringLiteral("title")).toString());
            // The caption shrinks to fit its line, to no less than 0.8 of its size.
            const QString desc = info.value(QStringLiteral("desc")).toString();
            const QRectF descFrame(top + QPointF(68, 33), QSizeF(260 - 68 - 8, 18));
            QFont caption = QVLook::captionFont();
            const qreal natural = QFontMetricsF(caption).horizontalAdvance(desc);
            if (natural > descFrame.width())
                caption.setPixelSize(
                    int(std::floor(caption.pixelSize() * std::max(0.8, descFrame.width() / natural))));
            painter.setFont(caption);
            painter.setPen(QVLook::mutedColor());
            painter.drawText(descFrame, Qt::AlignLeft | Qt::AlignVCenter, desc);
            if (row > 0)
                painter.drawPixmap(top + QPointF(15, 0), m_menu.dashes);
        }
    }

private:
    QImage m_picture;
    const FloorMenu &m_menu;
};

// The floor's tap: the page rendered, blurred and darkened, the pop-up laid over it.
FloorPopUp *openFloorPopUp(QWidget *page, const FloorMenu &menu)
{
    QImage picture(page->size(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    page->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    auto *popUp = new FloorPopUp(floorBlurred(picture), menu, page);
    popUp->show();
    return popUp;
}

struct PopUpFigures
{
    double snapshotMSecs = 0;
    double popUpMSecs = 0;
    double floorMSecs = 0;
    double ratio = 0; // the median of the ratios of each round's open to the floor's
};

PopUpFigures measurePopUp()
{
    auto *page = new QVMyClassCourseViewController();
    page->setTitle(QStringLiteral("课程"));
    std::unique_ptr<Window> window = windowWith(page);
    pumpUntil([page] { return !page->bookButtons().isEmpty(); });
    std::vector<double> snapshots;
    std::vector<double> popUps;
    std::vector<double> floors;
    std::vector<double> ratios;
    const FloorMenu menu;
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
        if (run == 0)
            bench::saveShot(*window, "course-pop-up-app");
        bench::check(page->view()->findChildren<QVCoursePopView *>().size() == 1, "no pop-up open");
        for (QVCoursePopView *popUp : page->view()->findChildren<QVCoursePopView *>())
            popUp->dismiss();
        QCoreApplication::processEvents();
        window->repaint();

        timer.restart();
        FloorPopUp *floor = openFloorPopUp(page->view(), menu);
        window->repaint();
        floors.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (run == 0)
            bench::saveShot(*window, "course-pop-up-floor");
        ratios.push_back(popUps.back() / floors.back());
        delete floor;
        window->repaint();
    }
    return {median(snapshots), median(popUps), median(floors), median(ratios)};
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
    std::printf("fair floor pop-up (rendered, box-blurred, darkened, menu painted): %.2f ms to open\n",
                popUp.floorMSecs);
    std::printf("pop-up ratio (open / picture alone): %.2f\n", popUp.popUpMSecs / popUp.snapshotMSecs);
    std::printf("score book ratio (score book / bare TableView): %.2f\n", book / reference);
    bench::printLoadAverage();
    bench::printGoal("course pop-up open / fair floor", popUp.ratio, {2});
    return bench::exitCode();
}
