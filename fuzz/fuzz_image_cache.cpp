// The picture loader's disk cache as a later start finds it: the input is the file kept for one
// address. The loader reads it when the picture is not in memory; a file it cannot take goes, and the
// load would go to the network (held here, and cancelled, so that nothing is fetched).
#include "FuzzMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/foundation/AppHome.h"
#include "platform/net/ImageLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir home;
    static platform::ImageLoader *loader = [] {
        platform::AppHome::setRoot(home.path());
        if (!QDir().mkpath(platform::ImageLoader::diskCachePath()))
            abort();
        auto *made = new platform::ImageLoader;
        made->hold();
        return made;
    }();
    static const QUrl url(
        QStringLiteral("http://127.0.0.1:9/brell_spring/file/101/news/7.jpg?time=1700000000000"));
    static const int owner = 0;
    {
        QFile file(platform::ImageLoader::diskCacheFile(url));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(fuzz::bytes(data, size)) != qint64(size))
            abort();
    }
    loader->clearMemory();
    const QImage placeholder;
    const QImage image = loader->load(url, placeholder, &owner, [](const QImage &) {});
    if (image.isNull())
        loader->cancelAll(&owner);
    else if (image.convertToFormat(QImage::Format_ARGB32).size() != image.size())
        abort();
    return 0;
}
