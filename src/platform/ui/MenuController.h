#pragma once

#include <functional>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>

class QWidget;

namespace platform::ui {

class Button;
class View;

// The shared edit menu: a dark rounded bar of custom items pointing at a rectangle of a view, above
// it when there is room in the window and below it otherwise. One menu shows at a time. A tap on an
// item hides the menu, then runs the item's action; a press anywhere else in the window hides it.
class MenuController : public QObject
{
    Q_OBJECT

public:
    struct MenuItem
    {
        QString title;
        std::function<void()> action;
    };

    static constexpr qreal kItemHeight = 36;
    static constexpr qreal kItemPadding = 12;
    static constexpr qreal kArrowGap = 6;

    static MenuController &sharedMenuController();

    QList<MenuItem> menuItems() const { return m_items; }
    void setMenuItems(const QList<MenuItem> &items);
    // The rectangle, in `view`'s points, the menu points at.
    void setTargetRect(const QRectF &rect, QWidget *view);
    // Shows (nothing without items or target) or hides the menu. Animation plays no part on the desktop.
    void setMenuVisible(bool visible, bool animated = true);
    bool isMenuVisible() const { return m_menuView != nullptr; }
    // The bar while it shows, in the target's window, and its item buttons in order.
    View *menuView() const { return m_menuView; }
    QList<Button *> itemButtons() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit MenuController(QObject *parent);
    void show();
    void hide();

    QList<MenuItem> m_items;
    QRectF m_targetRect;
    QPointer<QWidget> m_targetView;
    QPointer<View> m_menuView;
};

} // namespace platform::ui
