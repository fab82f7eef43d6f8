// 10,000 chat rows of every kind (own and received, a time row every tenth) in a phone-sized window,
// offscreen, scrolled from top to bottom a screen at a time with layout and painting forced at each
// step, beside a plain table of as many one-line rows scrolled the same way in the same run. Prints the
// times, the most live cells (which must stay at what a screen shows, plus one set aside per reuse
// identifier) and, last, the ratios of the chat table to the plain one.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "app/QVAppWiring.h"
#include "chatViews/IMChatRowLayout.h"
#include "chatViews/IMChatTimeCell.h"
#include "chatViews/IMChatViewCell.h"
#include "platform/services/ImMessage.h"
#include "platform/ui/Animation.h"
#include "platform/ui/TableView.h"

using namespace platform::ui;
using platform::ImMessage;
using platform::ImMessageBody;

using bench::median;

namespace {

const int kRows = bench::pick<int>(10000, 100);
const int kRounds = bench::pick(3, 1);
constexpr int kIdentifiers = 11; // five kinds on two sides, and the time row
const QSizeF kScreen(375, 667);

// Kind and side both come from the row number: neighbouring rows share a kind and differ in side,
// so ten rows in succession run through five kinds on two sides. Row 27, for instance, gives 27 /
// 2 = 13 and 13 % 5 = 3, so type 4, received, and 27 / 20 = 1 makes it a group chat message.
MessageModel modelForRow(int row)
{
    MessageModel model;
    model.type = 1 + (row / 2) % 5;
    model.isSender = row % 2 == 0;
    model.messageType = (row / 20) % 2 == 0 ? ImMessage::Chat : ImMessage::GroupChat;
    model.nickName = QStringLiteral("陈志强");
    model.message.deliveryState = row % 3 == 0 ? ImMessage::Delivering : ImMessage::Delivered;
    model.message.messageId = QString::number(row);
    switch (model.type) {
    case ImMessageBody::Text:
        model.content =
            QStringLiteral("第%1条消息：明天上午九点开家长会，议程见 http://qindra.cn/n/%1").arg(row);
        break;
    case ImMessageBody::Image:
    case ImMessageBody::Video:
        // The stated size alternates between landscape and portrait while the bitmap stays 120 by
        // 120, so the row's shape can't be read off the image itself.
        model.size = row % 4 == 0 ? QSizeF(400, 300) : QSizeF(300, 400);
        model.image = QImage(120, 120, QImage::Format_RGB32);
        model.image.fill(QColor(120, 190, 235));
        model.thumbnailImage = model.image;
        break;
    case ImMessageBody::Location:
        model.address = QStringLiteral("青川市文化路%1号").arg(row);
        break;
    default:
        model.time = 1 + row % 60;
        break;
    }
    return model;
}

class ChatRows : public TableViewDataSource, public TableViewDelegate
{
public:
    ChatRows()
    {
        // All models are built here, before any table exists, so that making them is not part of
        // the timed scroll.
        for (int row = 0; row < kRows; ++row)
            m_models.append(modelForRow(row));
    }
    static bool isTimeRow(int row) { return row % 10 == 0; }

    int tableViewNumberOfRowsInSection(TableView *, int) override { return kRows; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        if (isTimeRow(indexPath.row())) {
            // The cast is unchecked: it relies on this identifier being used for time cells alone.
            // A null result means there was nothing to reuse, and a cell is made.
            auto *cell = static_cast<IMChatTimeCell *>(
                table->dequeueReusableCellWithIdentifier(QLatin1String(IMChatTimeCell::kReuseIdentifier)));
            if (!cell)
                cell = new IMChatTimeCell;
            cell->placeTimeLabel(QStringLiteral("昨天 下午 3:05"), table->width());
            return cell;
        }
        const MessageModel &model = m_models.at(indexPath.row());
        const QString identifier = IMChatViewCell::cellIdentifierForMessageModel(model);
        auto *cell = static_cast<IMChatViewCell *>(table->dequeueReusableCellWithIdentifier(identifier));
        if (!cell)
            cell = new IMChatViewCell(model, identifier);
        // Runs for reused cells as well as new ones; without it a reused cell would keep the
        // message of the row it showed before.
        cell->setMessageModel(model);
        return cell;
    }
    // Must split the rows by isTimeRow just as the cell method does, or a row would get the height
    // of the other sort of cell.
    std::optional<qreal> tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &indexPath) override
    {
        if (isTimeRow(indexPath.row()))
            return IMChatRowLayout::kTimeRowHeight;
        return IMChatViewCell::tableViewHeightForRowWithObject(m_models.at(indexPath.row()));
    }

private:
    QList<MessageModel> m_models;
};

class PlainRows : public TableViewDataSource
{
public:
    int tableViewNumberOfRowsInSection(TableView *, int) override { return kRows; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("row"));
        cell->textLabel()->setText(QStringLiteral("第%1条通知：本周五下午召开家长会").arg(indexPath.row()));
        return cell;
    }
};

struct Figures
{
    // The median over the rounds, whereas the two maxima below are taken over every step of every
    // round, and the step count is that of the last round.
    double scrollMSecs = 0;
    int steps = 0;
    int mostLiveCells = 0;
    int mostVisibleRows = 0;
};

Figures measure(TableViewDataSource &source, TableViewDelegate *delegate)
{
    std::vector<double> scrolls;
    Figures figures;
    for (int round = 0; round < kRounds; ++round) {
        // Window and table are new in each round, so no round starts with cells left from the one
        // before.
        View window(QRectF(QPointF(0, 0), kScreen));
        auto *table = new TableView(QRectF(QPointF(0, 0), kScreen), TableView::Style::Plain);
        window.addSubview(table);
        table->setDataSource(&source);
        if (delegate)
            table->setDelegate(delegate);
        window.show();
        // Exposure arrives through the event loop, and windowHandle() can still be null at first.
        // The wait ends after 100 passes even if the window was never exposed.
        for (int i = 0; i < 100 && !(window.windowHandle() && window.windowHandle()->isExposed()); ++i)
            QCoreApplication::processEvents();
        // The first fill and paint happen before the timer starts, so the figure covers the
        // scrolling pass only.
        table->reloadData();
        table->layoutIfNeeded();
        window.repaint();

        QElapsedTimer timer;
        timer.start();
        const qreal bottom = table->maximumContentOffset().y();
        int steps = 0;
        // The offset is clamped to the bottom and the exit test comes after the drawing, so the
        // last screen is always drawn. With a bottom of 1500 the offsets are 0, 667, 1334 and
        // 1500, four steps; content that fits the window takes one step.
        for (qreal y = 0;; y = std::min(y + kScreen.height(), bottom)) {
            table->setContentOffset(QPointF(0, y));
            table->layoutIfNeeded();
            window.repaint();
            // findChildren searches the whole tree below the table, so it counts cells that are
            // not in view too, as long as they remain there. This counting falls inside the timed
            // part for both tables alike.
            figures.mostLiveCells =
                std::max(figures.mostLiveCells, int(table->findChildren<TableViewCell *>().size()));
            figures.mostVisibleRows =
                std::max(figures.mostVisibleRows, int(table->indexPathsForVisibleRows().size()));
            ++steps;
            if (y >= bottom)
                break;
        }
        scrolls.push_back(double(timer.nsecsElapsed()) / 1e6);
        figures.steps = steps;
        // The pass reached the last row.
        int lastVisible = -1;
        // Takes the largest row, so the order of the list doesn't matter; with no visible rows it
        // stays -1 and the check below fails.
        for (const IndexPath &indexPath : table->indexPathsForVisibleRows())
            lastVisible = std::max(lastVisible, indexPath.row());
        bench::check(table->numberOfRowsInSection(0) == kRows && lastVisible == kRows - 1,
                     "the table has %d rows and ends its pass at row %d", table->numberOfRowsInSection(0),
                     lastVisible);
    }
    figures.scrollMSecs = median(scrolls);
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    QVAppWiring::install();

    ChatRows chat;
    // The same object serves as data source and delegate; the plain table gets no delegate, which
    // leaves its row heights to the table.
    const Figures chatFigures = measure(chat, &chat);
    PlainRows plain;
    const Figures plainFigures = measure(plain, nullptr);
    std::printf("chat rows, %d in %gx%g: scroll %.2f ms over %d steps\n", kRows, kScreen.width(),
                kScreen.height(), chatFigures.scrollMSecs, chatFigures.steps);
    std::printf("plain rows, %d: scroll %.2f ms over %d steps\n", kRows, plainFigures.scrollMSecs,
                plainFigures.steps);
    std::printf("live chat cells at most: %d (at most %d rows in view)\n", chatFigures.mostLiveCells,
                chatFigures.mostVisibleRows);
    std::printf("scroll time ratio (chat rows / plain rows): %.2f\n",
                chatFigures.scrollMSecs / plainFigures.scrollMSecs);
    // Checked after the printing, so the figures appear even when the bound is broken. With 12
    // rows in view at most, up to 12 + 11 = 23 live cells pass. The bound doesn't grow with kRows,
    // so a table that kept a cell for every row would exceed it at 10,000 rows.
    bench::check(chatFigures.mostLiveCells <= chatFigures.mostVisibleRows + kIdentifiers,
                 "%d live chat cells for %d rows in view", chatFigures.mostLiveCells,
                 chatFigures.mostVisibleRows);
    return bench::exitCode();
}
