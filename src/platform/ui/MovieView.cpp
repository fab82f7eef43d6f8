/*
 * Paints the latest movie picture and keeps the view's turn in two forms: the quarter turns asked
 * for, from 0 to 3, and the degrees now shown. setTransformRotation() changes the first at once
 * and moves the second there, directly or in animation steps, through applyTurn(), which rotates
 * the graphics proxy.
 */
#include "platform/ui/MovieView.h"

#include <cmath>

#include <QGraphicsProxyWidget>
#include <QPainter>
#include <QTransform>

#include "platform/ui/Animation.h"

namespace platform::ui {

MovieView::MovieView(QWidget *parent) : MovieView(QRectF(), parent) {}

MovieView::MovieView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(Qt::black);
}

MovieView::~MovieView() = default;

void MovieView::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

QRectF MovieView::pictureRect() const
{
    if (m_picture.isNull() || bounds().isEmpty())
        return QRectF();
    QSizeF size = QSizeF(m_picture.size());
    // A 1920x1080 picture in a 320x480 view becomes 320x180, centred at y = 150.
    size.scale(bounds().size(), Qt::KeepAspectRatio);
    QRectF area(QPointF(), size);
    area.moveCenter(QRectF(QPointF(), bounds().size()).center());
    return area;
}

qreal MovieView::transformRotation() const
{
    return m_quarterTurns * M_PI / 2;
}

void MovieView::setTransformRotation(qreal radians)
{
    // Whole circles drop out and negative turns wrap: -90 degrees gives -1, stored as 3.
    const int turns = int(std::lround(radians / (M_PI / 2))) % 4;
    m_quarterTurns = turns < 0 ? turns + 4 : turns;
    // Starts from the angle on screen, which may lie between quarter turns.
    const qreal from = m_shownDegrees;
    const qreal to = m_quarterTurns * 90.0;
    if (auto context = Animation::currentContext(); context && isVisible() && from != to) {
        Animation::run(this, context,
                       [this, from, to](qreal t) { applyTurn(t >= 1.0 ? to : from + (to - from) * t); });
        return;
    }
    applyTurn(to);
}

QRectF MovieView::frameOnScreen() const
{
    const QRectF area = frame();
    // The last call applies first: centre to origin, turn, move back. A 320x480 frame at the
    // origin covers (-80, 80) to (400, 400) after one turn.
    QTransform turn;
    turn.translate(area.center().x(), area.center().y());
    turn.rotate(m_quarterTurns * 90.0);
    turn.translate(-area.center().x(), -area.center().y());
    return turn.mapRect(area);
}

void MovieView::applyTurn(qreal degrees)
{
    // Kept even without a proxy, so resizeEvent() can apply it again.
    m_shownDegrees = degrees;
    if (QGraphicsProxyWidget *proxy = graphicsProxyWidget()) {
        proxy->setTransformOriginPoint(QRectF(QPointF(), bounds().size()).center());
        proxy->setRotation(degrees);
    }
}

void MovieView::paintEvent(QPaintEvent *event)
{
    View::paintEvent(event);
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(pictureRect(), m_picture);
}

void MovieView::resizeEvent(QResizeEvent *event)
{
    View::resizeEvent(event);
    // The turn is about the centre, which moved with the size.
    applyTurn(m_shownDegrees);
}

} // namespace platform::ui
