// The pictures of an article page, as its web view collects them for the photo browser: the first line
// is the page's address (the base its relative addresses resolve against), the rest the markup the
// page's script reports.
#include "FuzzMain.h"

#include "core/QVArticlePictures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype lineEnd = input.indexOf('\n');
    if (lineEnd < 0)
        return 0;
    const QUrl base(QString::fromUtf8(input.left(lineEnd)));
    for (const QString &address : QVArticlePictures::addressesInMarkup(input.mid(lineEnd + 1), base))
        if (address.isEmpty())
            abort();
    return 0;
}
