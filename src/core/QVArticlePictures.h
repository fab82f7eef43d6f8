#pragma once

#include <QByteArray>
#include <QStringList>
#include <QUrl>

// The pictures of an article page, as its web view offers them to the photo browser: the markup the
// page's script reports (UTF-8, whatever the page's <meta charset> claimed) and the address its
// relative picture addresses resolve against.
class QVArticlePictures
{
public:
    QVArticlePictures() = delete;

    // The "src" of every picture of `html` in document order, resolved against `base` (or the page's
    // own <base href>); empty for markup that cannot be parsed.
    static QStringList addressesInMarkup(const QByteArray &html, const QUrl &base);
};
