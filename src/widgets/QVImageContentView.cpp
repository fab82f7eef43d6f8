/*
 * Runs a picture strip whose cells are rebuilt from one shared list after each change. A tap on
 * the add cell leads through the source sheet to a picker, whose result is converted by
 * storedPicture(), appended to the list and laid out. A tap on a picture stores its index and asks
 * a question, and the answer removes that entry. Both paths end in layoutImages(), which also
 * tells the delegate. Sheets and pickers answer later, so their callbacks hold the strip through a
 * QPointer and do nothing once it is gone.
 */
#include "widgets/QVImageContentView.h"

#include <QBuffer>
#include <QPainter>

#include "core/QVsystemAuthTool.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "widgets/QVImageContentViewDelegate.h"
#include "widgets/QVLook.h"

using platform::ui::ActionSheet;
using platform::ui::AlertView;
using platform::ui::Button;
using platform::ui::Image;
using platform::ui::ImagePicker;
using platform::ui::ViewController;
using platform::ui::Window;

namespace {

// Pictures picked several at a time are fitted to a phone's screen in its pixels, twice its points:
// this screen's drawing scale may be lower (a desktop), and a picture sent from there stays as sharp.
constexpr qreal kPickedPicturePixelsPerPoint = 2;

// Scales a picture down to fit `target` (points) with its proportions kept; one that fits stays as it is.
// The result is opaque.
QImage sizeToFitRectSize(const QImage &image, const QSizeF &target)
{
    const QSizeF size = Image::pointSize(image);
    if (image.isNull() || (size.width() <= target.width() && size.height() <= target.height()))
        return image;
    // The larger ratio decides, so both sides end up within the target: 1600 x 1200 into 800 x 800
    // gives ratios 2 and 1.5, and the result is 800 x 600.
    const float rw = float(size.width() / target.width());
    const float rh = float(size.height() / target.height());
    const QSizeF scaled =
        rw > rh ? QSizeF(target.width(), size.height() / rw) : QSizeF(size.width() / rh, target.height());
    // A very flat picture could round to a side of 0, which makes a null image: 8000 x 4 scales to
    // 800 x 0.4, and the minimum makes it 800 x 1.
    QImage result(qMax(1, qRound(scaled.width())), qMax(1, qRound(scaled.height())), QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, and transparent parts of the picture need something
    // behind them; they come out white.
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(result.size())), image);
    painter.end();
    return result;
}

// Encodes and decodes again, so the strip holds what an upload will carry. A picture that cannot be
// encoded is kept as it is rather than lost.
QImage throughJpeg(const QImage &image, int quality)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", quality))
        return image;
    QImage decoded;
    if (!decoded.loadFromData(data, "JPEG"))
        return image;
    return decoded;
}

// The picture cut to fill a cell, proportions kept, drawn sharp for the phone's pixel scale.
QImage cellThumbnail(const QImage &picture, qreal side)
{
    const qreal scale = Image::renderScale();
    // The buffer is sized in device pixels, and the pixel ratio set below lets the painter work in
    // points: at scale 2 a side of 75 takes 150 pixels.
    QImage thumb(QSize(qRound(side * scale), qRound(side * scale)), QImage::Format_ARGB32_Premultiplied);
    // This fill is all a null picture shows, so its cell still appears and can be tapped.
    thumb.fill(QVLook::fieldColor());
    thumb.setDevicePixelRatio(scale);
    if (!picture.isNull()) {
        QPainter painter(&thumb);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF target =
            platform::ui::ImageView::imageRect(platform::ui::ImageView::ContentMode::ScaleAspectFill,
                                               Image::pointSize(picture), QRectF(0, 0, side, side));
        painter.setClipRect(QRectF(0, 0, side, side));
        painter.drawImage(target, picture);
    }
    return thumb;
}

// One set of hooks serves every strip. It is built from the defaults on first use, so hooks()
// works without an earlier setHooks().
QVImageContentView::Hooks &hookSlot()
{
    static QVImageContentView::Hooks hooks = QVImageContentView::defaultHooks();
    return hooks;
}

} // namespace

QVImageContentView::Hooks QVImageContentView::defaultHooks()
{
    Hooks hooks;
    hooks.systemPhotoLibraryNotAuth = [] { return QVsystemAuthTool::systemPhotoLibraryNotAuth(); };
    hooks.systemCameraNotAuth = [] { return QVsystemAuthTool::systemCameraNotAuth(); };
    hooks.popAlertWithInfo = [](ViewController *, const QString &info) {
        AlertView::create(QStringLiteral(""), info, nullptr, QStringLiteral("确定"))->show();
    };
    hooks.isSourceTypeAvailable = [](SourceType source) {
        return ImagePicker::isSourceTypeAvailable(source);
    };
    hooks.presentImagePicker = [](ImagePicker &picker, bool multiple) {
        if (multiple)
            picker.pickMultiple();
        else
            picker.pick();
    };
    return hooks;
}

const QVImageContentView::Hooks &QVImageContentView::hooks()
{
    return hookSlot();
}

void QVImageContentView::setHooks(const Hooks &hooks)
{
    // Empty entries are filled before the set is stored, which lets callers invoke a hook without
    // testing it. They are filled from the defaults, not from the hooks in force, so a second call
    // that sets one hook returns the others to their defaults.
    const Hooks defaults = defaultHooks();
    Hooks merged = hooks;
    if (!merged.systemPhotoLibraryNotAuth)
        merged.systemPhotoLibraryNotAuth = defaults.systemPhotoLibraryNotAuth;
    if (!merged.systemCameraNotAuth)
        merged.systemCameraNotAuth = defaults.systemCameraNotAuth;
    if (!merged.popAlertWithInfo)
        merged.popAlertWithInfo = defaults.popAlertWithInfo;
    if (!merged.isSourceTypeAvailable)
        merged.isSourceTypeAvailable = defaults.isSourceTypeAvailable;
    if (!merged.presentImagePicker)
        merged.presentImagePicker = defaults.presentImagePicker;
    hookSlot() = std::move(merged);
}

QVImageContentView::QVImageContentView(QWidget *parent) : QVImageContentView(QRectF(), parent) {}

QVImageContentView::QVImageContentView(const QRectF &frame, QWidget *parent) : ScrollView(frame, parent)
{
    setUp();
}

QVImageContentView::~QVImageContentView() = default;

void QVImageContentView::setUp()
{
    m_maxPhotoNumber = kDefaultMaxPhotoNumber;
    // The list must exist before layoutImages() runs, since isFull() and the layout read through
    // the pointer unchecked.
    m_images = std::make_shared<QList<QImage>>();
    m_images->reserve(kDefaultMaxPhotoNumber);
    m_cropFrameImage = true;
    layoutImages();
}

void QVImageContentView::setImages(const ImageList &images)
{
    // A missing list is an empty one of the strip's own; the strip never works without a list.
    m_images = images ? images : std::make_shared<QList<QImage>>();
    layoutImages();
}

bool QVImageContentView::isFull() const
{
    // The maximum is read afresh on each call, but setMaxPhotoNumber() lays nothing out; a new
    // maximum shows in the cells at the next layoutImages().
    return m_images->size() >= m_maxPhotoNumber;
}

int QVImageContentView::remainingPhotoNumber() const
{
    // With a maximum of 9, a list of 7 leaves 2; a handed-in list of 11 leaves 0, not -2.
    return qMax(0, m_maxPhotoNumber - int(m_images->size()));
}

void QVImageContentView::layoutImages()
{
    // Every subview goes, whatever put it there, so a widget added to the strip from outside does
    // not outlast the next layout.
    for (QWidget *subview : subviews()) {
        if (auto *view = qobject_cast<platform::ui::View *>(subview)) {
            view->removeFromSuperview();
        } else {
            subview->hide();
            subview->setParent(nullptr);
            // Deletion waits for the event loop, so a widget is not destroyed in the middle of
            // handling its own event.
            subview->deleteLater();
        }
    }
    const int count = int(m_images->size());
    const bool full = isFull();
    // The add button takes a cell of its own while there is room: 4 pictures of at most 9 need 5
    // cells, 9 need 9.
    const int cells = full ? count : count + 1;
    for (int i = 0; i < cells; ++i) {
        // Cells fill row by row: cell 4 is in column 1 of row 1, at (85, 85).
        auto *cell = new Button(
            QRectF(kCellStride * (i % kColumns), kCellStride * (i / kColumns), kCellSize, kCellSize));
        if (!full && i == 0) {
            cell->setImage(Image::named(QStringLiteral("addNotice_add")));
            cell->addTarget(
                this, [this] { addImageClicked(); }, Button::TouchUpInside);
        } else {
            // The add button pushes the pictures one cell on, so cell 1 shows picture 0; in a full
            // strip cell and picture numbers agree.
            const int index = full ? i : i - 1;
            cell->setImage(cellThumbnail(m_images->at(index), kCellSize));
            // The tag is the picture's place in the list, not its cell number; imageClicked()
            // reads it to know what to remove.
            cell->setTag(index);
            cell->addTarget(
                this, [this](Button *button) { imageClicked(button); }, Button::TouchUpInside);
        }
        addSubview(cell);
    }
    if (count == 0) {
        // An empty strip gets content of its own size, leaving nothing to scroll.
        setContentSize(frame().size());
    } else {
        // The add button counts towards the rows: 3 pictures with room left make 4 cells and 3 / 3
        // + 1 = 2 rows, while a full strip of 3 needs (3 - 1) / 3 + 1 = 1.
        const int rows = full ? (count - 1) / kColumns + 1 : count / kColumns + 1;
        setContentSize(QSizeF(width(), kCellStride * rows));
    }
    tellDelegate();
}

// The delegate receives the shared list itself, so its edits are edits to the strip's list and
// show at the next layout. It must not answer by calling setImages() or layoutImages()
// unconditionally, as each of them leads back here.
void QVImageContentView::tellDelegate()
{
    if (m_changeDelegate &&
        m_changeDelegate->responds(QVImageContentViewDelegate::Operation::ChangeWithImages))
        m_changeDelegate->imageContentView(this, m_images);
}

// The parent screen is held weakly; once it is gone, or if none was set, the key window stands in.
// The result can be null, which addImageClicked() allows for.
QWidget *QVImageContentView::hostView() const
{
    if (m_parentVC)
        return m_parentVC->view();
    return Window::keyWindow();
}

void QVImageContentView::popAlertWithInfo(const QString &info)
{
    hooks().popAlertWithInfo(m_parentVC, info);
}

void QVImageContentView::addImageClicked()
{
    QWidget *host = hostView();
    platform::ui::Keyboard::endEditing(host);
    auto *sheet = ActionSheet::create(QStringLiteral("添加图片来源"), QStringLiteral("取消"), QString(),
                                      {QStringLiteral("相册"), QStringLiteral("照相机")});
    sheet->setTag(kSheetTag);
    QPointer<QVImageContentView> self(this);
    QPointer<ActionSheet> sheetLink(sheet);
    // Either object may be gone when the answer comes. A vanished strip ends the matter here; a
    // vanished sheet arrives as null and actionSheet() ignores it.
    sheet->setCallback([self, sheetLink](int index) {
        if (self)
            self->actionSheet(sheetLink, index);
    });
    if (host)
        sheet->showInView(host);
    else
        sheet->show();
}

void QVImageContentView::actionSheet(ActionSheet *actionSheet, int clickedButtonAtIndex)
{
    if (!actionSheet || actionSheet->tag() != kSheetTag)
        return;
    // Indexes follow the order of the titles given in addImageClicked(), so reordering them there
    // means changing this too. Cancel matches neither branch.
    if (clickedButtonAtIndex == 0)
        openPhotoLibrary();
    else if (clickedButtonAtIndex == 1)
        openCamera();
}

void QVImageContentView::openPhotoLibrary()
{
    const Hooks &hooks = QVImageContentView::hooks();
    if (!hooks.isSourceTypeAvailable(SourceType::PhotoLibrary)) {
        popAlertWithInfo(QStringLiteral("设备不支持相册"));
        return;
    }
    if (isFull()) {
        // Only code can get here (the add button is gone when the strip is full); no picker is offered
        // for a number of pictures below one.
        showTooManyPictures(m_maxPhotoNumber);
        return;
    }
    // Permission is asked last because the check itself may put a message before the user, which
    // would be pointless with no album or no room.
    if (hooks.systemPhotoLibraryNotAuth())
        return;
    // The maximum decides, not the places left: 8 pictures of 9 still open the picker for several,
    // limited to 1.
    const bool multiple = m_maxPhotoNumber != 1;
    // The member keeps the picker alive after this method returns; the previous album picker is
    // destroyed by the assignment.
    m_albumPicker = makePicker(SourceType::PhotoLibrary, multiple);
    hooks.presentImagePicker(*m_albumPicker, multiple);
}

void QVImageContentView::openCamera()
{
    const Hooks &hooks = QVImageContentView::hooks();
    if (hooks.systemCameraNotAuth())
        return;
    if (!hooks.isSourceTypeAvailable(SourceType::Camera)) {
        popAlertWithInfo(QStringLiteral("设备不支持相机"));
        return;
    }
    m_ipc = makePicker(SourceType::Camera, false);
    hooks.presentImagePicker(*m_ipc, false);
}

std::unique_ptr<ImagePicker> QVImageContentView::makePicker(SourceType source, bool multiple)
{
    auto picker = std::make_unique<ImagePicker>(hostView());
    picker->setSourceType(source);
    QPointer<QVImageContentView> self(this);
    // The handlers are stored in the picker, so they take a plain pointer to it; an owning one
    // would keep the picker alive through itself.
    ImagePicker *raw = picker.get();
    if (multiple) {
        // Pictures come at the screen's pixel size, never at full resolution, and in the order picked.
        picker->setMaximumCount(remainingPhotoNumber());
        // A screen of 375 x 667 points gives a fitting size of 750 x 1334 pixels.
        picker->setFittingSize((Window::keyScreenSize() * kPickedPicturePixelsPerPoint).toSize());
        picker->setFinishedHandler([self, raw](const ImagePicker::Result &result) {
            if (self)
                self->multiImagePicker(raw, result);
        });
        picker->setCancelledHandler([self, raw] {
            if (self)
                self->multiImagePickerDidCancel(raw);
        });
    } else {
        picker->setFinishedHandler([self, raw](const ImagePicker::Result &result) {
            if (self)
                self->imagePickerController(raw, result);
        });
        picker->setCancelledHandler([self, raw] {
            if (self)
                self->imagePickerControllerDidCancel(raw);
        });
    }
    picker->setFailedHandler([self, raw](ImagePicker::Failure failure, const QString &) {
        if (self)
            self->pickerFailed(raw, failure);
    });
    return picker;
}

void QVImageContentView::pickerFailed(ImagePicker *picker, ImagePicker::Failure failure)
{
    if (!picker)
        return;
    if (failure == ImagePicker::Failure::TooManyPictures) {
        // The number shown is the picker's own limit, the places that were left: with 7 of 9 taken
        // it says 2, not 9.
        showTooManyPictures(picker->maximumCount());
        return;
    }
    // Any other failure is reported as the source not being supported, worded for the camera or
    // the album.
    popAlertWithInfo(picker->sourceType() == SourceType::Camera ? QStringLiteral("设备不支持相机")
                                                                : QStringLiteral("设备不支持相册"));
}

void QVImageContentView::showTooManyPictures(int maximum)
{
    // This alert is created directly and does not pass through the popAlertWithInfo hook, so a
    // replaced hook does not see it.
    AlertView::create(QStringLiteral(""), QStringLiteral("最多只能选择%1张照片").arg(maximum), nullptr,
                      QStringLiteral("确定"))
        ->show();
}

QImage QVImageContentView::storedPicture(const QImage &picked, bool scale) const
{
    // Keeping originals overrides `scale`: the picture is neither fitted nor re-encoded.
    if (m_isOriginalImage)
        return picked;
    // Fitting comes before JPEG, so the lossy step runs once, on the final size.
    const QImage fitted = scale ? sizeToFitRectSize(picked, QSizeF(kFittingSide, kFittingSide)) : picked;
    return throughJpeg(fitted, kJpegQuality);
}

void QVImageContentView::imagePickerController(ImagePicker *,
                                               const ImagePicker::Result &didFinishPickingMediaWithInfo)
{
    // The desktop picker has no editing step, so the chosen picture stands for the edited one; without
    // cropFrameImage it is brought within 800 x 800 first.
    if (!didFinishPickingMediaWithInfo.pictures.isEmpty()) {
        const QImage picked = didFinishPickingMediaWithInfo.pictures.first().image;
        if (!picked.isNull())
            m_images->append(storedPicture(picked, !m_cropFrameImage));
    }
    // The layout runs even when nothing was added, so the delegate is told after every finished
    // pick.
    layoutImages();
}

void QVImageContentView::imagePickerControllerDidCancel(ImagePicker *) {}

void QVImageContentView::multiImagePicker(ImagePicker *, const ImagePicker::Result &didFinishPickingPhotos)
{
    // Files that are not pictures (videos, broken files) are passed over without a word.
    for (const ImagePicker::Picture &picture : didFinishPickingPhotos.pictures) {
        if (picture.image.isNull())
            continue;
        // Here the flag itself asks for fitting, whereas the single picker passes its negation: by
        // default, pictures from this picker are brought within 800 x 800 and a single one keeps
        // its size.
        m_images->append(storedPicture(picture.image, m_cropFrameImage));
    }
    // One layout after the loop means the delegate hears of the whole batch once.
    layoutImages();
}

void QVImageContentView::multiImagePickerDidCancel(ImagePicker *) {}

void QVImageContentView::imageClicked(Button *button)
{
    if (!button)
        return;
    // The answer arrives in a separate call that carries only the alert and a button number, so
    // the index waits in this member.
    m_deleteImageIndex = button->tag();
    AlertView *alert = AlertView::create(QStringLiteral("提示"), QStringLiteral("要取消此图片么?"), this,
                                         QStringLiteral("确定"), {QStringLiteral("取消")});
    alert->setTag(kAlertTag);
    alert->show();
}

void QVImageContentView::alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
{
    if (!alertView || alertView->tag() != kAlertTag || buttonIndex != 0)
        return;
    // The list is shared with the screen, which may have changed it while the question was up.
    if (m_deleteImageIndex < 0 || m_deleteImageIndex >= m_images->size())
        return;
    // Later pictures move down one place, which makes the tags of their cells stale; the layout
    // that follows numbers them again.
    m_images->removeAt(m_deleteImageIndex);
    layoutImages();
}
