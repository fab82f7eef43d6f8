#pragma once

#include <QImage>
#include <QString>

namespace platform::ui {
class ImageView;
}

// A head picture by user name for the sample rows. Which picture a user name should show is not fixed
// yet, so the image view is left as it is.
namespace UIImageView_HeadImage {

inline constexpr char kDefaultPlaceholder[] = "chatListCellHead";

void imageWithUsername(platform::ui::ImageView *imageView, const QString &username,
                       const QImage &placeholder = QImage());

} // namespace UIImageView_HeadImage
