#pragma once

#include <functional>
#include <map>

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>

#include "platform/net/HttpRequest.h"

namespace platform {

// Loads pictures by address for views: a memory cache, then a disk cache under the app home's
// Library/Caches, then the network. A view gets what it can show at once (the cached picture or its
// placeholder) and, while the picture loads, a callback later. Loads of one address share one
// request; callbacks are tied to an owner, and cancelling the owner drops its callbacks (the request
// stops when nobody waits for it any more). Only 2xx answers that decode as pictures are kept; an
// answer longer than the size limit is refused as it arrives.
class ImageLoader : public QObject
{
    Q_OBJECT

public:
    using Ready = std::function<void(const QImage &image)>;
    static constexpr int kMaxConcurrent = 6;
    static constexpr qint64 kDefaultMaxImageBytes = 20LL * 1024 * 1024;

    explicit ImageLoader(QObject *parent = nullptr);
    ~ImageLoader() override;
    static ImageLoader &shared();

    // Returns the picture when the memory or disk cache holds it, and `ready` is not called. Otherwise
    // returns `placeholder` and calls `ready` on the main thread once the load ends: with the picture,
    // or with a null image when it could not be had.
    QImage load(const QUrl &url, const QImage &placeholder, const void *owner, Ready ready);
    void cancelAll(const void *owner);
    // Holds the loads that need the network back until released, as HttpQueue::hold does; pictures in
    // the caches still answer at once. The app's start holds them until its first frame is on screen.
    void hold() { m_queue.hold(); }
    void release() { m_queue.release(); }
    bool isHeld() const { return m_queue.isHeld(); }

    QImage memoryCachedImage(const QUrl &url) const;
    bool isLoading(const QUrl &url) const { return m_pending.contains(cacheKey(url)); }
    void clearMemory();
    void clearDisk();
    void setMemoryLimitBytes(qint64 bytes);
    // The longest answer a picture's load accepts, for loads started afterwards.
    void setMaxImageBytes(qint64 bytes) { m_maxImageBytes = bytes; }

    // The folder of the disk cache and the file that holds one address's picture.
    static QString diskCachePath();
    static QString diskCacheFile(const QUrl &url);

private:
    struct Waiter
    {
        const void *owner;
        Ready ready;
    };
    struct Pending
    {
        HttpRequestPtr request;
        QList<Waiter> waiters;
    };
    static QString cacheKey(const QUrl &url);
    void remember(const QString &key, const QImage &image);
    void finish(const QString &key);

    HttpQueue m_queue;
    QCache<QString, QImage> m_memory;
    std::map<QString, Pending> m_pending;
    QList<Waiter> *m_delivering = nullptr;
    qint64 m_maxImageBytes = kDefaultMaxImageBytes;
};

} // namespace platform
