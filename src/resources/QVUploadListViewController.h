#pragma once

#include <QVariantList>

#include "platform/ui/TableView.h"
#include "resources/UploadHndlerDelegare.h"
#include "widgets/ZRMyViewController.h"

// The screen "上传列表": the signed-in user's uploads from the three upload archives, newest first, each
// row with its state and its button; "批量" pauses all, starts all or clears every record, and a row can
// be deleted by swiping. It is the upload queue's outcome listener while it exists; when it leaves
// after an upload finished, it calls the opener's refresh block.
class QVUploadListViewController : public ZRMyViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public UploadHndlerDelegare
{
    Q_OBJECT

public:
    static constexpr const char *kTitle = "上传列表";
    static constexpr const char *kBatchTitle = "批量";

    explicit QVUploadListViewController(QObject *parent = nullptr);
    ~QVUploadListViewController() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList dataArr() const { return m_dataArr; }
    bool isRefresh() const { return m_isRefresh; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;

    // Reads the archives again, sorts the entries by date, newest first, and reloads the table.
    void getSourceDataAndRefresh();
    // "批量": the sheet of "全部中断", "全部开始" and "清空记录".
    void deleteButtonPressed();
    // What the sheet's rows do, by position.
    void batchActionChosen(int index);
    // What the delete alert's "确定" does for the row.
    void deleteEntryAtRow(int row);

    void uploadFailed() override;
    void uploadATaskFinished() override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView *tableView,
                                        const platform::ui::IndexPath &indexPath) override;
    void tableViewCommitEditingStyle(platform::ui::TableView *tableView,
                                     platform::ui::TableViewCell::EditingStyle style,
                                     const platform::ui::IndexPath &indexPath) override;

private:
    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_dataArr;
    bool m_isRefresh = false;
};
