#pragma once

#include <QVariantMap>

#include "core/resources/QVDownloadProgressDelegate.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Label;
}

class QVDownloadButton;
class QVDownloadCellDelegate;
class QVProgressView;

// One row of a cloud disk: the file's name, a line with its date, teacher and size, and the download
// button, whose state is the row's transfer state (0 not downloaded, 1 downloading, 2 paused, 3
// downloaded). While a download runs, a progress bar stands in place of the line. The row is the
// progress receiver of its file's download.
class QVDownloadCell : public platform::ui::TableViewCell, public QVDownloadProgressDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVDownloadCell";
    static constexpr qreal kRowHeight = 60;

    explicit QVDownloadCell(qreal width, QWidget *parent = nullptr);
    ~QVDownloadCell() override;

    void setViewWithInfo(const QVariantMap &record, int row);
    // x at least 1: done (state 3); x equal to 0: not downloaded (state 0); otherwise the bar with x
    // (state 1).
    void setProgressValue(double value, bool animation = true);
    void setProgress(double progress) override;
    // A failed download shows the failure (below).
    void downloadStopped(double progress) override;
    // The file's last download failed: "下载失败" in red in place of the description, and "继续" to try
    // again. Any later progress brings the description back.
    void showDownloadFailed();

    void rightButtonPressed();

    QVDownloadCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVDownloadCellDelegate *delegate) { m_delegate = delegate; }
    int row() const { return m_row; }
    QVariantMap record() const { return m_record; }

    platform::ui::Label *nameLabel() const { return m_nameLabel; }
    platform::ui::Label *descLabel() const { return m_descLabel; }
    QVProgressView *progressView() const { return m_progressView; }
    QVDownloadButton *rightButton() const { return m_rightButton; }
    unsigned buttonState() const;
    void setButtonState(unsigned state);

private:
    platform::ui::Label *m_nameLabel = nullptr;
    platform::ui::Label *m_descLabel = nullptr;
    QVProgressView *m_progressView = nullptr;
    QVDownloadButton *m_rightButton = nullptr;
    QVDownloadCellDelegate *m_delegate = nullptr;
    QVariantMap m_record;
    int m_row = 0;
};
