#pragma once

#include <QImage>

#include "platform/ui/View.h"

class QGraphicsProxyWidget;

namespace platform::ui {

// The view of a movie player: the movie's current picture, fitted whole and centred on black, under
// its subviews (the player's control overlay). It can be turned by quarter turns about its centre, as
// a phone view's transform turns it: the view and everything in it are drawn turned. A turn needs a
// host that draws the view through a graphics proxy (MoviePlayerViewController hosts it so); elsewhere
// the turn is kept but not drawn.
//
// The frame is the view's frame before the turn (its bounds' size, placed about its centre); the view
// covers frameOnScreen().
class MovieView : public View
{
    Q_OBJECT

public:
    explicit MovieView(QWidget *parent = nullptr);
    explicit MovieView(const QRectF &frame, QWidget *parent = nullptr);
    ~MovieView() override;

    QImage picture() const { return m_picture; }
    void setPicture(const QImage &picture);
    // Where the picture is drawn, in the view's own points (before the turn).
    QRectF pictureRect() const;

    // The turn in radians, rounded to a whole number of quarter turns; inside an animation block the
    // picture turns over the block's duration.
    qreal transformRotation() const;
    void setTransformRotation(qreal radians);
    int quarterTurns() const { return m_quarterTurns; }
    // The area the turned view covers in its host.
    QRectF frameOnScreen() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void applyTurn(qreal degrees);

    QImage m_picture;
    int m_quarterTurns = 0;
    qreal m_shownDegrees = 0;
};

} // namespace platform::ui
