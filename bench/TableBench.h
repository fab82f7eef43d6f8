#pragma once

#include <algorithm>
#include <vector>

#include <QElapsedTimer>
#include <QString>
#include <QWidget>

#include "BenchSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"

// What the list benches share: one pass over a table, and the bare rows they are measured against.
namespace bench {

struct TableScroll
{
    std::vector<double> frameMSecs; // one a screen
    int mostLiveCells = 0;          // the most row widgets alive at once
};

// Scrolls `table` from top to bottom a screen at a time, laying it out and painting `window` at each
// step, and times each step.
inline TableScroll scrollThrough(platform::ui::TableView *table, QWidget &window)
{
    TableScroll scroll;
    const qreal bottom = table->maximumContentOffset().y();
    for (qreal y = 0;; y = std::min(y + table->height(), bottom)) {
        QElapsedTimer timer;
        timer.start();
        table->setContentOffset(QPointF(0, y));
        table->layoutIfNeeded();
        window.repaint();
        scroll.frameMSecs.push_back(double(timer.nsecsElapsed()) / 1e6);
        scroll.mostLiveCells =
            std::max(scroll.mostLiveCells, int(table->findChildren<platform::ui::TableViewCell *>().size()));
        if (y >= bottom)
            break;
    }
    return scroll;
}

// The reference: `rows` rows of one line of text in the default cell, numbered through `format`.
class PlainRows : public platform::ui::TableViewDataSource
{
public:
    explicit PlainRows(int rows = 0, QString format = QStringLiteral("第%1行"))
        : rows(rows), m_format(std::move(format))
    {
    }

    int rows;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *, int) override { return rows; }
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *table,
                                   const platform::ui::IndexPath &indexPath) override
    {
        using platform::ui::TableViewCell;
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("row"));
        cell->textLabel()->setText(m_format.arg(indexPath.row()));
        return cell;
    }

private:
    QString m_format;
};

// The reference screen: a window of `screen` with a bare table of plain rows of `rowHeight` below a
// 64-point bar, `bottomInset` short of the bottom, shown and exposed.
class PlainTableWindow
{
public:
    PlainTableWindow(QSizeF screen, qreal rowHeight, PlainRows plainRows, qreal bottomInset = 0)
        : rows(std::move(plainRows)), window(screen),
          table(new platform::ui::TableView(QRectF(0, 64, screen.width(), screen.height() - 64 - bottomInset),
                                            platform::ui::TableView::Style::Plain))
    {
        table->setRowHeight(rowHeight);
        window.addSubview(table);
        window.makeKeyAndVisible();
        table->setDataSource(&rows);
        showAndExpose(window);
    }
    ~PlainTableWindow() { table->setDataSource(nullptr); }

    // Reloads, lays out and paints the rows there are.
    void paintRows()
    {
        table->reloadData();
        table->layoutIfNeeded();
        window.repaint();
    }

    // Grows the rows `page` at a time up to `total`, timing each page from reload to paint.
    std::vector<double> growByPages(int page, int total)
    {
        std::vector<double> pages;
        while (rows.rows < total) {
            QElapsedTimer timer;
            timer.start();
            rows.rows += page;
            paintRows();
            pages.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        return pages;
    }

    PlainRows rows;
    platform::ui::Window window;
    platform::ui::TableView *table;
};

} // namespace bench
