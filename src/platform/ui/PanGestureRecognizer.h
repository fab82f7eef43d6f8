#pragma once

#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {

// Follows a drag: Began once the finger has moved more than 10 points, Changed with every move, Ended on
// release. The translation is measured from where the finger went down; the velocity (points per second)
// from the last moves.
class PanGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT

public:
    explicit PanGestureRecognizer(QObject *parent = nullptr);

    template <typename F> void addTarget(QObject *owner, F &&action)
    {
        addTargetAs<PanGestureRecognizer>(owner, std::forward<F>(action));
    }

    QPointF translation() const { return currentPoint() - m_start; }
    // Makes the current translation `translation` (often zero, to read increments).
    void setTranslation(const QPointF &translation) { m_start = currentPoint() - translation; }
    QPointF velocity() const { return m_velocity; }

    // Drags from `from` to `to` (in the view's points) in `steps` moves of 10 ms each.
    void sendPan(const QPointF &from, const QPointF &to, int steps = 5);

protected:
    bool isContinuous() const override { return true; }
    void began(const QPointF &point, qint64 time) override;
    void moved(const QPointF &point, qint64 time) override;
    void ended(const QPointF &point, qint64 time) override;

private:
    QPointF m_start;
    QPointF m_last;
    qint64 m_lastTime = 0;
    QPointF m_velocity;
};

} // namespace platform::ui
