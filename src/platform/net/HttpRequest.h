#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "platform/foundation/Scheduler.h"
#include "platform/net/HttpCookie.h"
#include "platform/net/HttpError.h"
#include "platform/net/HttpQueue.h"
#include "platform/net/HttpTransfer.h"

class QFile;

namespace platform {
class MultipartBodyDevice;
}

namespace platform {

class HttpRequest;

// Owners hold requests through this pointer: dropping it cancels the request (no handler runs after)
// and deletes it on the next turn of the event loop, so an owner may drop it from inside a handler.
struct HttpRequestDeleter
{
    void operator()(HttpRequest *request) const;
};
using HttpRequestPtr = std::unique_ptr<HttpRequest, HttpRequestDeleter>;

// One HTTP exchange. The owner sets the method, cookies, form fields or file parts, then starts it
// on a queue; it reports start, progress, the answer or the failure through handlers, always on the
// main thread and never after `cancel`. Every answer counts as finished whatever its status, except
// 401, which fails with AuthenticationNeeded; the owner judges the status.
//
// The time-out counts from the moment the request leaves the queue and starts again whenever bytes
// move, so a slow but steady upload is not cut off. A deadline, when set, also counts from leaving the
// queue but never starts again: a server that keeps the line alive with a byte now and then still
// cannot hold the request for longer. Both run on the platform scheduler, so tests move them with the
// manual clock. A size limit, when set, fails an answer as soon as its announced length or the bytes
// received pass it.
//
// Redirects are followed up to kMaxRedirects and only on the request's own server (same scheme, host
// and port): an address its owner checked cannot lead to another host or port, and cookies never
// reach another server. A refused redirect fails with TooManyRedirections.
//
// With a download destination the body goes into that file instead of memory. With resume allowed
// an existing file is continued with a "Range" header: a 206 answer appends from the offset the
// server names, a 200 answer starts the file over, and at the end the file must have the size the
// server announced (Content-Range or Content-Length). The validator of the answer that started the
// file (its strong ETag, else its Last-Modified) is kept beside it (resumeValidatorPath) and sent as
// "If-Range" with the "Range", so that a file changed on the server meanwhile comes whole (200) and
// starts the file over instead of being spliced onto the old part. A file whose first answer gave no
// validator is never continued: it is fetched again from its start.
class HttpRequest : public QObject
{
    Q_OBJECT

public:
    enum class State { Ready, Waiting, Running, Finished, Failed, Cancelled };
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    static constexpr qint64 kDefaultTimeoutMSecs = 10'000;
    // The longest validator kept for a resumable download; a longer one is not kept.
    static constexpr qint64 kMaxValidatorBytes = 256;
    static constexpr int kMaxRedirects = 5;

    explicit HttpRequest(const QUrl &url, QObject *parent = nullptr);
    ~HttpRequest() override;
    static HttpRequestPtr create(const QUrl &url);

    QUrl url() const { return m_url; }
    QByteArray method() const { return m_method; }
    void setMethod(const QByteArray &method) { m_method = method; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    qint64 timeoutMSecs() const { return m_timeoutMSecs; }
    void setTimeoutMSecs(qint64 timeout) { m_timeoutMSecs = timeout; }
    // The longest the transfer may take in all; 0 (the default) sets none.
    qint64 deadlineMSecs() const { return m_deadlineMSecs; }
    void setDeadlineMSecs(qint64 deadline) { m_deadlineMSecs = deadline; }
    // The most bytes an answer may have; 0 (the default) sets no limit. A request with a download
    // destination is not limited.
    qint64 maxResponseBytes() const { return m_maxResponseBytes; }
    void setMaxResponseBytes(qint64 bytes) { m_maxResponseBytes = bytes; }

    // Sent as one "Cookie" header, "name=value" pairs in list order joined by "; ". No stored cookie
    // is added and no cookie of the answer is kept.
    void setRequestCookies(const QList<HttpCookie> &cookies) { m_cookies = cookies; }
    QList<HttpCookie> requestCookies() const { return m_cookies; }
    void setRequestHeader(const QByteArray &name, const QByteArray &value);

    // Form fields; a name may repeat and order is kept. Without file parts the body is URL-encoded,
    // with any file part it is multipart: all text fields first, then the file parts.
    void addPostValue(const QString &name, const QString &value);
    void addData(const QByteArray &data, const QString &fileName, const QString &contentType,
                 const QString &name);
    // A file part whose bytes are read from `filePath` while the body is sent, never held in memory
    // whole. The file must keep its size until the request ends.
    void addFile(const QString &filePath, const QString &fileName, const QString &contentType,
                 const QString &name);
    const QList<QPair<QString, QString>> &postValues() const { return m_fields; }
    // A ready-made body; takes the place of the form.
    void setBody(const QByteArray &body, const QByteArray &contentType);

    void setDownloadDestinationPath(const QString &path, bool allowResume);
    QString downloadDestinationPath() const { return m_destinationPath; }
    // Where a resumable download to `destination` keeps the validator of its file; whoever moves or
    // removes the partial file removes this one too.
    static QString resumeValidatorPath(const QString &destination);

    void setStartedHandler(std::function<void()> handler) { m_onStarted = std::move(handler); }
    void setFinishedHandler(std::function<void()> handler) { m_onFinished = std::move(handler); }
    void setFailedHandler(std::function<void()> handler) { m_onFailed = std::move(handler); }
    // Bytes sent of the request body, and bytes received (counting a resumed file's earlier part).
    // A total of -1 means unknown.
    void setUploadProgressHandler(std::function<void(qint64 done, qint64 total)> handler);
    void setDownloadProgressHandler(std::function<void(qint64 done, qint64 total)> handler);

    // Queues the request; it runs when the queue has room. A bad address fails asynchronously.
    void start(HttpQueue &queue = HttpQueue::shared());
    // Stops the request wherever it is; no handler runs for it afterwards. A finished request stays
    // as it is.
    void cancel();

    // Bytes of the body the transfer has reported sent, and the body's size.
    qint64 bytesSent() const { return m_bytesSent; }
    qint64 bytesToSend() const { return m_bytesToSend; }
    bool isUploadComplete() const { return m_state == State::Running && m_bytesSent == m_bytesToSend; }
    // Bytes of the answer's body received so far by this transfer (a resumed file's earlier part not
    // counted).
    qint64 bytesReceived() const { return m_bytesReceived; }

    State state() const { return m_state; }
    bool isInProgress() const { return m_state == State::Waiting || m_state == State::Running; }
    const HttpError &error() const { return m_error; }
    int responseStatusCode() const { return m_status; }
    const Headers &responseHeaders() const { return m_responseHeaders; }
    QByteArray responseHeader(const QByteArray &name) const;
    QByteArray responseData() const { return m_data; }
    // The body as text in the character set the answer's content type names, else ISO Latin-1.
    QString responseString() const;

private:
    friend class HttpQueue;
    // Sends the request on `transport`; without one (the network plugin could not be loaded) it fails.
    void beginTransfer(HttpTransport *transport);
    QByteArray buildBody(QByteArray *contentType) const;
    // The multipart body as pieces; null when a file part cannot be read.
    std::unique_ptr<MultipartBodyDevice> buildMultipart(QByteArray *contentType, QString *error) const;
    bool hasStreamedPart() const;
    void armTimeout();
    void stopTimeout();
    void stopTimers();
    void detachTransfer();
    void leaveQueue();
    void onReadyRead();
    bool checkResponseSize();
    void onReplyFinished();
    void onTimeout();
    void onDownloadProgress(qint64 received, qint64 total);
    bool prepareSink();
    bool checkDownloadedSize();
    void keepResumeValidator();
    // The validator kept beside the destination, or empty when there is none that may be sent.
    QByteArray readResumeValidator() const;
    void succeed();
    void fail(const HttpError &error);

    struct FilePart
    {
        QString name;
        QString fileName;
        QString contentType;
        QByteArray data;
        QString filePath; // read from disk when set
    };

    QUrl m_url;
    QByteArray m_method = "GET";
    int m_tag = 0;
    qint64 m_timeoutMSecs = kDefaultTimeoutMSecs;
    qint64 m_deadlineMSecs = 0;
    qint64 m_maxResponseBytes = 0;
    QList<HttpCookie> m_cookies;
    Headers m_headers;
    QList<QPair<QString, QString>> m_fields;
    QList<FilePart> m_files;
    bool m_hasBody = false;
    QByteArray m_body;
    QByteArray m_bodyType;

    QString m_destinationPath;
    bool m_allowResume = false;
    qint64 m_resumeFrom = 0;    // bytes on disk when the request went out
    qint64 m_sinkOffset = 0;    // where the answer's bytes start in the file
    qint64 m_expectedSize = -1; // the file's final size as announced, -1 unknown
    bool m_sinkPrepared = false;
    std::unique_ptr<QFile> m_sink;

    std::function<void()> m_onStarted;
    std::function<void()> m_onFinished;
    std::function<void()> m_onFailed;
    std::function<void(qint64, qint64)> m_onUploadProgress;
    std::function<void(qint64, qint64)> m_onDownloadProgress;

    State m_state = State::Ready;
    QPointer<HttpQueue> m_queue;
    std::unique_ptr<HttpTransfer> m_transfer;
    Scheduler::TaskId m_timeoutTask = 0;
    Scheduler::TaskId m_deadlineTask = 0;
    HttpError m_error;
    int m_status = 0;
    qint64 m_bytesSent = 0;
    qint64 m_bytesToSend = 0;
    qint64 m_bytesReceived = 0;
    Headers m_responseHeaders;
    QByteArray m_data;
};

} // namespace platform
