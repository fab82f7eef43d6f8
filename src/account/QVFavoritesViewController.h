#pragma once

#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// "我的收藏": every favourite of the signed-in user, shown from the cache first and then as the server
// answers. A row opens the item's page (which reloads this list when it changes the item); a swipe
// removes the favourite after a confirmation, and the row goes only when the reloaded list leaves it
// out.
class QVFavoritesViewController : public ZRMyViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    explicit QVFavoritesViewController(QObject *parent = nullptr);
    ~QVFavoritesViewController() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList favorites() const { return m_favorites; }

    void requestMyFavoritesDataInfo();
    // Opens the page of `data`; the cell plays no part.
    void favoriteCellClickedWithData(platform::ui::TableViewCell *cell, const QVariantMap &data);
    void sureDeleteFavoriteData(const QVariantMap &data);

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView *tableView,
                                        const platform::ui::IndexPath &indexPath) override;
    void tableViewCommitEditingStyle(platform::ui::TableView *tableView,
                                     platform::ui::TableViewCell::EditingStyle style,
                                     const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_favorites;
};
