/*
 * Turns a list of titles and one selected index into a painted row and answers which part of the
 * row a point falls in. Painting and hit testing both divide the bounds by the number of titles,
 * so what is drawn and what is tapped agree. A finished touch goes from endTracking() through
 * segmentAtPoint() to setSelectedSegmentIndex(), and the actions are sent last. The setters only
 * store a value and ask for a repaint.
 */
#include "platform/ui/SegmentedControl.h"

#include <QPainter>
#include <QPainterPath>

#include "platform/ui/Appearance.h"
#include "platform/ui/Label.h"

namespace platform::ui {

namespace {
constexpr qreal kSegmentCornerRadius = 4;
constexpr qreal kSegmentTitleSize = 13;
} // namespace

SegmentedControl::SegmentedControl(const QStringList &items, QWidget *parent)
    : SegmentedControl(items, QRectF(), parent)
{
}

SegmentedControl::SegmentedControl(const QStringList &items, const QRectF &frame, QWidget *parent)
    : Control(frame, parent), m_titles(items), m_font(Label::systemFont(kSegmentTitleSize))
{
}

SegmentedControl::~SegmentedControl() = default;

void SegmentedControl::setTitleForSegmentAtIndex(const QString &title, int segment)
{
    if (segment < 0 || segment >= m_titles.size())
        return;
    m_titles[segment] = title;
    update();
}

void SegmentedControl::setSelectedSegmentIndex(int segment)
{
    m_selected = segment >= 0 && segment < m_titles.size() ? segment : kNoSegment;
    update();
}

QColor SegmentedControl::tintColor() const
{
    // The theme is asked on each call rather than copied, so setting an invalid colour goes back
    // to the theme's tint.
    return m_tintColor.isValid() ? m_tintColor : Appearance::tintColor();
}

void SegmentedControl::setTintColor(const QColor &color)
{
    m_tintColor = color;
    update();
}

void SegmentedControl::setTitleFont(const QFont &font)
{
    m_font = font;
    update();
}

QRectF SegmentedControl::segmentFrame(int segment) const
{
    // This check also keeps the division below from seeing an empty title list, as no index passes
    // it then.
    if (segment < 0 || segment >= m_titles.size())
        return QRectF();
    const qreal width = bounds().width() / m_titles.size();
    return QRectF(width * segment, 0, width, bounds().height());
}

int SegmentedControl::segmentAtPoint(const QPointF &point) const
{
    if (m_titles.isEmpty() || !QRectF(QPointF(0, 0), bounds().size()).contains(point))
        return kNoSegment;
    // With three segments in 300 points, x = 250 gives 2.5 and so segment 2. The right edge counts
    // as inside, and x = 300 gives 3, which the clamp brings back to 2.
    const int segment = int(point.x() / (bounds().width() / m_titles.size()));
    return qBound(0, segment, int(m_titles.size()) - 1);
}

void SegmentedControl::endTracking(const QPointF &point, bool inside)
{
    if (!inside)
        return;
    const int segment = segmentAtPoint(point);
    if (segment == kNoSegment || segment == m_selected)
        return;
    // The selection changes before the actions go out, so a target that reads
    // selectedSegmentIndex() gets the new one.
    setSelectedSegmentIndex(segment);
    sendActions(ValueChanged);
}

void SegmentedControl::paintEvent(QPaintEvent *event)
{
    Control::paintEvent(event);
    if (m_titles.isEmpty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tint = isEnabled() ? tintColor() : tintColor().lighter(150);
    // The half-point inset keeps the one-point outline, which is centred on its path, within the
    // bounds.
    const QRectF outline = QRectF(QPointF(0, 0), bounds().size()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(outline, kSegmentCornerRadius, kSegmentCornerRadius);
    painter.fillPath(shape, Qt::white);
    if (m_selected != kNoSegment) {
        painter.save();
        // Clipping gives the fill of the first or last segment the outline's round corners;
        // restore() lifts the clip before the outline is stroked.
        painter.setClipPath(shape);
        QColor fill = tint;
        if (isHighlighted())
            fill = fill.darker(110);
        painter.fillRect(segmentFrame(m_selected), fill);
        painter.restore();
    }
    painter.setPen(QPen(tint, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    // Starts at 1 because a divider stands at the left edge of each segment but the first.
    for (int segment = 1; segment < m_titles.size(); ++segment) {
        const qreal x = segmentFrame(segment).left();
        painter.drawLine(QPointF(x, outline.top()), QPointF(x, outline.bottom()));
    }
    painter.setFont(m_font);
    for (int segment = 0; segment < m_titles.size(); ++segment) {
        painter.setPen(segment == m_selected ? QColor(Qt::white) : tint);
        const QRectF box = segmentFrame(segment).adjusted(4, 0, -4, 0);
        const QString title =
            painter.fontMetrics().elidedText(m_titles.at(segment), Qt::ElideRight, int(box.width()));
        painter.drawText(box, Qt::AlignCenter, title);
    }
}

} // namespace platform::ui
