/*
 * Lets the user choose a picture, scales it and sends it, then reports to one of two callbacks.
 * Control runs from the source sheet through pickFrom() and the picker's handler to uploadTo(),
 * where the request's answer is sorted into done or failed. The entry points taking a student id
 * only turn it into a path and join the same route. The device is reached through one set of hooks
 * shared by the whole process. Between the steps the screen is held weakly, so a screen that has
 * gone ends the chain quietly.
 */
#include "account/QVVirivPhotoUpload.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/account/QVVirivTool.h"
#include "platform/ui/AlertView.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"
#include "widgets/UIImage_QVSize.h"
#include "widgets/ZRActionSheet.h"

using platform::ui::ImagePicker;

namespace {
const QString kUploadFailedText = QStringLiteral("上传失败！");

QVVirivPhotoUpload::Hooks &hookSlot()
{
    // Built from the defaults on first use, so an upload works without any call to setHooks(), and
    // no order of static initialisation across files matters.
    static QVVirivPhotoUpload::Hooks hooks = QVVirivPhotoUpload::defaultHooks();
    return hooks;
}

void pickFrom(CustomViewController *screen, QVVirivPhotoUpload::SourceType source, const QString &path,
              const QVVirivPhotoUpload::Done &done, const QVVirivPhotoUpload::Failed &failed)
{
    const QVVirivPhotoUpload::Hooks &hooks = hookSlot();
    // Only the camera is asked for in advance; the photo library goes straight to the picker. On
    // this early return neither done nor failed is called, so a caller must not wait for one of
    // them to reset its state.
    if (source == QVVirivPhotoUpload::SourceType::Camera && !hooks.isSourceTypeAvailable(source)) {
        platform::ui::AlertView::create(QStringLiteral("提示"), QStringLiteral("设备无照相机！"), nullptr,
                                        QStringLiteral("确定"))
            ->show();
        return;
    }
    // The picker lives on the stack and is gone when this function returns. A replacement for
    // presentImagePicker must therefore finish with it before returning and keep no reference to
    // it.
    ImagePicker picker(screen->view());
    picker.setSourceType(source);
    const QPointer<CustomViewController> self(screen);
    // The picker's own editing is not offered here: the chosen picture is the one sent.
    picker.setFinishedHandler([self, path, done, failed](const ImagePicker::Result &result) {
        if (self && !result.pictures.isEmpty())
            QVVirivPhotoUpload::uploadTo(self, path, result.pictures.first().image, done, failed);
    });
    picker.setFailedHandler([](ImagePicker::Failure, const QString &) {
        platform::ui::AlertView::create(QStringLiteral("提示"), QStringLiteral("设备无照相机！"), nullptr,
                                        QStringLiteral("确定"))
            ->show();
    });
    hooks.presentImagePicker(picker);
}
} // namespace

QVVirivPhotoUpload::Hooks QVVirivPhotoUpload::defaultHooks()
{
    Hooks hooks;
    hooks.isSourceTypeAvailable = [](SourceType source) {
        return ImagePicker::isSourceTypeAvailable(source);
    };
    hooks.presentImagePicker = [](ImagePicker &picker) { picker.pick(); };
    return hooks;
}

void QVVirivPhotoUpload::setHooks(const Hooks &hooks)
{
    // The whole set is replaced, not merged with the one in force: a hook left empty goes back to
    // its default even if an earlier call had set it. Passing an empty Hooks thus restores both
    // defaults.
    const Hooks defaults = defaultHooks();
    Hooks merged = hooks;
    if (!merged.isSourceTypeAvailable)
        merged.isSourceTypeAvailable = defaults.isSourceTypeAvailable;
    if (!merged.presentImagePicker)
        merged.presentImagePicker = defaults.presentImagePicker;
    hookSlot() = std::move(merged);
}

void QVVirivPhotoUpload::chooseAndUpload(CustomViewController *screen, const QVariant &studentId, Done done,
                                         Failed failed)
{
    chooseAndUploadTo(screen, QVVirivTool::photoPath(studentId), std::move(done), std::move(failed));
}

void QVVirivPhotoUpload::chooseAndUploadTo(CustomViewController *screen, const QString &path, Done done,
                                           Failed failed)
{
    // The sheet answers later, when the screen may have been closed; the guarded pointer keeps the
    // handler from using a deleted one.
    const QPointer<CustomViewController> self(screen);
    ZRActionSheet::showWithTitles({QStringLiteral("相机"), QStringLiteral("相册")}, [self, path, done,
                                                                                     failed](int index) {
        // The index follows the order of the titles above: 0 is the camera. Reordering the titles
        // means changing this test too.
        if (self)
            pickFrom(self, index == 0 ? SourceType::Camera : SourceType::PhotoLibrary, path, done, failed);
    });
}

QImage QVVirivPhotoUpload::fittedPicture(const QImage &picture)
{
    // For example, an 800 × 400 picture becomes 200 × 100, both sides divided by 4.
    return UIImage_QVSize::sizeToFitRectSize(picture,
                                             QSizeF(QVVirivTool::kPhotoSide, QVVirivTool::kPhotoSide));
}

void QVVirivPhotoUpload::upload(CustomViewController *screen, const QVariant &studentId,
                                const QImage &picture, Done done, Failed failed)
{
    uploadTo(screen, QVVirivTool::photoPath(studentId), picture, std::move(done), std::move(failed));
}

void QVVirivPhotoUpload::uploadTo(CustomViewController *screen, const QString &path, const QImage &picture,
                                  Done done, Failed failed)
{
    // The scaled picture is kept for the answer, so done receives exactly what was sent and a
    // caller can show it without loading it again. The screen must not be null here, and both
    // callbacks must be set, as calling an empty std::function throws.
    const QImage sent = fittedPicture(picture);
    screen->httpClientshowHUD(true, QStringLiteral("上传中..."))
        ->uploadImageDataWithUrlString(
            path, {}, QStringLiteral("PUT"), {{QStringLiteral("image"), {sent}}},
            [sent, done, failed](const QVariant &answer) {
                // A request that succeeds as HTTP can still carry a refusal in its answer, so the
                // answer is examined before done is called.
                if (const std::optional<QString> refusal =
                        QVChangeAnswer::refusalMessage(answer, kUploadFailedText))
                    failed(*refusal);
                else
                    done(sent);
            },
            [failed](const platform::HttpError &error) {
                failed(QVChangeAnswer::failureText(error, kUploadFailedText));
            });
}
