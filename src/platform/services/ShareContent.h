#pragma once

#include <QImage>
#include <QString>

namespace platform {

// What the user shares: any of a text, a title, an address and a picture.
struct ShareContent
{
    QString text;
    QString title;
    QString url;
    QImage image;

    bool isEmpty() const { return text.isEmpty() && title.isEmpty() && url.isEmpty() && image.isNull(); }
};

} // namespace platform
