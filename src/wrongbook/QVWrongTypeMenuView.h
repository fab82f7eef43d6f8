#pragma once

#include <QList>
#include <QStringList>

#include "platform/ui/View.h"

class QVWrongMenuButton;
class QVWrongTypeMenuViewDelegate;

// The white filter bar under the wrong-question book's navigation bar: equal buttons across the screen
// width (tags 1000 + index), some with an arrow, a hairline after each and along the bottom. A press
// only tells the delegate; titles, selection and arrows change when the owner asks.
class QVWrongTypeMenuView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr int kButtonTagBase = 1000;
    static constexpr qreal kArrowSpace = 5;

    QVWrongTypeMenuView(const QRectF &frame, const QStringList &titles, const QList<int> &arrowIndexes = {},
                        QWidget *parent = nullptr);

    QVWrongTypeMenuViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVWrongTypeMenuViewDelegate *delegate) { m_delegate = delegate; }
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    void setIsSelectedAtIndex(int index);
    void setIsNotSelectedAtIndex(int index);
    void setIsNotSelectedButIndex(int index);
    bool isSelectedAtIndex(int index) const;
    void setIsArrowUp(bool isArrowUp, int atIndex);
    void setAsArrowDown();
    void setTitle(const QString &title, int atIndex);

    QVWrongMenuButton *buttonAtIndex(int index) const;
    int buttonCount() const { return int(m_buttons.size()); }
    void menuButtonPressed(QVWrongMenuButton *button);

private:
    QVWrongTypeMenuViewDelegate *m_delegate = nullptr;
    QList<QVWrongMenuButton *> m_buttons;
    int m_selectedIndex = -1;
};
