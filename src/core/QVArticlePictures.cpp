/*
 * Decodes the markup as UTF-8, parses it and returns the picture addresses the document resolves.
 */
#include "core/QVArticlePictures.h"

#include "platform/html/HtmlDocument.h"

QStringList QVArticlePictures::addressesInMarkup(const QByteArray &html, const QUrl &base)
{
    return platform::html::HtmlDocument::fromText(QString::fromUtf8(html)).imageSources(base);
}
