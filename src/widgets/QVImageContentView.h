#pragma once

#include <functional>
#include <memory>

#include <QImage>
#include <QList>
#include <QPointer>

#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {
class ActionSheet;
class Button;
} // namespace platform::ui

class QVImageContentViewDelegate;

// The picture strip of a compose screen: a grid of 75-point cells in three columns, 10 points apart. The
// first cell is an add button while there is room; it offers the album or the camera. A tap on a picture
// asks whether to take it out. After every change the delegate hears the whole list.
//
// The list is shared: one handed in through setImages is held and edited in place, so the caller's list
// and the strip's are one.
class QVImageContentView : public platform::ui::ScrollView, public platform::ui::AlertViewDelegate
{
    Q_OBJECT

public:
    using ImageList = std::shared_ptr<QList<QImage>>;
    using SourceType = platform::ui::ImagePicker::SourceType;

    static constexpr int kDefaultMaxPhotoNumber = 9;
    static constexpr qreal kCellSize = 75;
    static constexpr qreal kCellStride = 85;
    static constexpr int kColumns = 3;
    // The source sheet and the removal question carry this tag; answers of others are ignored.
    static constexpr int kSheetTag = -1000;
    static constexpr int kAlertTag = -1000;
    // Pictures that are not kept as delivered are brought within this size and through JPEG at 0.5.
    static constexpr qreal kFittingSide = 800;
    static constexpr int kJpegQuality = 50;

    // How the strip reaches the app's permission checks and tips, and the device's picture sources.
    // Every hook has a default: the permission checks of QVsystemAuthTool, tips as plain alerts with an
    // empty title and one "确定", the platform's sources, and a picker run at once.
    struct Hooks
    {
        // True when the user refused the access; the check has already told the user where to allow it.
        std::function<bool()> systemPhotoLibraryNotAuth;
        std::function<bool()> systemCameraNotAuth;
        // A tip with an empty title, the text and one "确定", over the screen.
        std::function<void(platform::ui::ViewController *screen, const QString &info)> popAlertWithInfo;
        std::function<bool(SourceType source)> isSourceTypeAvailable;
        // Opens a picker the strip has set up: one picture, or several from the album.
        std::function<void(platform::ui::ImagePicker &picker, bool multiple)> presentImagePicker;
    };
    static Hooks defaultHooks();
    static const Hooks &hooks();
    // Hooks left empty keep their defaults.
    static void setHooks(const Hooks &hooks);

    explicit QVImageContentView(QWidget *parent = nullptr);
    explicit QVImageContentView(const QRectF &frame, QWidget *parent = nullptr);
    ~QVImageContentView() override;

    ImageList images() const { return m_images; }
    // Keeps the given list (a record that already has pictures) and lays the strip out again.
    void setImages(const ImageList &images);
    int maxPhotoNumber() const { return m_maxPhotoNumber; }
    void setMaxPhotoNumber(int maxPhotoNumber) { m_maxPhotoNumber = maxPhotoNumber; }
    bool cropFrameImage() const { return m_cropFrameImage; }
    void setCropFrameImage(bool crop) { m_cropFrameImage = crop; }
    bool isOriginalImage() const { return m_isOriginalImage; }
    void setIsOriginalImage(bool original) { m_isOriginalImage = original; }
    QVImageContentViewDelegate *changeDelegate() const { return m_changeDelegate; }
    void setChangeDelegate(QVImageContentViewDelegate *delegate) { m_changeDelegate = delegate; }
    platform::ui::ViewController *parentVC() const { return m_parentVC; }
    void setParentVC(platform::ui::ViewController *parentVC) { m_parentVC = parentVC; }
    // The last camera picker made.
    platform::ui::ImagePicker *ipc() const { return m_ipc.get(); }
    int deleteImageIndex() const { return m_deleteImageIndex; }

    // Whether every place is taken (a list longer than the maximum counts as full).
    bool isFull() const;
    // How many more pictures the album may add; never below 0.
    int remainingPhotoNumber() const;
    // Rebuilds the cells and the content size from the list, then tells the delegate.
    void layoutImages();

    // The answer of the source sheet: 0 album, 1 camera, 2 cancel.
    void actionSheet(platform::ui::ActionSheet *actionSheet, int clickedButtonAtIndex);
    // The answer of the removal question: 0 takes the picture out, 1 keeps it.
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int buttonIndex) override;
    // A picker for one picture (album with a maximum of 1, or camera) finished or was cancelled.
    void imagePickerController(platform::ui::ImagePicker *picker,
                               const platform::ui::ImagePicker::Result &didFinishPickingMediaWithInfo);
    void imagePickerControllerDidCancel(platform::ui::ImagePicker *picker);
    // The album picker for several pictures finished or was cancelled.
    void multiImagePicker(platform::ui::ImagePicker *picker,
                          const platform::ui::ImagePicker::Result &didFinishPickingPhotos);
    void multiImagePickerDidCancel(platform::ui::ImagePicker *picker);

private:
    void setUp();
    void addImageClicked();
    void imageClicked(platform::ui::Button *button);
    void openPhotoLibrary();
    void openCamera();
    std::unique_ptr<platform::ui::ImagePicker> makePicker(SourceType source, bool multiple);
    void pickerFailed(platform::ui::ImagePicker *picker, platform::ui::ImagePicker::Failure failure);
    void showTooManyPictures(int maximum);
    QWidget *hostView() const;
    void popAlertWithInfo(const QString &info);
    // A picked picture as it is stored: as delivered with isOriginalImage, else (when asked to) brought
    // within 800 x 800 and passed through JPEG at quality 0.5.
    QImage storedPicture(const QImage &picked, bool scale) const;
    void tellDelegate();

    ImageList m_images;
    int m_maxPhotoNumber = kDefaultMaxPhotoNumber;
    bool m_cropFrameImage = true;
    bool m_isOriginalImage = false;
    QVImageContentViewDelegate *m_changeDelegate = nullptr;
    QPointer<platform::ui::ViewController> m_parentVC;
    std::unique_ptr<platform::ui::ImagePicker> m_ipc;
    std::unique_ptr<platform::ui::ImagePicker> m_albumPicker;
    int m_deleteImageIndex = 0;
};
