#pragma once

#include <QMap>
#include <QPointer>
#include <QVariantList>

#include "core/resources/QVCloudFileDownloader.h"
#include "platform/ui/TableView.h"
#include "resources/QVDownloadCellDelegate.h"
#include "widgets/ZRMyViewController.h"

class QVDownloadHndler;

// One cloud disk, "学校云盘" (view type 0) or "班级云盘" (1): its files with their transfer state. A
// row's button downloads its file into the user's folder, pauses and resumes the download, or opens
// the downloaded copy in the system's viewer; a tap on a downloaded row offers to delete the copy.
// Leaving the screen pauses its running downloads; their parts stay and show as paused next time.
class QVCloudDiskViewController : public ZRMyViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate,
                                  public QVDownloadCellDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kNoDataText = "暂无数据";
    static constexpr const char *kDeleteMessage = "确定删除该资料？";

    explicit QVCloudDiskViewController(QObject *parent = nullptr);
    ~QVCloudDiskViewController() override;

    int viewType() const { return m_viewType; }
    void setViewType(int viewType) { m_viewType = viewType; }
    // The queue the downloads run on; the app's shared one unless set before the first download.
    void setDownloadEngine(QVDownloadHndler *engine) { m_engine = engine; }

    void viewDidLoad() override;
    void requestDownloadData();

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    const QVariantList &downloadData() const { return m_downloadData; }
    QVCloudFileDownloader *downloaderFor(const QString &nameFile) const
    {
        return m_downloaderManager.value(nameFile);
    }

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;
    void downCell(QVDownloadCell *cell) override;

private:
    void showFiles(const QVariantList &files, bool cached);
    QVCloudFileDownloader *downloaderForRecord(const QVariantMap &record, bool create);
    // The row of the file now, if the list still holds it.
    int rowOfNameFile(const QString &nameFile) const;
    void deleteCopyAtRow(int row);
    QVDownloadHndler &engine();

    int m_viewType = 0;
    QVariantList m_downloadData;
    platform::ui::TableView *m_myTableView = nullptr;
    QMap<QString, QPointer<QVCloudFileDownloader>> m_downloaderManager;
    QVDownloadHndler *m_engine = nullptr;
};
