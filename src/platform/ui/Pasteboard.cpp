/*
 * Forwards each call to Qt's application clipboard and keeps no copy, so results follow what other
 * programs put there.
 */
#include "platform/ui/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace platform::ui {

Pasteboard &Pasteboard::general()
{
    static Pasteboard pasteboard;
    return pasteboard;
}

QString Pasteboard::string() const
{
    return QGuiApplication::clipboard()->text();
}

void Pasteboard::setString(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

bool Pasteboard::hasStrings() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // The clipboard may offer no data at all, and an empty text counts as having no string.
    return data && data->hasText() && !data->text().isEmpty();
}

QImage Pasteboard::image() const
{
    return QGuiApplication::clipboard()->image();
}

void Pasteboard::setImage(const QImage &image)
{
    QGuiApplication::clipboard()->setImage(image);
}

bool Pasteboard::hasImages() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    // Looks only at the offered formats, without fetching the picture.
    return data && data->hasImage();
}

} // namespace platform::ui
