#pragma once

#include <memory>

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "core/region/QVRegionMenuRoute.h"
#include "region/QVTopMenuControl.h"
#include "widgets/QVHomeSecondParentViewController.h"

class QVMenuDataTool;
namespace platform::ui {
class View;
}

// A module with sub-items: the module's title over a row of pills, one per sub-item the server lists,
// and under them the selected sub-item's page, embedded. The first sub-item's page shows at once;
// every tap on a pill, the selected one too, builds its page anew. With no sub-items (or no answer)
// only the title shows.
class QVHomePublicViewController : public ZRMyViewController, public QVTopMenuControlDelegate
{
    Q_OBJECT
    Q_PROPERTY(QVariantMap dic READ dic WRITE setDic)

public:
    static constexpr qreal kTopMenuTop = 64;

    explicit QVHomePublicViewController(QObject *parent = nullptr);
    ~QVHomePublicViewController() override;

    QVariantMap dic() const { return m_dic; }
    void setDic(const QVariantMap &dic) { m_dic = dic; }
    QVariantList menuInfos() const { return m_menuInfos; }
    platform::ui::View *contentView() const { return m_contentView; }
    QVHomeSecondParentViewController *currentView() const { return m_currentView; }
    QVTopMenuControl *topMenu() const { return m_topMenu; }
    QVMenuDataTool *menuTool();
    // How many sub-item answers arrived.
    int menuAnswers() const { return m_menuAnswers; }

    // A new page of the routing or embedding tables, with its settings; none for an unknown class.
    static QVHomeSecondParentViewController *makePage(const QVRegionMenuRoute::Page &page);

    void loadView() override;
    void viewDidLoad() override;

    void requestCurMenuData();
    void setTopMenuView();
    void topMenuControlClickedAtIndex(QVTopMenuControl *control, qint64 index) override;

private:
    QVariantMap m_dic;
    QVariantList m_menuInfos;
    platform::ui::View *m_contentView = nullptr;
    QPointer<QVHomeSecondParentViewController> m_currentView;
    QPointer<QVTopMenuControl> m_topMenu;
    std::unique_ptr<QVMenuDataTool> m_menuTool;
    int m_menuAnswers = 0;
};
