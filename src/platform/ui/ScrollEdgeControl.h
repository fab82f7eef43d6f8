#pragma once

#include <functional>

#include <QColor>
#include <QPointer>
#include <QString>

#include "platform/ui/View.h"

class QPainter;
class QTimer;

namespace platform::ui {

class ScrollView;

// What the pull-to-refresh header and the load-more footer share: a strip at an edge of a scroll view's
// content, kept out of its subviews, that lets touches through, turns a spinner while loading and shows
// an icon and a title side by side in its middle.
class ScrollEdgeControl : public View
{
    Q_OBJECT

public:
    static constexpr qreal kHeight = 60;

    void setTextColor(const QColor &color);

    // A circle of fading spokes, as phone spinners draw; `phase` (0-11) turns it.
    static void paintSpinner(QPainter &painter, const QPointF &center, qreal radius, int phase,
                             const QColor &color);

protected:
    explicit ScrollEdgeControl(ScrollView *scrollView);

    ScrollView *scrollView() const { return m_scrollView; }
    // The spinner turns only while animations run; with them off it stands still.
    void setSpinning(bool spinning);
    int spinPhase() const { return m_phase; }
    static QColor iconColor() { return rgb(142, 142, 147); }
    // Centres the icon slot and `title` together; `paintIcon` draws the icon around the slot's centre.
    using IconPainter = std::function<void(const QPointF &center, qreal radius)>;
    void paintIconAndTitle(QPainter &painter, const QString &title, const IconPainter &paintIcon) const;

private:
    QPointer<ScrollView> m_scrollView;
    QColor m_textColor;
    QTimer *m_spinTimer = nullptr;
    int m_phase = 0;
};

} // namespace platform::ui
