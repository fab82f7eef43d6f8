#pragma once

#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// The favourites of one kind ("news", "weibo" or "notice", set as `favoriteType` before the screen
// loads), titled by the kind. The list shows only the server's answer (the cache decides only whether
// the loading indicator shows); an empty list says so. Rows open the item's page and cannot be deleted.
class QVFavoriteListViewController : public ZRMyViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(QString favoriteType READ favoriteType WRITE setFavoriteType)

public:
    static constexpr qreal kRowHeight = 50;

    explicit QVFavoriteListViewController(QObject *parent = nullptr);
    ~QVFavoriteListViewController() override;

    QString favoriteType() const { return m_favoriteType; }
    void setFavoriteType(const QString &type) { m_favoriteType = type; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList favorites() const { return m_favorites; }

    void requestFavoritesDataInfo();

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    QString m_favoriteType;
    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_favorites;
};
