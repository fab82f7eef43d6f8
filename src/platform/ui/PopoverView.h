#pragma once

#include <QPointF>
#include <QPointer>

#include "platform/ui/View.h"

namespace platform::ui {

// A small dark bubble that points at a spot of a view and holds one content view (a label, say).
// It lies over the whole host view on a clear layer: a touch anywhere closes it, and showing another
// pop-over in the same host closes the one before.
//
//     auto *label = new Label;
//     label->setText(text);
//     PopoverView::showAtPoint(point, graphView, label);
class PopoverView : public View
{
    Q_OBJECT

public:
    static constexpr qreal kArrowHeight = 6;
    static constexpr qreal kPadding = 4;
    static constexpr qreal kCornerRadius = 5;

    // Shows `content` in a bubble whose arrow tip is `point` (in `host`'s coordinates), kept inside the
    // host's bounds. The pop-over owns the content; the host owns the pop-over.
    static PopoverView *showAtPoint(const QPointF &point, View *host, QWidget *content);
    // Shows `content` in a bubble that points at `target` (a spot or a small box in `host`'s coordinates)
    // and stays inside `area` (the host's bounds when empty): above the target with the arrow at the
    // middle of its top edge, or below it, the arrow at the middle of its bottom edge, when the area has
    // no room above. The bubble moves sideways as far as the area asks; its arrow stays at the target.
    static PopoverView *showAtTarget(const QRectF &target, View *host, QWidget *content,
                                     const QRectF &area = QRectF());

    PopoverView(const QRectF &target, View *host, QWidget *content, const QRectF &area = QRectF());
    ~PopoverView() override;

    // The bubble's frame in the host's coordinates (the arrow hangs below it, or stands above it).
    QRectF bubbleFrame() const { return m_bubble; }
    // The arrow's tip.
    QPointF arrowPoint() const { return m_point; }
    // Whether the bubble lies below its target, its arrow pointing up.
    bool pointsUp() const { return m_pointsUp; }
    QWidget *contentView() const { return m_content; }
    void dismiss();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QPointF m_point;
    QRectF m_bubble;
    bool m_pointsUp = false;
    QPointer<QWidget> m_content;
};

} // namespace platform::ui
