#pragma once

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "DrawerViewDelegate.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {
class Button;
class ImageView;
} // namespace platform::ui

class QVDrawerView;
class ResourceMenuDelagete;

// The filter bar under the navigation bar. The underline menu switches a category at once; the drawer
// menu (kind 1) opens a drawer per button, passes its choices on, keeps the remembered selection
// (filter kind as text to index) and shows the chosen entry's name as the button's title ("全部" gives
// the button's own title back; a file type leaves it alone). Buttons are a quarter of the screen wide at
// least, so more than four scroll sideways.
class QVResourceMenu : public platform::ui::ScrollView, public DrawerViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kButtonTag = 1000;
    static constexpr double kUnderlineSeconds = 0.25;

    // An underline menu over item dictionaries ("name").
    QVResourceMenu(const QRectF &frame, const QVariantList &titleArray, QWidget *parent = nullptr);
    // A menu of `menuType` (1: drawer menu) over drawer-menu items {name, type, data}.
    QVResourceMenu(const QRectF &frame, int menuType, const QVariantList &dataSource,
                   QWidget *parent = nullptr);
    ~QVResourceMenu() override;

    ResourceMenuDelagete *delegate() const { return m_delegate; }
    void setDelegate(ResourceMenuDelagete *delegate) { m_delegate = delegate; }
    QVariantMap selectedInfo() const { return m_selectedInfo; }
    bool isDrawerMenu() const { return m_menuType == 1; }
    qreal buttonWidth() const { return m_buttonWidth; }
    platform::ui::Button *buttonAt(int position) const;
    platform::ui::Button *selectedBtn() const { return m_selectedBtn; }
    platform::ui::View *lineView() const { return m_lineView; }
    platform::ui::ImageView *tipView() const { return m_tipView; }
    QVDrawerView *openDrawer() const;

    // A button of the menu was touched.
    void menuButtonPressed(int position);

    void resourceTypeDramerDidClickedWithType(int filterKind, int index, const QVariantMap &entry) override;
    void resourceTypeDramerViewDismiss() override;

private:
    void initializeMenuView();
    void setButtonImage(platform::ui::Button *button);
    void setMenuViewTitle(const QString &title, int position);

    int m_menuType = 0;
    QVariantList m_dataSource;
    QVariantMap m_selectedInfo;
    qreal m_buttonWidth = 0;
    QPointer<platform::ui::Button> m_selectedBtn;
    platform::ui::View *m_lineView = nullptr;
    platform::ui::ImageView *m_tipView = nullptr;
    QPointer<QVDrawerView> m_openDrawer;
    ResourceMenuDelagete *m_delegate = nullptr;
};
