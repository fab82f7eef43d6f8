// Pages as fetched: the first line is an XPath expression, the rest the page. The page is parsed,
// queried, and its images and base resolved as the article screens do.
#include "FuzzMain.h"

#include <QUrl>

#include "platform/html/HtmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype lineEnd = input.indexOf('\n');
    const QString expression = QString::fromUtf8(lineEnd < 0 ? QByteArray() : input.left(lineEnd));
    const QByteArray page = lineEnd < 0 ? input : input.mid(lineEnd + 1);

    const platform::html::HtmlDocument document(page);
    if (!expression.isEmpty())
        document.evaluateXPath(expression);
    document.evaluateXPath(QStringLiteral("//img[@src]"));
    const QUrl pageUrl(QStringLiteral("http://example.test/news/item.html"));
    document.imageSources(pageUrl);
    document.baseUrl(pageUrl);
    return 0;
}
