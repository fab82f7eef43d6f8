#include "platform/net/ImageLoader.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QPointer>
#include <QSaveFile>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/HomeFile.h"

namespace platform {

namespace {
constexpr qint64 kDefaultMemoryLimitBytes = 64LL * 1024 * 1024;

qint64 costOf(const QImage &image)
{
    return qMax<qint64>(1, image.sizeInBytes() / 1024);
}

// A picture's header names its size before a pixel is decoded, and a few dozen bytes can ask for
// a hundred megabytes (a 68-byte bitmap of 16 million by 2 pixels). A side no camera makes is refused
// before decoding: the header is all that is read of it.
QImage decodeBoundedImage(const QByteArray &data)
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
    return reader.read();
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
}

ImageLoader::~ImageLoader() = default;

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

QString ImageLoader::cacheKey(const QUrl &url)
{
    return url.toString(QUrl::FullyEncoded);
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

qint64 ImageLoader::bytesReceived(const QUrl &url) const
{
    const auto found = m_pending.find(cacheKey(url));
    return found == m_pending.end() ? 0 : found->second.request->bytesReceived();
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

QImage ImageLoader::memoryCachedImage(const QUrl &url) const
{
    const QImage *image = m_memory.object(cacheKey(url));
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

QImage ImageLoader::load(const QUrl &url, const QImage &placeholder, const void *owner, Ready ready)
{
    const QString key = cacheKey(url);
    if (const QImage *image = m_memory.object(key))
        return *image;
    QFile file(diskCacheFile(url));
    if (file.open(QIODevice::ReadOnly)) {
        // A file longer than any answer the loader keeps is not one it wrote: it is not read whole.
        const QImage image = file.size() <= m_maxImageBytes ? decodeBoundedImage(file.readAll()) : QImage();
        if (!image.isNull()) {
            remember(key, image);
            return image;
        }
        file.close();
        file.remove(); // a damaged cache file is fetched again
    }

    auto found = m_pending.find(key);
    if (found == m_pending.end()) {
        Pending pending;
        pending.request = HttpRequest::create(url);
        HttpRequest *request = pending.request.get();
        request->setMaxResponseBytes(m_maxImageBytes);
        request->setDeadlineMSecs(kDeadlineMSecs);
        request->setFinishedHandler([this, key] { finish(key); });
        request->setFailedHandler([this, key] { finish(key); });
        found = m_pending.emplace(key, std::move(pending)).first;
        request->start(queueFor(url));
    }
    found->second.waiters.append(Waiter{owner, std::move(ready)});
    return placeholder;
}

void ImageLoader::finish(const QString &key)
{
    auto found = m_pending.find(key);
    if (found == m_pending.end())
        return;
    Pending pending = std::move(found->second);
    m_pending.erase(found);

    QImage image;
    const HttpRequest *request = pending.request.get();
    const int status = request->responseStatusCode();
    if (request->state() == HttpRequest::State::Finished && status >= 200 && status <= 299) {
        const QByteArray data = request->responseData();
        image = decodeBoundedImage(data);
        if (!image.isNull()) {
            remember(key, image);
            // The file is named by a digest of the address, and kept only inside the app home.
            if (const std::optional<QString> path = HomeFile::insideHome(diskCacheFile(QUrl(key)))) {
                QDir().mkpath(diskCachePath());
                QSaveFile file(*path);
                if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size())
                    file.commit();
            }
        }
    }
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
