#pragma once

#include "platform/foundation/Scheduler.h"
#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {

// Recognises a press held still (within allowableMovement) for minimumPressDuration: Began then, Changed
// as the finger moves afterwards, Ended on release. The wait runs on the app's scheduler, so tests drive
// it with the manual clock.
class LongPressGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT

public:
    explicit LongPressGestureRecognizer(QObject *parent = nullptr);
    ~LongPressGestureRecognizer() override;

    template <typename F> void addTarget(QObject *owner, F &&action)
    {
        addTargetAs<LongPressGestureRecognizer>(owner, std::forward<F>(action));
    }

    double minimumPressDuration() const { return m_minimumDuration; }
    void setMinimumPressDuration(double seconds) { m_minimumDuration = qMax(0.0, seconds); }
    qreal allowableMovement() const { return m_allowableMovement; }
    void setAllowableMovement(qreal points) { m_allowableMovement = qMax<qreal>(0, points); }

protected:
    bool isContinuous() const override { return true; }
    void began(const QPointF &point, qint64 time) override;
    void moved(const QPointF &point, qint64 time) override;
    void ended(const QPointF &point, qint64 time) override;
    void stopPending() override;

private:
    double m_minimumDuration = 0.5;
    qreal m_allowableMovement = 10;
    QPointF m_start;
    Scheduler::TaskId m_wait = 0;
};

} // namespace platform::ui
