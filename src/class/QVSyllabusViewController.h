#pragma once

#include <functional>
#include <memory>

#include <QList>
#include <QUrl>
#include <QVariantList>

#include "platform/ui/ImagePicker.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;

namespace platform::ui {
class Button;
class ImageView;
class SegmentedControl;
} // namespace platform::ui

// "课程表": the current class's timetable as the picture of the first record the server lists, and on
// the second segment the current pupil's chosen electives (course, teacher, time, score). A tap on the
// picture opens it in the photo browser; with no record it does nothing. A teacher replaces the
// picture with "添加" (camera or album): the upload runs on a client of its own, so that neither a
// segment switch nor another load cancels it, and "添加" does nothing while it runs; only an upload the
// server accepts shows "上传成功" and reloads the timetable 0.1 s later, anything else shows why it
// failed. "选课" opens the elective choice, whose saved choice reloads the segment shown.
class QVSyllabusViewController : public ZRMyViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    using SourceType = platform::ui::ImagePicker::SourceType;
    // How the page reaches the device's picture sources; tests replace them.
    struct PickerHooks
    {
        std::function<bool(SourceType source)> isSourceTypeAvailable;
        // Runs a picker the page has set up (its handlers run before this returns).
        std::function<void(platform::ui::ImagePicker &picker)> presentImagePicker;
    };
    // Hooks left empty keep their defaults.
    static void setPickerHooks(const PickerHooks &hooks);

    static constexpr qreal kSegmentHeight = 30;
    static constexpr qreal kChooseButtonHeight = 40;

    explicit QVSyllabusViewController(QObject *parent = nullptr);
    ~QVSyllabusViewController() override;

    void viewDidLoad() override;

    void segmentedControlPressed(platform::ui::SegmentedControl *control);
    void refreshCurrentDataWithSelectIndex(int index);
    void requestSyllabusViewInfo();
    void layoutViewCurrentSyllabusData(const QVariant &answer);
    void requestSelectedSyllabusViewInfo();
    void dealChoosedData(const QVariant &answer);
    void imageButtonPressed();
    void courseAddButtonPressed();
    void startUploadCourseImageWithImage(const QImage &image);
    void courseChooseButtonPressed();

    platform::ui::SegmentedControl *segmentedControl() const { return m_segmentedControl; }
    platform::ui::ImageView *syllabusImageView() const { return m_syllabusImageView; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::Button *courseChooseButton() const { return m_courseChooseButton; }
    // None for everybody but a teacher.
    platform::ui::Button *courseAddButton() const { return m_courseAddButton; }
    const QVariantList &syllabusData() const { return m_syllabusData; }
    const QVariantList &selectedCourseData() const { return m_selectedCourseData; }
    const QList<QUrl> &photos() const { return m_photos; }
    bool isUploading() const { return m_uploading; }

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    QWidget *tableViewViewForHeaderInSection(platform::ui::TableView *tableView, int section) override;

private:
    void pickFrom(SourceType source);
    void uploadFinished(const QString &failure);

    platform::ui::SegmentedControl *m_segmentedControl = nullptr;
    platform::ui::ImageView *m_syllabusImageView = nullptr;
    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::Button *m_courseChooseButton = nullptr;
    platform::ui::Button *m_courseAddButton = nullptr;
    QVariantList m_syllabusData;
    QVariantList m_selectedCourseData;
    QList<QUrl> m_photos;
    // Its own client: the page's loads never cancel it.
    std::unique_ptr<HSHttpClient> m_uploadClient;
    bool m_uploading = false;
};
