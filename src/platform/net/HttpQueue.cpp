/*
 * Limits how many HTTP requests run at once. enqueue() puts a request at the end of the waiting
 * list, startWaiting() moves requests from its front to the running list while slots are free and
 * the queue is not held, and remove() takes them off and fills the slot again. The transport is
 * made when first asked for, and the emptied handler is told through the event loop.
 */
#include "platform/net/HttpQueue.h"

#include <QCoreApplication>

#include "platform/net/HttpRequest.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/HttpTransportFactory.h"
#include "platform/net/HttpTransportLoader.h"

namespace platform {

HttpQueue::HttpQueue(int maxConcurrent, QObject *parent)
    : QObject(parent), m_maxConcurrent(qMax(1, maxConcurrent))
{
}

HttpQueue::~HttpQueue()
{
    // Requests that outlive their queue must not call back into it.
    const QList<HttpRequest *> running = m_running;
    for (HttpRequest *request : running)
        request->cancel();
    const QList<QPointer<HttpRequest>> waiting = m_waiting;
    for (const QPointer<HttpRequest> &request : waiting)
        if (request)
            request->cancel();
}

namespace {
QPointer<HttpQueue> &sharedQueueSlot()
{
    // A QPointer turns null when the application object deletes the queue as its child, and
    // shared() then makes a new one.
    static QPointer<HttpQueue> queue;
    return queue;
}
} // namespace

HttpQueue &HttpQueue::shared()
{
    QPointer<HttpQueue> &queue = sharedQueueSlot();
    if (!queue)
        queue = new HttpQueue(kSharedMaxConcurrent, QCoreApplication::instance());
    return *queue;
}

void HttpQueue::releaseShared()
{
    delete sharedQueueSlot().data();
}

HttpTransport *HttpQueue::transport()
{
    // A failed load is not remembered: without a factory m_transport stays null, and the next call
    // tries again.
    if (!m_transport) {
        if (HttpTransportFactory *factory = HttpTransportLoader::shared().factory())
            m_transport = factory->createTransport(this);
    }
    return m_transport.get();
}

void HttpQueue::hold()
{
    m_held = true;
}

void HttpQueue::release()
{
    m_held = false;
    startWaiting();
}

void HttpQueue::setMaxConcurrent(int maxConcurrent)
{
    // Lowering the limit stops nothing that already runs, it only delays the next starts. A limit
    // of 0 or less becomes 1.
    m_maxConcurrent = qMax(1, maxConcurrent);
    startWaiting();
}

int HttpQueue::waitingCount() const
{
    int count = 0;
    for (const QPointer<HttpRequest> &request : m_waiting)
        count += request ? 1 : 0;
    return count;
}

QList<HttpRequest *> HttpQueue::requests() const
{
    QList<HttpRequest *> all = m_running;
    for (const QPointer<HttpRequest> &request : m_waiting)
        if (request)
            all.append(request.data());
    return all;
}

void HttpQueue::cancelAllRequests()
{
    // requests() returns a snapshot, so a waiting request that moves into a freed slot during the
    // loop is still cancelled.
    for (HttpRequest *request : requests())
        request->cancel();
}

void HttpQueue::releaseNetwork()
{
    cancelAllRequests();
    m_transport.reset();
}

void HttpQueue::requestProgressed(HttpRequest *request)
{
    // Replaces the request's earlier figures, so the sums count it once: 100 of 400 bytes and 50
    // of 100 give 150 of 500.
    m_batch.insert(request, {request->bytesSent(), request->bytesToSend()});
    if (!m_onProgress)
        return;
    qint64 sent = 0;
    qint64 total = 0;
    for (const auto &[done, size] : std::as_const(m_batch)) {
        sent += done;
        total += size;
    }
    auto handler = m_onProgress;
    handler(sent, total);
}

void HttpQueue::enqueue(HttpRequest *request)
{
    m_waiting.append(request);
    startWaiting();
}

void HttpQueue::remove(HttpRequest *request)
{
    m_waiting.removeAll(request);
    if (m_running.removeAll(request) > 0)
        startWaiting();
    if (requestCount() > 0 || m_emptiedPosted)
        return;
    // Told later: the request that left may be in the middle of reporting, and a handler that starts
    // the next batch at once must not run inside it.
    m_emptiedPosted = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_emptiedPosted = false;
            if (requestCount() > 0)
                return;
            m_batch.clear();
            if (m_onEmptied) {
                auto handler = m_onEmptied;
                handler();
            }
        },
        Qt::QueuedConnection);
}

void HttpQueue::startWaiting()
{
    while (!m_held && m_running.size() < m_maxConcurrent && !m_waiting.isEmpty()) {
        QPointer<HttpRequest> next = m_waiting.takeFirst();
        if (!next)
            continue;
        // Listed before it begins, so that remove() finds a request that ends inside
        // beginTransfer() and gives its slot back.
        m_running.append(next.data());
        next->beginTransfer(transport());
    }
}

} // namespace platform
