/*
 * Builds a bar of buttons in the target's window each time the menu is shown and discards it on
 * hiding. show() starts with hide(), so there is never more than one bar, and m_menuView alone
 * tells whether the menu is visible. The application-wide event filter is installed with the bar
 * and removed with it.
 */
#include "platform/ui/MenuController.h"

#include <algorithm>
#include <cmath>

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform::ui {

namespace {
const QColor kMenuBackground(34, 34, 34, 235);
constexpr qreal kMenuMargin = 8;
constexpr qreal kMenuFontSize = 14;
} // namespace

MenuController::MenuController(QObject *parent) : QObject(parent) {}

MenuController &MenuController::sharedMenuController()
{
    static QPointer<MenuController> shared;
    // The application object owns the controller and deletes it at its own end; the QPointer then
    // turns null instead of dangling.
    if (!shared)
        shared = new MenuController(QCoreApplication::instance());
    return *shared;
}

void MenuController::setMenuItems(const QList<MenuItem> &items)
{
    m_items = items;
    // A visible bar is rebuilt from the new items; an empty list just takes it away.
    if (isMenuVisible())
        show();
}

void MenuController::setTargetRect(const QRectF &rect, QWidget *view)
{
    m_targetRect = rect;
    m_targetView = view;
}

QList<Button *> MenuController::itemButtons() const
{
    if (!m_menuView)
        return {};
    return m_menuView->findChildren<Button *>(QString(), Qt::FindDirectChildrenOnly);
}

void MenuController::setMenuVisible(bool visible, bool)
{
    if (visible)
        show();
    else
        hide();
}

void MenuController::show()
{
    hide();
    if (m_items.isEmpty() || !m_targetView)
        return;
    QWidget *window = m_targetView->window();

    QFont font;
    font.setPointSizeF(kMenuFontSize);
    const QFontMetricsF metrics(font);
    QList<qreal> widths;
    qreal total = 0;
    for (const MenuItem &item : m_items) {
        // A title 27.3 wide is rounded up to 28 and gets 12 on each side, 52 in all.
        widths << std::ceil(metrics.horizontalAdvance(item.title)) + 2 * kItemPadding;
        total += widths.last();
    }

    const QPoint topLeft = m_targetView->mapTo(window, m_targetRect.topLeft().toPoint());
    const QRectF target(topLeft, m_targetRect.size());
    qreal x = target.center().x() - total / 2;
    // The inner max keeps the bounds in order when the bar is wider than the window; it then
    // starts at the left margin.
    x = std::clamp(x, kMenuMargin, std::max(kMenuMargin, window->width() - total - kMenuMargin));
    // A target whose top is at 40 would put the bar at 40 - 36 - 6 = -2, above the margin, so it
    // goes below the target instead.
    qreal y = target.top() - kItemHeight - kArrowGap;
    if (y < kMenuMargin)
        y = target.bottom() + kArrowGap;

    auto *bar = new View(QRectF(x, y, total, kItemHeight), window);
    bar->setBackgroundColor(kMenuBackground);
    bar->setCornerRadius(6);
    bar->setClipsToBounds(true);
    qreal left = 0;
    for (int i = 0; i < m_items.size(); ++i) {
        auto *button = new Button(QRectF(left, 0, widths[i], kItemHeight), bar);
        button->setTitle(m_items[i].title);
        button->setTitleColor(Qt::white);
        button->titleLabel()->setFont(font);
        // Copied into the closure, so the action survives even if m_items is replaced before the
        // tap.
        const std::function<void()> action = m_items[i].action;
        button->addTarget(
            this,
            [this, action] {
                // Hidden first, so an action that opens the menu again does not have its new bar
                // closed afterwards.
                hide();
                if (action)
                    action();
            },
            Control::TouchUpInside);
        left += widths[i];
        if (i + 1 < m_items.size()) {
            auto *line = new View(QRectF(left - 0.5, 8, 1, kItemHeight - 16), bar);
            line->setBackgroundColor(QColor(255, 255, 255, 90));
        }
    }
    bar->show();
    bar->raise();
    m_menuView = bar;
    QCoreApplication::instance()->installEventFilter(this);
}

void MenuController::hide()
{
    QCoreApplication::instance()->removeEventFilter(this);
    if (m_menuView) {
        m_menuView->hide();
        // Deletion has to wait for the event loop, because hide() also runs inside the tap handler
        // of one of the bar's own buttons.
        m_menuView->deleteLater();
    }
    // The old bar may still exist for a moment, so the pointer is cleared by hand to make
    // isMenuVisible() false at once.
    m_menuView = nullptr;
}

bool MenuController::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && m_menuView) {
        auto *widget = qobject_cast<QWidget *>(watched);
        const bool insideMenu = widget && (widget == m_menuView || m_menuView->isAncestorOf(widget));
        if (!insideMenu)
            hide();
    }
    // The press is not consumed here, so it still reaches the widget it was meant for.
    return QObject::eventFilter(watched, event);
}

} // namespace platform::ui
