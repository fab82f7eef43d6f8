// A 10,000-row table in a phone-sized window, offscreen: the time to show it, the time to scroll from
// top to bottom a screen at a time (layout and painting forced at each step), and the number of live
// cells, which must stay at what one screen holds. The floor is a Qt list that draws what a table row
// draws, by a delegate written as a user of Qt would write it: the title in the table's 17-pixel font,
// cut short with an ellipsis where it does not fit, the grey detail on the right, the chevron and the
// separator; a lazy QListView whose model makes a row's text when it is asked for. The table's ratios to
// it are the goal lines. Qt's own plain lists (an eager QListWidget that makes every item up front, and
// the lazy QListView with its default delegate), one line of text a row in the rows' font, are measured
// beside it for comparison. Every list draws edge to edge as the table does: no frame, and no scroll
// bars taking width from the rows. Each side runs as a process of its own, as a program of Qt's own meets
// them, with Qt's font set-up (the substitutes the app's labels add at start are taken away before
// anything is drawn), one after another in turn, for every round; a process shows and scrolls once
// untimed (fonts and glyphs loaded, as in a running app), then once timed. The figures are medians over
// the rounds.
//
//   bench_tableviewbench [--rounds N] [--smoke]
//   bench_tableviewbench --side table|list-widget|list-view|same-rows   (one process's figures)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include <QAbstractItemDelegate>
#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QListView>
#include <QListWidget>
#include <QPainter>
#include <QProcess>
#include <QScrollBar>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "GoalLine.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

using namespace platform::ui;

using bench::median;
using bench::showAndExpose;

namespace {

const int kRows = bench::pick<int>(10000, 100);
// A show takes a few milliseconds, once a process: fifteen rounds keep its median steady from run to
// run on a machine with other work.
const int kDefaultRounds = bench::pick(15, 1);
const QSizeF kScreen(375, 667);
constexpr int kRowHeight = 44;

QString rowText(int row)
{
    return QStringLiteral("第%1条通知：本周五下午召开家长会").arg(row);
}

class Rows : public TableViewDataSource
{
public:
    int tableViewNumberOfRowsInSection(TableView *, int) override { return kRows; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell) {
            cell = new TableViewCell(TableViewCell::Style::Value1, QStringLiteral("row"));
            cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        }
        cell->textLabel()->setText(rowText(indexPath.row()));
        cell->detailTextLabel()->setText(QStringLiteral("三年级"));
        return cell;
    }
};

// The rows of the lazy list: a row's text is made when the view asks for it.
class LazyRows : public QAbstractListModel
{
public:
    int rowCount(const QModelIndex &parent) const override { return parent.isValid() ? 0 : kRows; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return QVariant();
        if (role == Qt::DisplayRole)
            return rowText(index.row());
        if (role == Qt::SizeHintRole)
            return QSize(int(kScreen.width()), kRowHeight);
        if (role == Qt::FontRole)
            return Label::systemFont(17);
        return QVariant();
    }
};

// Draws a row as the table's Value1 cell with a disclosure indicator draws it, with Qt's painter.
class SameRowsDelegate : public QAbstractItemDelegate
{
public:
    SameRowsDelegate() : m_font(Label::systemFont(17)), m_metrics(m_font) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QRectF row = option.rect;
        const qreal margin = 15;
        const qreal detailWidth = m_metrics.horizontalAdvance(m_detail);
        const qreal right = row.right() - 33;
        const QRectF detailRect(right - detailWidth, row.top(), detailWidth, row.height());
        const QRectF titleRect(row.left() + margin, row.top(), detailRect.left() - 10 - margin, row.height());
        painter->setFont(m_font);
        painter->setPen(Qt::black);
        painter->drawText(titleRect, Qt::AlignLeft | Qt::AlignVCenter,
                          m_metrics.elidedText(index.data().toString(), Qt::ElideRight, titleRect.width()));
        painter->setPen(QColor(142, 142, 147));
        painter->drawText(detailRect, Qt::AlignRight | Qt::AlignVCenter, m_detail);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const qreal edge = row.right() - margin;
        const qreal cy = row.center().y();
        painter->setPen(QPen(QColor(199, 199, 204), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        painter->drawPolyline(
            QPolygonF{QPointF(edge - 7, cy - 6.5), QPointF(edge - 1, cy), QPointF(edge - 7, cy + 6.5)});
        painter->restore();
        painter->fillRect(QRectF(row.left() + margin, row.bottom() - 1, row.width() - margin, 1),
                          QColor(200, 199, 204));
    }

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return QSize(int(kScreen.width()), kRowHeight);
    }

private:
    const QString m_detail = QStringLiteral("三年级");
    QFont m_font;
    QFontMetricsF m_metrics;
};

struct Figures
{
    double showMSecs = 0;
    double scrollMSecs = 0;
    int steps = 0;
    int mostLiveCells = 0;
};

Figures measureTable()
{
    Figures figures;
    Rows rows;
    QElapsedTimer timer;
    timer.start();
    View window(QRectF(QPointF(0, 0), kScreen));
    auto *table = new TableView(QRectF(QPointF(0, 0), kScreen), TableView::Style::Plain);
    window.addSubview(table);
    table->setDataSource(&rows);
    // The table loads its rows when it is first laid out, as the list's view reads its model once.
    showAndExpose(window);
    table->layoutIfNeeded();
    window.repaint();
    figures.showMSecs = double(timer.nsecsElapsed()) / 1e6;

    // The live cells are counted outside the timed steps: the lists count nothing.
    qint64 scrollNSecs = 0;
    const qreal bottom = table->maximumContentOffset().y();
    for (qreal y = 0;; y = std::min(y + kScreen.height(), bottom)) {
        timer.restart();
        table->setContentOffset(QPointF(0, y));
        table->layoutIfNeeded();
        window.repaint();
        scrollNSecs += timer.nsecsElapsed();
        figures.mostLiveCells =
            std::max(figures.mostLiveCells, int(table->findChildren<TableViewCell *>().size()));
        ++figures.steps;
        if (y >= bottom)
            break;
    }
    figures.scrollMSecs = double(scrollNSecs) / 1e6;
    table->setDataSource(nullptr);
    return figures;
}

// A Qt list drawn edge to edge as the table is: no frame, and no scroll bars taking width from the rows.
void drawEdgeToEdge(QAbstractItemView &list)
{
    list.setFrameShape(QFrame::NoFrame);
    list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

// Scrolls a Qt list from top to bottom a screen at a time, painting at each step.
void scrollQtList(QAbstractItemView &list, Figures &figures)
{
    QElapsedTimer timer;
    timer.start();
    QScrollBar *bar = list.verticalScrollBar();
    for (int y = 0;; y = std::min(y + int(kScreen.height()), bar->maximum())) {
        bar->setValue(y);
        list.viewport()->repaint();
        ++figures.steps;
        if (y >= bar->maximum())
            break;
    }
    figures.scrollMSecs = double(timer.nsecsElapsed()) / 1e6;
}

Figures measureListWidget()
{
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    QListWidget list;
    list.resize(kScreen.toSize());
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setUniformItemSizes(true);
    drawEdgeToEdge(list);
    const QFont font = Label::systemFont(17);
    for (int row = 0; row < kRows; ++row) {
        auto *item = new QListWidgetItem(rowText(row), &list);
        item->setSizeHint(QSize(int(kScreen.width()), kRowHeight));
        item->setFont(font);
    }
    showAndExpose(list);
    list.repaint();
    figures.showMSecs = double(timer.nsecsElapsed()) / 1e6;
    scrollQtList(list, figures);
    return figures;
}

// Shows a list whose model makes rows when asked, then scrolls it; with `delegate`, drawn by it.
Figures measureLazyList(QAbstractItemDelegate *delegate)
{
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    LazyRows rows;
    QListView list;
    list.resize(kScreen.toSize());
    list.setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list.setUniformItemSizes(true);
    drawEdgeToEdge(list);
    if (delegate)
        list.setItemDelegate(delegate);
    list.setModel(&rows);
    showAndExpose(list);
    list.repaint();
    figures.showMSecs = double(timer.nsecsElapsed()) / 1e6;
    scrollQtList(list, figures);
    return figures;
}

Figures measureListView()
{
    return measureLazyList(nullptr);
}

Figures measureSameRows()
{
    SameRowsDelegate delegate;
    return measureLazyList(&delegate);
}

const char *const kSides[] = {"table", "list-widget", "list-view", "same-rows"};
enum Side { kTable, kListWidget, kListView, kSameRows, kSideCount };

// One process's part: a round untimed, then one timed, its figures on one line.
int runSide(int argc, char **argv, const QByteArray &side)
{
    Figures (*measure)() = nullptr;
    if (side == kSides[kTable])
        measure = measureTable;
    else if (side == kSides[kListWidget])
        measure = measureListWidget;
    else if (side == kSides[kListView])
        measure = measureListView;
    else if (side == kSides[kSameRows])
        measure = measureSameRows;
    if (!measure) {
        std::fprintf(stderr, "table view bench: no side %s\n", side.constData());
        return 2;
    }
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    // A program of Qt's own has none of the substitutes the app's labels add as it starts.
    if (measure != measureTable)
        for (const QString &family : QFont::substitutions())
            QFont::removeSubstitutions(family);
    measure();
    const Figures figures = measure();
    std::printf("%.3f %.3f %d %d\n", figures.showMSecs, figures.scrollMSecs, figures.steps,
                figures.mostLiveCells);
    return 0;
}

// Starts this program for one side and reads its figures.
std::optional<Figures> runProcess(const QString &side)
{
    QStringList arguments{QStringLiteral("--side"), side};
    if (bench::smoke())
        arguments << QStringLiteral("--smoke");
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return std::nullopt;
    const QList<QByteArray> fields = process.readAllStandardOutput().trimmed().split(' ');
    if (fields.size() != 4)
        return std::nullopt;
    return Figures{fields[0].toDouble(), fields[1].toDouble(), fields[2].toInt(), fields[3].toInt()};
}

// "median (lowest–highest)" of the rounds' figures, so that one line shows how far they spread.
std::string withSpread(const std::vector<double> &values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    char text[64];
    std::snprintf(text, sizeof text, "%.2f (%.2f-%.2f)", median(values), *low, *high);
    return text;
}

struct Series
{
    std::vector<double> shows;
    std::vector<double> scrolls;
    int steps = 0;
    int mostLiveCells = 0;

    void add(const Figures &figures)
    {
        shows.push_back(figures.showMSecs);
        scrolls.push_back(figures.scrollMSecs);
        steps = figures.steps;
        mostLiveCells = std::max(mostLiveCells, figures.mostLiveCells);
    }
};

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    for (int i = 1; i + 1 < argc; ++i)
        if (QByteArray(argv[i]) == "--side")
            return runSide(argc, argv, QByteArray(argv[i + 1]));

    QCoreApplication app(argc, argv);
    int rounds = kDefaultRounds;
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i)
        if (args[i] == QLatin1String("--rounds"))
            rounds = qMax(1, args[i + 1].toInt());

    Series series[kSideCount];
    for (int round = 0; round < rounds; ++round) {
        for (int side = 0; side < kSideCount; ++side) {
            const std::optional<Figures> figures = runProcess(QString::fromLatin1(kSides[side]));
            if (!figures) {
                std::fprintf(stderr, "table view bench: the %s process failed\n", kSides[side]);
                return 1;
            }
            series[side].add(*figures);
        }
    }

    const Series &table = series[kTable];
    const Series &widget = series[kListWidget];
    const Series &view = series[kListView];
    const Series &same = series[kSameRows];
    const int screenful = int(std::ceil(kScreen.height() / kRowHeight)) + 1;
    std::printf("medians of %d rounds (lowest-highest), each side in a process of its own, in turn\n",
                rounds);
    std::printf("TableView, %d rows in %gx%g: show %s ms, scroll %s ms over %d steps\n", kRows,
                kScreen.width(), kScreen.height(), withSpread(table.shows).c_str(),
                withSpread(table.scrolls).c_str(), table.steps);
    std::printf("QListView drawing the table's rows (title cut to fit, detail, chevron, separator): show %s "
                "ms, scroll %s ms over %d steps\n",
                withSpread(same.shows).c_str(), withSpread(same.scrolls).c_str(), same.steps);
    std::printf("QListWidget (every item made up front): show %s ms, scroll %s ms over %d steps\n",
                withSpread(widget.shows).c_str(), withSpread(widget.scrolls).c_str(), widget.steps);
    std::printf("QListView (a model that makes rows when asked): show %s ms, scroll %s ms over %d steps\n",
                withSpread(view.shows).c_str(), withSpread(view.scrolls).c_str(), view.steps);
    // Each round's own ratios, taken in turn: how far the figure moves between rounds.
    std::vector<double> showRatios;
    std::vector<double> scrollRatios;
    for (std::size_t round = 0; round < table.shows.size(); ++round) {
        showRatios.push_back(table.shows[round] / same.shows[round]);
        scrollRatios.push_back(table.scrolls[round] / same.scrolls[round]);
    }
    std::printf("TableView / list drawing the same rows, round by round: show %s, scroll %s\n",
                withSpread(showRatios).c_str(), withSpread(scrollRatios).c_str());
    const double plainShow = std::min(median(widget.shows), median(view.shows));
    const double plainScroll = std::min(median(widget.scrolls), median(view.scrolls));
    std::printf("beside the quicker plain Qt list, for comparison (no goal): show %.2f, scroll %.2f\n",
                median(table.shows) / plainShow, median(table.scrolls) / plainScroll);
    std::printf("live cells at most: %d (a screen holds %d rows)\n", table.mostLiveCells, screenful);
    bench::printGoal("show time, TableView / list drawing the same rows",
                     median(table.shows) / median(same.shows), {1.1});
    bench::printGoal("scroll time, TableView / list drawing the same rows",
                     median(table.scrolls) / median(same.scrolls), {1.1});
    return bench::exitCode(table.mostLiveCells <= screenful + 1 ? 0 : 1);
}
