#pragma once

class QVWrongTypeDropMenuView;

// Told the row chosen in the wrong-question drop-down, or that it was closed by a touch outside.
class QVWrongTypeDropMenuViewDelegate
{
public:
    virtual ~QVWrongTypeDropMenuViewDelegate() = default;
    virtual void wrongTypeDropMenuView(QVWrongTypeDropMenuView *dropMenuView, int didClickedAtIndex) = 0;
    virtual void wrongTypeDropMenuViewDismiss(QVWrongTypeDropMenuView *dropMenuView) = 0;

protected:
    QVWrongTypeDropMenuViewDelegate() = default;
    QVWrongTypeDropMenuViewDelegate(const QVWrongTypeDropMenuViewDelegate &) = default;
    QVWrongTypeDropMenuViewDelegate &operator=(const QVWrongTypeDropMenuViewDelegate &) = default;
};
