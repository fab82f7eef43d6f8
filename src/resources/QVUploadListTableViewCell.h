#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"
#include "resources/UploadProgressDelegate.h"

namespace platform::ui {
class ImageView;
class Label;
} // namespace platform::ui

class QVDownloadButton;

// One row of the upload list: the file's icon, name and date, the state text and the button that
// pauses a running upload or starts an interrupted or failed one again. While its upload runs, the row
// is that upload's progress listener.
class QVUploadListTableViewCell : public platform::ui::TableViewCell, public UploadProgressDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVUploadListTableViewCell";
    static constexpr qreal kRowHeight = 60;
    // Row states, numbered as the transfer button's states.
    enum State : unsigned { Finishing = 0, Uploading = 1, Paused = 2, Finished = 3, Failed = 4 };

    explicit QVUploadListTableViewCell(qreal width, QWidget *parent = nullptr);
    ~QVUploadListTableViewCell() override;

    // Fills the row with an entry of the archives and works out its state.
    void setViewWithData(const QVariantMap &entry);
    void setProgress(float progress) override;
    void uploadBtnPressed();
    // Shows the current state.
    void setProgressView();

    QVariantMap dic() const { return m_dic; }
    double newValue() const { return m_newValue; }
    unsigned state() const;
    // The icon's image name: "source_<attachmentType>", "defaultImageRect100" for a type without one.
    QString iconName() const { return m_iconName; }

    platform::ui::ImageView *iconView() const { return m_imageView; }
    platform::ui::Label *name() const { return m_name; }
    platform::ui::Label *time() const { return m_time; }
    platform::ui::Label *progress() const { return m_progress; }
    QVDownloadButton *uploadButton() const { return m_uploadButton; }

private:
    platform::ui::ImageView *m_imageView = nullptr;
    platform::ui::Label *m_name = nullptr;
    platform::ui::Label *m_time = nullptr;
    platform::ui::Label *m_progress = nullptr;
    QVDownloadButton *m_uploadButton = nullptr;
    QVariantMap m_dic;
    double m_newValue = 0;
    QString m_iconName;
};
