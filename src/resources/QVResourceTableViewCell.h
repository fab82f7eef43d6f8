#pragma once

#include <QVariantMap>

#include "core/resources/QVDownloadProgressDelegate.h"
#include "core/resources/QVResourceTool.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class BandwidthMeasure;
}
namespace platform::ui {
class Button;
class ImageView;
class Label;
} // namespace platform::ui

class QVDownloadButton;
class QVProgressView;
class ResourceDownloadCellDelegate;

// One row of a resource list: the type icon, the name (behind a pinned mark when pinned), push time
// and size, source, the download count, and the download controls, which follow a progress value
// (0 not downloaded, -1 paused, 1 or more downloaded, anything else downloading). While its item's
// download runs, the row is that download's progress receiver.
class QVResourceTableViewCell : public platform::ui::TableViewCell, public QVDownloadProgressDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVResourceTableViewCell";
    static constexpr qreal kRowHeight = 90;
    static constexpr const char *kCopiedText = "复制链接成功";

    explicit QVResourceTableViewCell(qreal width, QWidget *parent = nullptr);
    ~QVResourceTableViewCell() override;

    // Fills the row with `item` at `index` of a list of kind `type`; `isLocal` (the downloaded files)
    // hides the download count.
    void setViewValueWith(const QVariantMap &item, int index, int type, bool isLocal);
    void setProgressValue(double value, bool animation = true);
    // Puts the row in `state` with the bar at `fraction` (when paused, a negative fraction keeps the bar
    // where it was; a failed row shows no bar).
    void setTransferState(QVResourceTool::RowState state, double fraction, bool animation = false);
    // The download's progress callback: the bar, the speed and remaining time from the bandwidth
    // measure and the temporary file, and the listener told when the fraction reaches 1.
    void setProgress(double fraction) override;
    // The download failed: the row says "下载失败" where its time and size stand, with the buttons to try
    // again and to remove the part.
    void downloadStopped(double progress) override;
    static QString calculateFileSizeWithDada(double bytes);

    void deleteCurrentDownButtonPressed();
    void videoDownloadButtonPressed();
    void copyUrlButtonClick();

    ResourceDownloadCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(ResourceDownloadCellDelegate *delegate) { m_delegate = delegate; }
    // The measure the speed reads; the app's shared one unless a test gives its own.
    void setBandwidthMeasure(const platform::BandwidthMeasure *measure) { m_bandwidth = measure; }

    int currentIndex() const { return m_currentIndex; }
    int type() const { return m_type; }
    QVariantMap infoDic() const { return m_infoDic; }

    platform::ui::ImageView *imgView() const { return m_imgView; }
    platform::ui::Label *titleLab() const { return m_titleLab; }
    platform::ui::Label *timeLab() const { return m_timeLab; }
    platform::ui::Label *failedLab() const { return m_failedLab; }
    platform::ui::Label *authorLab() const { return m_authorLab; }
    platform::ui::ImageView *topView() const { return m_topView; }
    platform::ui::ImageView *checkView() const { return m_checkView; }
    platform::ui::Button *videoDownBtn() const { return m_videoDownBtn; }
    platform::ui::Button *copyLinkButton() const { return m_copyLinkButton; }
    QVProgressView *progressView() const { return m_progressView; }
    QVDownloadButton *downToolButton() const { return m_downToolButton; }
    platform::ui::Button *deleteDownButton() const { return m_deleteDownButton; }
    // The icon's image name: "source_<content type>", "defaultImageRect100" for a type without one.
    QString iconName() const { return m_iconName; }

private:
    platform::ui::ImageView *m_imgView = nullptr;
    platform::ui::Label *m_titleLab = nullptr;
    platform::ui::Label *m_timeLab = nullptr;
    platform::ui::Label *m_failedLab = nullptr;
    platform::ui::Label *m_authorLab = nullptr;
    platform::ui::ImageView *m_topView = nullptr;
    platform::ui::ImageView *m_checkView = nullptr;
    platform::ui::Button *m_videoDownBtn = nullptr;
    platform::ui::Button *m_copyLinkButton = nullptr;
    QVProgressView *m_progressView = nullptr;
    QVDownloadButton *m_downToolButton = nullptr;
    platform::ui::Button *m_deleteDownButton = nullptr;
    ResourceDownloadCellDelegate *m_delegate = nullptr;
    const platform::BandwidthMeasure *m_bandwidth = nullptr;
    int m_currentIndex = 0;
    int m_type = 0;
    QVariantMap m_infoDic;
    QString m_iconName;
};
