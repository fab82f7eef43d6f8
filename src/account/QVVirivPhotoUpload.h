#pragma once

#include <functional>

#include <QImage>
#include <QString>
#include <QVariant>

#include "platform/ui/ImagePicker.h"

class CustomViewController;

// A new photo of a child or of the signed-in user: the source sheet ("相机" / "相册"), the picker, the
// picture brought within 200 × 200 pixels and sent (PUT, picture part "image") through the screen's
// request client with "上传中...", as the child's photo ("rest/student/{id}/image") or to the path given
// (the user's avatar). The children list, a child's detail and both profile pages use it.
// A refusal of the server (the change-answer rule) is a failure with the server's message.
class QVVirivPhotoUpload
{
public:
    // The picture as sent.
    using Done = std::function<void(const QImage &sent)>;
    // The text to show: the server's refusal, else "上传失败！".
    using Failed = std::function<void(const QString &message)>;
    using SourceType = platform::ui::ImagePicker::SourceType;

    // How the upload reaches the device's picture sources; tests replace them.
    struct Hooks
    {
        std::function<bool(SourceType source)> isSourceTypeAvailable;
        // Runs a picker the upload has set up (its handlers run before this returns).
        std::function<void(platform::ui::ImagePicker &picker)> presentImagePicker;
    };
    static Hooks defaultHooks();
    // Hooks left empty keep their defaults.
    static void setHooks(const Hooks &hooks);

    QVVirivPhotoUpload() = delete;

    // Offers the sources, then uploads the chosen picture; "取消" anywhere sends nothing. A device
    // without a camera gets "提示" / "设备无照相机！".
    static void chooseAndUpload(CustomViewController *screen, const QVariant &studentId, Done done,
                                Failed failed);
    // Brings `picture` within the photo size and sends it.
    static void upload(CustomViewController *screen, const QVariant &studentId, const QImage &picture,
                       Done done, Failed failed);
    // The same two for a picture sent to `path` (the user's avatar: QVUserInfoEdit::avatarPath()).
    static void chooseAndUploadTo(CustomViewController *screen, const QString &path, Done done,
                                  Failed failed);
    static void uploadTo(CustomViewController *screen, const QString &path, const QImage &picture, Done done,
                         Failed failed);
    // The picture scaled down, proportions kept, to fit 200 × 200 pixels; unchanged when it fits.
    static QImage fittedPicture(const QImage &picture);
};
