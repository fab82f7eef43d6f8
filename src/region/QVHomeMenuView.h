#pragma once

#include <QList>
#include <QVariantList>

#include "platform/ui/ScrollView.h"

class QVHomeMenuViewDelegate;

namespace platform::ui {
class Button;
class Label;
} // namespace platform::ui

// The strip of the bureau's modules under the focus pictures: one button per menu entry with its icon
// (from the bureau's file area, "menu_default" until it loads) and its name. Widths follow
// QVHomeMenuLayout: up to four share the screen, from five on each takes a fifth and the strip scrolls.
// Built once for one menu; a new menu needs a new view.
class QVHomeMenuView : public platform::ui::ScrollView
{
    Q_OBJECT

public:
    static constexpr const char *kDefaultIcon = "menu_default";

    QVHomeMenuView(const QRectF &frame, const QVariantList &menus, QWidget *parent = nullptr);
    ~QVHomeMenuView() override;

    QVariantList menuArray() const { return m_menuArray; }
    QVHomeMenuViewDelegate *menuDelegate() const { return m_menuDelegate; }
    void setMenuDelegate(QVHomeMenuViewDelegate *delegate) { m_menuDelegate = delegate; }

    QList<platform::ui::Button *> menuButtons() const { return m_buttons; }
    platform::ui::Label *nameLabel(int index) const { return m_labels.value(index); }
    // "<education root>file/<icon>?time=<updateTime>".
    static QString iconUrl(const QVariantMap &entry);

    // Every button's action: reports the entry at the button's tag.
    void mainMenuButtonPressed(platform::ui::Button *button);

private:
    QVariantList m_menuArray;
    QVHomeMenuViewDelegate *m_menuDelegate = nullptr;
    QList<platform::ui::Button *> m_buttons;
    QList<platform::ui::Label *> m_labels;
};
