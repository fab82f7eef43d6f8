#pragma once

#include <QFlags>

#include "platform/ui/GestureRecognizer.h"

namespace platform::ui {

// Recognises a stroke of at least 50 points, mostly along one axis, in one of the allowed directions.
class SwipeGestureRecognizer : public GestureRecognizer
{
    Q_OBJECT

public:
    enum DirectionFlag { Right = 1 << 0, Left = 1 << 1, Up = 1 << 2, Down = 1 << 3 };
    Q_DECLARE_FLAGS(Direction, DirectionFlag)

    explicit SwipeGestureRecognizer(QObject *parent = nullptr);

    template <typename F> void addTarget(QObject *owner, F &&action)
    {
        addTargetAs<SwipeGestureRecognizer>(owner, std::forward<F>(action));
    }

    Direction direction() const { return m_direction; }
    void setDirection(Direction direction) { m_direction = direction; }

    // Swipes from `from` to `to` (in the view's points).
    void sendSwipe(const QPointF &from, const QPointF &to);

protected:
    void began(const QPointF &point, qint64 time) override;
    void moved(const QPointF &point, qint64 time) override;
    void ended(const QPointF &point, qint64 time) override;

private:
    Direction m_direction = Right;
    QPointF m_start;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SwipeGestureRecognizer::Direction)

} // namespace platform::ui
