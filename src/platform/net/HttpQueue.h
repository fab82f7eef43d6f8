#pragma once

#include <functional>
#include <memory>

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

namespace platform {

class HttpRequest;
class HttpTransport;

// A queue that runs at most `maxConcurrent` requests at once; the others wait in the order they were
// started. The app's requests share one queue of four; the transfer queues keep their own.
class HttpQueue : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSharedMaxConcurrent = 4;

    explicit HttpQueue(int maxConcurrent, QObject *parent = nullptr);
    ~HttpQueue() override;

    // The queue every request uses unless it is given another; made on first use.
    static HttpQueue &shared();
    // Frees the shared queue, its requests cancelled, and its network access with it; the next use
    // makes a fresh one. Call it while the application object still exists: the ending network thread
    // delivers its last events (the deletion of the transfers it was running) through it, and left to
    // the application's destructor, those transfers were never freed.
    static void releaseShared();

    int maxConcurrent() const { return m_maxConcurrent; }
    void setMaxConcurrent(int maxConcurrent);
    int runningCount() const { return int(m_running.size()); }
    int waitingCount() const;
    // Running and waiting requests together.
    int requestCount() const { return runningCount() + waitingCount(); }
    // The running requests in the order they started, then the waiting ones in queue order.
    QList<HttpRequest *> requests() const;
    // Cancels every running and waiting request.
    void cancelAllRequests();
    // Cancels every request and frees the network access; the next request makes it again. For a
    // queue that outlives the application object (a static one): as releaseShared(), call it while
    // the application object still exists.
    void releaseNetwork();

    // The progress of the requests of the current batch (everything started since the queue was last
    // empty): bytes of their bodies sent over the bytes to send of those that have started. Told
    // whenever a request of the batch sends bytes.
    void setProgressHandler(std::function<void(qint64 sent, qint64 total)> handler)
    {
        m_onProgress = std::move(handler);
    }
    // Told on the next turn of the event loop after the last request left the queue (finished, failed
    // or cancelled), when none has come in meanwhile.
    void setEmptiedHandler(std::function<void()> handler) { m_onEmptied = std::move(handler); }

    // Holds every request back, in order, until released; their time-outs start when they leave.
    // The app's start holds the shared queue until its first frame is on screen, so no request
    // loads the network stack (proxy settings, TLS) while the user waits for it.
    void hold();
    void release();
    bool isHeld() const { return m_held; }

    // Made on first use: a queue that is held or never used loads nothing of the network stack (nor the
    // network plugin). Null when the plugin cannot be loaded. Its network objects are the queue's
    // children.
    HttpTransport *transport();

private:
    friend class HttpRequest;
    void enqueue(HttpRequest *request);
    // Takes the request off the queue, waiting or running, and lets the next one run.
    void remove(HttpRequest *request);
    void startWaiting();
    void requestProgressed(HttpRequest *request);

    int m_maxConcurrent;
    bool m_held = false;
    std::unique_ptr<HttpTransport> m_transport;
    QList<QPointer<HttpRequest>> m_waiting;
    QList<HttpRequest *> m_running;
    // Bytes sent and to send per request of the batch (kept after a request ends).
    QHash<const HttpRequest *, QPair<qint64, qint64>> m_batch;
    bool m_emptiedPosted = false;
    std::function<void(qint64, qint64)> m_onProgress;
    std::function<void()> m_onEmptied;
};

} // namespace platform
