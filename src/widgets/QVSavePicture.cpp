/*
 * Hands a picture to the platform's photo library and, from the callback of the save, puts up a
 * one-button alert worded by whether the result is ok.
 */
#include "widgets/QVSavePicture.h"

#include <QImage>

#include "platform/services/PhotoLibrary.h"
#include "platform/ui/AlertView.h"

namespace QVSavePicture {

void saveToPhotoLibrary(const QImage &picture, QObject *context)
{
    platform::PhotoLibrary::instance().saveImage(
        picture, context, [](const platform::PhotoLibrary::SaveResult &result) {
            platform::ui::AlertView::create(
                QString(), result.ok() ? QStringLiteral("保存图片成功") : QStringLiteral("保存图片失败"),
                nullptr, QStringLiteral("确定"))
                ->show();
        });
}

} // namespace QVSavePicture
