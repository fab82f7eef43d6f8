#pragma once

#include "region/QVMyFavoritesCellDelegate.h"
#include "region/QVRegionListPage.h"

// The bureau's examination news grouped by kind (QVExamNewsTool): one row per run of one kind with its
// first three titles; "更多" opens the whole kind, a title the news web page. An empty answer shows
// "暂无动态".
class QVExaminationNewsViewController : public QVRegionListPage, public QVMyFavoritesCellDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kEmptyText = "暂无动态";

    explicit QVExaminationNewsViewController(QObject *parent = nullptr);
    ~QVExaminationNewsViewController() override;

    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void favoriteCellClickedWithData(QVMyFavoritesCell *cell, const QVariantMap &data) override;
    void favoriteCellClickMoreWithDataType(QVMyFavoritesCell *cell, const QString &dataType) override;

protected:
    QVListRequest::Request listRequest() const override;
    qreal rowHeight() const override;
    void showList(const QVariantList &list, bool cached) override;
};
