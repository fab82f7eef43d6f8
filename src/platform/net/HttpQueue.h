#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QNetworkAccessManager;

namespace platform {

class HttpRequest;

// A queue that runs at most `maxConcurrent` requests at once; the others wait in the order they were
// started. The app's requests share one queue of four; the transfer queues keep their own.
class HttpQueue : public QObject
{
    Q_OBJECT

public:
    static constexpr int kSharedMaxConcurrent = 4;

    explicit HttpQueue(int maxConcurrent, QObject *parent = nullptr);
    ~HttpQueue() override;

    // The queue every request uses unless it is given another; lives as long as the application.
    static HttpQueue &shared();

    int maxConcurrent() const { return m_maxConcurrent; }
    void setMaxConcurrent(int maxConcurrent);
    int runningCount() const { return int(m_running.size()); }
    int waitingCount() const;

    QNetworkAccessManager *manager() const { return m_manager; }

private:
    friend class HttpRequest;
    void enqueue(HttpRequest *request);
    // Takes the request off the queue, waiting or running, and lets the next one run.
    void remove(HttpRequest *request);
    void startWaiting();

    int m_maxConcurrent;
    QNetworkAccessManager *m_manager;
    QList<QPointer<HttpRequest>> m_waiting;
    QList<HttpRequest *> m_running;
};

} // namespace platform
