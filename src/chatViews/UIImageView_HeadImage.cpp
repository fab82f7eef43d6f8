/*
 * Leaves all its arguments untouched, so the placeholder is not shown and a null view is accepted.
 */
#include "chatViews/UIImageView_HeadImage.h"

#include "platform/ui/ImageView.h"

namespace UIImageView_HeadImage {

void imageWithUsername(platform::ui::ImageView *imageView, const QString &username, const QImage &placeholder)
{
    Q_UNUSED(imageView);
    Q_UNUSED(username);
    Q_UNUSED(placeholder);
}

} // namespace UIImageView_HeadImage
