#pragma once

#include <QList>
#include <QVariantList>

#include "platform/ui/PendingImageLoad.h"
#include "platform/ui/ScrollView.h"

class QVSchoolMenuViewDelegate;

namespace platform::ui {
class Button;
class Label;
} // namespace platform::ui

// The school menu under the school's pictures: one row of large buttons, one per entry, each with the
// entry's caption, a one-line description and its icon (the first button shows the school's logo).
// Three buttons fill the screen's width; more scroll sideways (QVSchoolMenuLayout). Built once for one
// menu; a new menu needs a new view.
class QVSchoolMenuView : public platform::ui::ScrollView
{
    Q_OBJECT

public:
    static constexpr const char *kDefaultDescription = "菜单设置里的说明";
    static constexpr const char *kDefaultIcon = "menu_default";

    QVSchoolMenuView(const QRectF &frame, const QVariantList &menus, QWidget *parent = nullptr);
    ~QVSchoolMenuView() override;

    QVariantList menuData() const { return m_menuData; }
    QVSchoolMenuViewDelegate *menuDelegate() const { return m_menuDelegate; }
    void setMenuDelegate(QVSchoolMenuViewDelegate *delegate) { m_menuDelegate = delegate; }

    // The buttons in entry order, with their caption and description labels.
    QList<platform::ui::Button *> menuButtons() const { return m_buttons; }
    platform::ui::Label *captionLabel(int index) const;
    platform::ui::Label *descriptionLabel(int index) const;

    // Every button's action: reports the entry at the button's tag.
    void schoolMenuButtonPressed(platform::ui::Button *button);

private:
    QVariantList m_menuData;
    QVSchoolMenuViewDelegate *m_menuDelegate = nullptr;
    QList<platform::ui::Button *> m_buttons;
    QList<platform::ui::Label *> m_captions;
    QList<platform::ui::Label *> m_descriptions;
    // The first button's own icon, after which its school logo loads.
    platform::ui::PendingImageLoad m_firstIconLoad;
};
