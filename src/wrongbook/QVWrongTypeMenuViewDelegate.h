#pragma once

class QVWrongTypeMenuView;

// Told which button of the wrong-question filter bar was pressed.
class QVWrongTypeMenuViewDelegate
{
public:
    virtual ~QVWrongTypeMenuViewDelegate() = default;
    virtual void wrongTypeMenuView(QVWrongTypeMenuView *menuView, int didCilckedAtIndex) = 0;

protected:
    QVWrongTypeMenuViewDelegate() = default;
    QVWrongTypeMenuViewDelegate(const QVWrongTypeMenuViewDelegate &) = default;
    QVWrongTypeMenuViewDelegate &operator=(const QVWrongTypeMenuViewDelegate &) = default;
};
