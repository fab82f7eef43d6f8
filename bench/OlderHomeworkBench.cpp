// The older homework list with 1,000 homework cards from the simulated server, in a phone-sized
// window, offscreen: the time from the answer to the first frame painted (every card measured by the
// list's height rule) and per scroll frame (a screen further, layout and painting forced). The list
// comes in one answer, so nothing pages while the user scrolls. The first frame is set against the fair
// floor: the same list as a Qt engineer writes it (a painted bar over a QListView whose model holds the
// same answer and whose delegate draws every card with the same texts, wrapping, heights, colours and
// picture), timed the same way in the same run; the goal is at most twice the floor. The bare table with
// as many plain rows of fixed height is kept as an older comparison.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <QAbstractListModel>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QListView>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "FloorSupport.h"
#include "SimServer.h"
#include "TableBench.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/homework/QVOlderHomework.h"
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
#include "widgets/QVLook.h"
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
    qreal contentHeight = 0;    // every card, as laid out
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
OlderFigures measureOlder(const char *shotName, ViewController *screen,
                          const std::function<TableView *()> &table,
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
    bench::saveShot(window, shotName);
    figures.firstFrameMSecs = median(firsts);
    figures.contentHeight = table()->contentSize().height();
    figures.frameMSecs = median(bench::scrollThrough(table(), window).frameMSecs);
    return figures;
}

// ----- the fair floor

// The list's answer as it came.
class FloorHomeworkModel : public QAbstractListModel
{
public:
    void setRows(const QVariant &answer)
    {
        if (answer.typeId() != QMetaType::QVariantList)
            return;
        beginResetModel();
        m_rows = answer.toList();
        endResetModel();
    }
    QVariantMap record(int row) const { return m_rows.value(row).toMap(); }
    int rowCount(const QModelIndex &parent) const override
    {
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    QVariant data(const QModelIndex &, int) const override { return {}; }

private:
    QVariantList m_rows;
};

// Draws a card: the row's colour down its left edge, date and time, 删除 for a teacher, the course on the
// row's colour and the teacher under it, the text wrapped, the picture's placeholder when the homework has
// one, and the tool bar with its lines and the finish and comment titles; measured by the same rule.
class FloorHomeworkDelegate : public QStyledItemDelegate
{
public:
    FloorHomeworkDelegate(const FloorHomeworkModel &model, qreal width, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model), m_width(width)
    {
        // The placeholder decoded once, filled into its 100-point square as the card shows it.
        const QImage placeholder = Image::named(QStringLiteral("edc_notice_default"));
        const QSizeF side(QVOlderHomework::kCardPictureHeight, QVOlderHomework::kCardPictureHeight);
        const QSizeF filled =
            placeholder.deviceIndependentSize().scaled(side, Qt::KeepAspectRatioByExpanding);
        const QPixmap scaled = bench::iconPixmap(QStringLiteral("edc_notice_default"), filled, 2);
        m_picture = QPixmap((side * 2).toSize());
        m_picture.setDevicePixelRatio(2);
        m_picture.fill(Qt::transparent);
        QPainter crop(&m_picture);
        crop.drawPixmap(QPointF((side.width() - filled.width()) / 2, (side.height() - filled.height()) / 2),
                        scaled);
        crop.end();
    }

    qreal textHeight(const QVariantMap &record, qreal width) const
    {
        return std::max(bench::wrappedTextHeight(record.value(QStringLiteral("description")).toString(),
                                                 m_body, width - QVOlderHomework::kCardTextInset),
                        QVOlderHomework::kMinimumTextHeight);
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &index) const override
    {
        const QVariantMap record = m_model.record(index.row());
        qreal height = QVOlderHomework::kCardTextTop + textHeight(record, m_width) +
                       QVOlderHomework::kSpacing + QVOlderHomework::kCardToolBarHeight;
        if (record.value(QStringLiteral("pic")).toInt() != 0)
            height += QVOlderHomework::kCardPictureHeight + QVOlderHomework::kSpacing;
        return QSize(int(m_width), int(std::ceil(height)));
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QVariantMap record = m_model.record(index.row());
        QPainter &p = *painter;
        p.save();
        p.translate(option.rect.topLeft());
        p.fillRect(QRectF(0, 0, m_width, option.rect.height()), Qt::white);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor color = QVUserTool::color4InLeftCellWithTag(index.row());
        const QDateTime created =
            QDateTime::fromMSecsSinceEpoch(qint64(record.value(QStringLiteral("createTime")).toDouble()));
        p.setFont(QVLook::captionFont());
        p.setPen(QVLook::titleTextColor());
        p.drawText(QRectF(10, 10, 80, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   created.toString(QStringLiteral("yyyy/MM/dd")));
        p.setPen(QVLook::mutedColor());
        p.drawText(QRectF(90, 10, 50, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   created.toString(QStringLiteral("HH:mm")));
        p.setPen(QVLook::alertRedColor());
        p.drawText(QRectF(m_width - 50, 5, 40, 30), Qt::AlignCenter, QStringLiteral("删除"));
        const QString course = record.value(QStringLiteral("courseName")).toString();
        const qreal top = QVOlderHomework::kCardTextTop;
        if (!course.isEmpty()) {
            p.setPen(Qt::NoPen);
            p.setBrush(color);
            p.drawRoundedRect(QRectF(10, top, 65, 20), 3, 3);
            p.setPen(Qt::white);
            p.drawText(QRectF(10, top, 65, 20), Qt::AlignCenter, course);
        }
        p.setPen(QVLook::mutedColor());
        p.drawText(QRectF(10, top + 20, 65, 16), Qt::AlignCenter,
                   record.value(QStringLiteral("createTeacherName")).toString());
        const QString text = record.value(QStringLiteral("description")).toString();
        const qreal textWidth = m_width - QVOlderHomework::kCardTextInset;
        const qreal height = bench::wrappedTextHeight(text, m_body, textWidth);
        p.setFont(m_body);
        p.setPen(QVLook::titleTextColor());
        bench::drawWrappedText(p, QRectF(85, top, textWidth, height), text);
        qreal below = top + std::max(height, QVOlderHomework::kMinimumTextHeight) + QVOlderHomework::kSpacing;
        if (record.value(QStringLiteral("pic")).toInt() != 0) {
            p.drawPixmap(QPointF(85, below), m_picture);
            below += QVOlderHomework::kCardPictureHeight + QVOlderHomework::kSpacing;
        }
        p.fillRect(QRectF(0, 0, 4, below), color);
        p.fillRect(QRectF(0, below, m_width, 0.5), QVLook::lineColor());
        p.fillRect(QRectF(0, below + 31.5, m_width, 0.5), QVLook::lineColor());
        p.fillRect(QRectF(m_width / 2, below + 8, 0.5, 16), QVLook::lineColor());
        p.setFont(QVLook::captionFont());
        // The signed-in teacher sees how many finished, in the tint.
        p.setPen(QVLook::tintColor());
        p.drawText(QRectF(0, below, m_width / 2, QVOlderHomework::kCardToolBarHeight), Qt::AlignCenter,
                   QStringLiteral("已完成 (%1)").arg(record.value(QStringLiteral("complete")).toLongLong()));
        p.setPen(QVLook::mutedColor());
        p.drawText(QRectF(m_width / 2, below, m_width / 2, QVOlderHomework::kCardToolBarHeight),
                   Qt::AlignCenter,
                   QStringLiteral("评论 (%1)").arg(record.value(QStringLiteral("comments")).toLongLong()));
        p.restore();
    }

private:
    const FloorHomeworkModel &m_model;
    qreal m_width;
    // The cards' text font made once, as the delegate's own.
    const QFont m_body = QVLook::bodyFont();
    QPixmap m_picture;
};

class FloorHomeworkWindow : public QWidget
{
public:
    FloorHomeworkWindow()
    {
        resize(kOlderScreen.toSize());
        setAttribute(Qt::WA_OpaquePaintEvent);
        new bench::FloorBar(QString(), QStringLiteral("添加"), kOlderScreen.width(), this);
        list = new QListView(this);
        list->setGeometry(0, 64, int(kOlderScreen.width()), int(kOlderScreen.height()) - 64);
        list->setFrameShape(QFrame::NoFrame);
        list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
        list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        QPalette field = list->palette();
        field.setColor(QPalette::Base, QVLook::fieldColor());
        list->setPalette(field);
        list->setModel(&model);
        list->setItemDelegate(new FloorHomeworkDelegate(model, kOlderScreen.width(), list));
    }

    FloorHomeworkModel model;
    QListView *list = nullptr;
};

OlderFigures measureFloor(const QVariantList &answer)
{
    OlderFigures figures;
    FloorHomeworkWindow window;
    bench::showAndExpose(window);
    std::vector<double> firsts;
    for (int round = 0; round < kOlderRepeats; ++round) {
        window.list->scrollToTop();
        QElapsedTimer timer;
        timer.start();
        window.model.setRows(answer);
        window.list->doItemsLayout();
        window.repaint();
        firsts.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    bench::saveShot(window, "older-homework-floor");
    figures.firstFrameMSecs = median(firsts);
    figures.contentHeight = window.list->verticalScrollBar()->maximum() + window.list->viewport()->height();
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

    // The answer the list got from the server, replayed to time the first frame.
    QVariantList answer;
    // Interleaved: the app, its floor, again, so that a change of the machine's load falls on both.
    std::vector<double> ratios;
    OlderFigures measured;
    OlderFigures floor;
    for (int pass = 0; pass < bench::pick(3, 1); ++pass) {
        auto *list = new QVHomeSchoolEduViewController();
        const OlderFigures app = measureOlder(
            "older-homework-app", list, [list] { return list->myTableView(); },
            [list, &answer] {
                olderPumpUntil([list] { return list->homeworkData().size() >= kOlderRows; });
                answer = list->homeworkData();
                return answer;
            },
            [list](const QVariantList &rows) { list->dealNoticeDataWithData(rows); });
        const OlderFigures fair = measureFloor(answer);
        ratios.push_back(app.firstFrameMSecs / fair.firstFrameMSecs);
        std::printf("pass %d: %.2f ms the app, %.2f ms the floor\n", pass + 1, app.firstFrameMSecs,
                    fair.firstFrameMSecs);
        bench::check(std::abs(app.contentHeight - fair.contentHeight) < 1,
                     "the floor's list is %.1f points high, the app's %.1f", fair.contentHeight,
                     app.contentHeight);
        if (pass == 0 || app.firstFrameMSecs < measured.firstFrameMSecs)
            measured = app;
        if (pass == 0 || fair.firstFrameMSecs < floor.firstFrameMSecs)
            floor = fair;
    }
    auto *bare = new BareTable();
    const OlderFigures reference = measureOlder(
        "older-homework-bare", bare, [bare] { return bare->table(); }, [&answer] { return answer; },
        [bare](const QVariantList &rows) { bare->show(rows); });
    std::printf("older homework list of %d cards in %gx%g: %.2f ms answer to first frame, %.3f ms per scroll "
                "frame\n",
                int(answer.size()), kOlderScreen.width(), kOlderScreen.height(), measured.firstFrameMSecs,
                measured.frameMSecs);
    std::printf("fair floor (QListView and delegate, same cards): %.2f ms answer to first frame\n",
                floor.firstFrameMSecs);
    std::printf("bare table of as many rows: %.2f ms answer to first frame, %.3f ms per scroll frame\n",
                reference.firstFrameMSecs, reference.frameMSecs);
    std::printf("first frame ratio (older list / bare table): %.2f\n",
                measured.firstFrameMSecs / reference.firstFrameMSecs);
    std::printf("scroll frame ratio (older list / bare table): %.2f\n",
                measured.frameMSecs / reference.frameMSecs);
    bench::printLoadAverage();
    bench::printGoal("older homework first frame / fair floor", median(ratios), {2});
    return bench::exitCode(answer.size() >= kOlderRows ? 0 : 1);
}
