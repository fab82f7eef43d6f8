#pragma once

#include <functional>
#include <map>
#include <memory>

#include <QCache>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QThreadPool>
#include <QUrl>

#include "platform/net/HttpQueue.h"
#include "platform/net/HttpRequest.h"

namespace platform {

// Loads pictures by address for views: a memory cache, then a disk cache under the app home's
// Library/Caches, then the network. A view gets what it can show at once (the picture in memory or its
// placeholder) and, while the picture is read from the disk cache or fetched, a callback later. Loads of one
// address share one request; callbacks are tied to an owner, and cancelling the owner drops its callbacks
// (the request stops when nobody waits for it any more). Only 2xx answers that decode as pictures are kept;
// an answer longer than the size limit is refused as it arrives, and a cached file longer than it is fetched
// again.
//
// A fetched picture is decoded on a thread of the loader's own, so a list whose pictures arrive while it
// scrolls keeps its frames; only the decoding runs there. A picture in the disk cache is read and decoded
// there too (the main thread only sees whether its file exists); a file that is no picture is removed
// and fetched again from the main thread, and a load cancelled meanwhile hears nothing. Keeping the picture,
// writing its file to the disk cache and the callbacks run on the main thread once it is decoded; a load
// cancelled meanwhile hears nothing and leaves no file, so its cache folder can go at once. Loads of the
// address made while it decodes wait for it. The loader waits for its decodes when it goes.
//
// Every load has the REST client's deadline, so a server that trickles its answer cannot hold a load
// open for good; and each server (scheme, host and port) has a queue of its own, so the loads waiting
// on one slow server never hold back the pictures of another.
class ImageLoader : public QObject
{
    Q_OBJECT

public:
    using Ready = std::function<void(const QImage &image)>;
    // Loads that run at once on one server; more wait in its queue.
    static constexpr int kMaxConcurrent = 6;
    static constexpr qint64 kDefaultMaxImageBytes = 20LL * 1024 * 1024;
    // The longest side of a picture decoded, beyond any camera's photo. (Qt itself refuses a picture
    // of more than 256 MB, whatever its sides.)
    static constexpr int kMaxImageSide = 16384;
    // The longest a load may take in all: the REST client's deadline (HSHttpClient::kDeadlineMSecs).
    static constexpr qint64 kDeadlineMSecs = 30'000;

    explicit ImageLoader(QObject *parent = nullptr);
    ~ImageLoader() override;
    static ImageLoader &shared();
    // Frees the shared loader with its queues, as HttpQueue::releaseShared does the shared queue.
    static void releaseShared();

    // Returns the picture when the memory cache holds it, and `ready` is not called. Otherwise returns
    // `placeholder` and calls `ready` on the main thread once the load ends (read from the disk cache or
    // fetched): with the picture, or with a null image when it could not be had.
    // A non-empty `cover` asks for the picture decoded just large enough to cover it (never enlarged).
    QImage load(const QUrl &url, const QImage &placeholder, const void *owner, Ready ready,
                const QSize &cover = QSize());
    void cancelAll(const void *owner);
    // Holds the loads that need the network back until released, as HttpQueue::hold does; pictures in
    // the caches still load. The app's start holds them until its first frame is on screen.
    void hold();
    void release();
    bool isHeld() const { return m_held; }

    QImage memoryCachedImage(const QUrl &url, const QSize &cover = QSize()) const;
    bool isLoading(const QUrl &url, const QSize &cover = QSize()) const
    {
        return m_pending.contains(cacheKey(url, cover));
    }
    // How many addresses are loading (or held back) now; 0 once every picture asked for has arrived or
    // failed and its callbacks have run.
    qsizetype loadsInFlight() const { return qsizetype(m_pending.size()); }
    // The bytes of the picture's answer received so far; 0 when it is not loading.
    qint64 bytesReceived(const QUrl &url, const QSize &cover = QSize()) const;
    void clearMemory();
    void clearDisk();
    void setMemoryLimitBytes(qint64 bytes);
    // The longest answer a picture's load accepts, for loads started afterwards.
    void setMaxImageBytes(qint64 bytes) { m_maxImageBytes = bytes; }

    // The threads that read cached pictures and decode fetched ones (a test holds them busy to see a
    // picture between its arrival and its decoding).
    QThreadPool &decoders() { return m_decoders; }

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
        QUrl url;
        QSize cover;            // the size the picture is decoded to cover; invalid for the whole picture
        HttpRequestPtr request; // none while the disk cache's file is read
        QList<Waiter> waiters;
        quint64 serial = 0; // tells a decode that lands from a later load of the same address
    };
    // The memory cache's and the pending loads' key: the address, and the size asked for if any.
    static QString cacheKey(const QUrl &url, const QSize &cover = QSize());
    HttpQueue &queueFor(const QUrl &url);
    void remember(const QString &key, const QImage &image);
    void finish(const QString &key);
    // Reads and decodes the disk cache's file `path` on the decoders; deliverCached gets the picture on
    // the main thread (a null image when the file could not be read or is no picture).
    void readCached(const QString &key, quint64 serial, const QString &path, const QSize &cover);
    void deliverCached(const QString &key, quint64 serial, const QImage &image, const QString &path);
    // Asks the server for the pending load's address.
    void fetch(const QString &key, Pending &pending);
    // Ends the pending load, calling its waiters with `image`.
    void callWaiters(std::map<QString, Pending>::iterator found, const QImage &image);
    // Runs on the main thread with what a decode made of `data` (a null image when it was no picture);
    // `path` is the disk-cache file to write it to, if any.
    void deliver(const QString &key, quint64 serial, const QImage &image, const QByteArray &data,
                 const QString &path);

    // One queue per server, keyed by scheme, host and port, each running kMaxConcurrent loads.
    std::map<QString, std::unique_ptr<HttpQueue>> m_queues;
    bool m_held = false;
    QCache<QString, QImage> m_memory;
    std::map<QString, Pending> m_pending;
    QList<Waiter> *m_delivering = nullptr;
    qint64 m_maxImageBytes = kDefaultMaxImageBytes;
    quint64 m_nextSerial = 0;
    // Decodes fetched pictures; waited for when the loader goes, so no decode outlives it.
    QThreadPool m_decoders;
};

} // namespace platform
