#pragma once

#include <QColor>
#include <QList>

#include "platform/ui/View.h"

// The lines of a grid of equal cells, laid over the labels of one table row: one line per divider,
// each one device pixel wide on whole pixels, whatever fraction the columns come to. Labels that draw
// their own borders draw each inner divider twice, at fractional widths in two grey pixels.
// Rows stacked in a list share their edges: a row draws the edges it is asked for, and the row below
// it leaves out its top.
class QVGridLinesView : public platform::ui::View
{
    Q_OBJECT

public:
    enum Edge { NoEdge = 0, TopEdge = 1, BottomEdge = 2, LeftEdge = 4, RightEdge = 8, AllEdges = 15 };

    QVGridLinesView(const QRectF &frame, int columns, int rows, const QColor &colour, int edges,
                    QWidget *parent = nullptr);

    // Where the grid's lines lie, in points, each the start of its device pixel: the dividers and the
    // edges asked for.
    QList<qreal> verticalLines() const;
    QList<qreal> horizontalLines() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<qreal> lines(qreal length, int parts, bool first, bool last) const;

    int m_columns;
    int m_rows;
    QColor m_colour;
    int m_edges;
};
