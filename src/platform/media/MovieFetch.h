#pragma once

#include <functional>

#include <QString>
#include <QUrl>

#include "platform/net/HttpRequest.h"

namespace platform::media {

// Brings a remote movie into a file of the app's temporary folder through the HTTP client, so that the
// decoder only ever opens local files: opening a network address itself would wait for the server on
// the main thread. The transfer reports on the main thread like every request; the file is removed
// with the fetch, whole or not.
class MovieFetch
{
public:
    // Told once: true when the whole movie is in localPath(), false with the reason when it cannot be
    // fetched (an error status, a broken connection, a time-out); a failed fetch removes its part.
    using Completion = std::function<void(bool fetched, const QString &reason)>;

    // Whether `url` must be fetched before it is played: http and https addresses.
    static bool needsFetch(const QUrl &url);

    explicit MovieFetch(const QUrl &url);
    ~MovieFetch();
    MovieFetch(const MovieFetch &) = delete;
    MovieFetch &operator=(const MovieFetch &) = delete;

    // Starts the transfer on `queue` (the movies' own queue when null), so that a long movie never
    // holds a place of the app's requests.
    void start(Completion completion, HttpQueue *queue = nullptr);
    // Stops the transfer without telling; the part fetched so far stays for the next start().
    void cancel() { m_request.reset(); }
    QUrl url() const { return m_url; }
    QString localPath() const { return m_localPath; }
    bool isFinished() const { return m_finished; }
    bool isRunning() const { return m_request && m_request->isInProgress(); }

    // The queue movie fetches use unless given another: two at a time.
    static HttpQueue &queue();
    // Frees that queue, as HttpQueue::releaseShared does the shared one.
    static void releaseQueue();
    static constexpr int kMaxConcurrent = 2;

private:
    QUrl m_url;
    QString m_localPath;
    HttpRequestPtr m_request;
    bool m_finished = false;
};

} // namespace platform::media
