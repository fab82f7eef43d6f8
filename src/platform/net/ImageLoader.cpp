#include "platform/net/ImageLoader.h"

#include <filesystem>
#include <system_error>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPointer>
#include <QTemporaryFile>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/HomeFile.h"

namespace platform {

namespace {
constexpr qint64 kDefaultMemoryLimitBytes = 64LL * 1024 * 1024;
// Enough to keep up with a list's pictures without taking the cores a shared machine's other work needs.
constexpr int kDecoderThreads = 2;

qint64 costOf(const QImage &image)
{
    return qMax<qint64>(1, image.sizeInBytes() / 1024);
}

// A picture's header names its size before a pixel is decoded, and a few dozen bytes can ask for
// a hundred megabytes (a 68-byte bitmap of 16 million by 2 pixels). A side no camera makes is refused
// before decoding: the header is all that is read of it. A valid `cover` decodes the picture just large
// enough to cover it, proportions kept; a picture already that small is decoded as it is.
QImage decodeBoundedImage(const QByteArray &data, const QSize &cover)
{
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() &&
        (size.width() > ImageLoader::kMaxImageSide || size.height() > ImageLoader::kMaxImageSide))
        return {};
    if (size.isValid() && !cover.isEmpty()) {
        const QSize scaled = size.scaled(cover, Qt::KeepAspectRatioByExpanding);
        if (scaled.width() < size.width())
            reader.setScaledSize(scaled);
    }
    return reader.read();
}

// A cache file is written under a temporary name beside it and renamed over it, so a reader never finds
// half of one. It is not flushed to the disk as a saved document is: that would hold the main thread
// on the disk for every picture, and a file a crash left short fails to decode and is fetched again.
void writeCacheFile(const QString &path, const QByteArray &data)
{
    QTemporaryFile file(path + QStringLiteral(".XXXXXX"));
    if (!file.open() || file.write(data) != data.size() || !file.flush())
        return;
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(QFile::encodeName(file.fileName()).toStdString()),
                            std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    if (!error)
        file.setAutoRemove(false);
}

QPointer<ImageLoader> &sharedLoaderSlot()
{
    static QPointer<ImageLoader> loader;
    return loader;
}
} // namespace

ImageLoader::ImageLoader(QObject *parent) : QObject(parent)
{
    setMemoryLimitBytes(kDefaultMemoryLimitBytes);
    m_decoders.setMaxThreadCount(kDecoderThreads);
}

ImageLoader::~ImageLoader()
{
    // A decode still running posts its picture to this loader: it ends first, and what it posted goes
    // with the loader.
    m_decoders.clear();
    m_decoders.waitForDone();
}

ImageLoader &ImageLoader::shared()
{
    QPointer<ImageLoader> &loader = sharedLoaderSlot();
    if (!loader)
        loader = new ImageLoader(QCoreApplication::instance());
    return *loader;
}

void ImageLoader::releaseShared()
{
    delete sharedLoaderSlot().data();
}

QString ImageLoader::cacheKey(const QUrl &url, const QSize &cover)
{
    // A space is never part of an encoded address, so no address reads as another's sized key.
    const QString address = url.toString(QUrl::FullyEncoded);
    return cover.isValid() ? address + QStringLiteral(" %1x%2").arg(cover.width()).arg(cover.height())
                           : address;
}

HttpQueue &ImageLoader::queueFor(const QUrl &url)
{
    const QString server =
        url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
            .toString(QUrl::FullyEncoded);
    std::unique_ptr<HttpQueue> &queue = m_queues[server];
    if (!queue) {
        queue = std::make_unique<HttpQueue>(kMaxConcurrent);
        if (m_held)
            queue->hold();
    }
    return *queue;
}

void ImageLoader::hold()
{
    m_held = true;
    for (auto &[server, queue] : m_queues)
        queue->hold();
}

void ImageLoader::release()
{
    m_held = false;
    for (auto &[server, queue] : m_queues)
        queue->release();
}

qint64 ImageLoader::bytesReceived(const QUrl &url, const QSize &cover) const
{
    const auto found = m_pending.find(cacheKey(url, cover));
    return found == m_pending.end() || !found->second.request ? 0 : found->second.request->bytesReceived();
}

QString ImageLoader::diskCachePath()
{
    return AppHome::libraryPath() + QStringLiteral("/Caches/images");
}

QString ImageLoader::diskCacheFile(const QUrl &url)
{
    return diskCachePath() + QLatin1Char('/') + Digest::md5Hex(cacheKey(url));
}

void ImageLoader::setMemoryLimitBytes(qint64 bytes)
{
    m_memory.setMaxCost(qMax<qint64>(1, bytes / 1024));
}

QImage ImageLoader::memoryCachedImage(const QUrl &url, const QSize &cover) const
{
    const QImage *image = m_memory.object(cacheKey(url, cover));
    return image ? *image : QImage();
}

void ImageLoader::remember(const QString &key, const QImage &image)
{
    m_memory.insert(key, new QImage(image), costOf(image));
}

void ImageLoader::clearMemory()
{
    m_memory.clear();
}

void ImageLoader::clearDisk()
{
    QDir(diskCachePath()).removeRecursively();
}

QImage ImageLoader::load(const QUrl &url, const QImage &placeholder, const void *owner, Ready ready,
                         const QSize &cover)
{
    const QSize asked = cover.isEmpty() ? QSize() : cover;
    const QString key = cacheKey(url, asked);
    if (const QImage *image = m_memory.object(key))
        return *image;

    auto found = m_pending.find(key);
    if (found == m_pending.end()) {
        Pending pending;
        pending.url = url;
        pending.cover = asked;
        pending.serial = ++m_nextSerial;
        found = m_pending.emplace(key, std::move(pending)).first;
        const QString path = diskCacheFile(url);
        // A stat is all the main thread does of a cached picture: reading and decoding it go to the
        // decoders as a fetched picture's decoding does, so a list refilling its rows from the disk
        // cache keeps its frames.
        if (QFileInfo::exists(path))
            readCached(key, found->second.serial, path, asked);
        else
            fetch(key, found->second);
    }
    found->second.waiters.append(Waiter{owner, std::move(ready)});
    return placeholder;
}

void ImageLoader::readCached(const QString &key, quint64 serial, const QString &path, const QSize &cover)
{
    const qint64 maxBytes = m_maxImageBytes;
    // Only reading leaves the main thread: the task writes and removes no file, and touches nothing of
    // the loader but the delivery it posts, which goes with the loader.
    m_decoders.start([this, key, serial, path, maxBytes, cover] {
        QImage image;
        QFile file(path);
        // A file longer than any answer the loader keeps is not one it wrote: it is not read whole.
        if (file.open(QIODevice::ReadOnly) && file.size() <= maxBytes)
            image = decodeBoundedImage(file.readAll(), cover);
        QMetaObject::invokeMethod(
            this, [this, key, serial, image, path] { deliverCached(key, serial, image, path); },
            Qt::QueuedConnection);
    });
}

void ImageLoader::deliverCached(const QString &key, quint64 serial, const QImage &image, const QString &path)
{
    auto found = m_pending.find(key);
    const bool wanted = found != m_pending.end() && found->second.serial == serial;
    if (!image.isNull()) {
        remember(key, image);
        if (wanted)
            callWaiters(found, image);
        return;
    }
    // Nobody waits any more: the file is left for the next load to try, and nothing is removed for a
    // screen that has gone.
    if (!wanted)
        return;
    QFile::remove(path); // a damaged cache file is fetched again
    fetch(key, found->second);
}

void ImageLoader::fetch(const QString &key, Pending &pending)
{
    const QUrl &url = pending.url;
    pending.request = HttpRequest::create(url);
    HttpRequest *request = pending.request.get();
    request->setMaxResponseBytes(m_maxImageBytes);
    request->setDeadlineMSecs(kDeadlineMSecs);
    request->setFinishedHandler([this, key] { finish(key); });
    request->setFailedHandler([this, key] { finish(key); });
    request->start(queueFor(url));
}

void ImageLoader::finish(const QString &key)
{
    auto found = m_pending.find(key);
    if (found == m_pending.end())
        return;
    const quint64 serial = found->second.serial;
    const QSize cover = found->second.cover;
    const QUrl url = found->second.url;
    const HttpRequest *request = found->second.request.get();
    const int status = request->responseStatusCode();
    if (request->state() != HttpRequest::State::Finished || status < 200 || status > 299) {
        deliver(key, serial, QImage(), QByteArray(), QString());
        return;
    }
    const QByteArray data = request->responseData();
    // The file is named by a digest of the address, and kept only inside the app home. Its folder is
    // made now, in the home of now: a home removed while the picture decodes takes the folder with it,
    // and the file is then not written.
    QString path;
    if (const std::optional<QString> inside = HomeFile::insideHome(diskCacheFile(url))) {
        QDir().mkpath(diskCachePath());
        path = *inside;
    }
    // Only the decoding leaves the main thread: it touches no file and nothing of the loader but the
    // delivery it posts, which goes with the loader.
    m_decoders.start([this, key, serial, data, path, cover] {
        const QImage image = decodeBoundedImage(data, cover);
        QMetaObject::invokeMethod(
            this, [this, key, serial, image, data, path] { deliver(key, serial, image, data, path); },
            Qt::QueuedConnection);
    });
}

void ImageLoader::deliver(const QString &key, quint64 serial, const QImage &image, const QByteArray &data,
                          const QString &path)
{
    auto found = m_pending.find(key);
    // Every waiter of this load was cancelled (and a later load of the address may be on its way): the
    // picture is kept in memory only, and no file is written for a screen that has gone.
    const bool wanted = found != m_pending.end() && found->second.serial == serial;
    if (!image.isNull()) {
        remember(key, image);
        if (wanted && !path.isEmpty())
            writeCacheFile(path, data);
    }
    if (wanted)
        callWaiters(found, image);
}

void ImageLoader::callWaiters(std::map<QString, Pending>::iterator found, const QImage &image)
{
    Pending pending = std::move(found->second);
    m_pending.erase(found);
    // A callback may cancel other owners (a view closing its neighbours); their callbacks must not
    // run, so the list being delivered stays visible to cancelAll.
    QList<Waiter> *outer = m_delivering;
    m_delivering = &pending.waiters;
    for (qsizetype i = 0; i < pending.waiters.size(); ++i) {
        Ready ready = std::move(pending.waiters[i].ready);
        pending.waiters[i].ready = nullptr;
        if (ready)
            ready(image);
    }
    m_delivering = outer;
}

void ImageLoader::cancelAll(const void *owner)
{
    if (m_delivering)
        for (Waiter &waiter : *m_delivering)
            if (waiter.owner == owner)
                waiter.ready = nullptr;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        it->second.waiters.removeIf([owner](const Waiter &waiter) { return waiter.owner == owner; });
        if (it->second.waiters.isEmpty())
            it = m_pending.erase(it);
        else
            ++it;
    }
}

} // namespace platform
