#include "platform/net/HttpRequest.h"

#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>

#include "platform/foundation/SafeSave.h"
#include "platform/net/HttpContentRange.h"
#include "platform/net/HttpTransport.h"
#include "platform/net/LoopbackGuard.h"
#include "platform/net/MultipartBodyDevice.h"
#include "platform/net/TransferBandwidth.h"
#include "platform/net/UrlEscaping.h"

namespace platform {

namespace {
// A part name or file name inside a quoted Content-Disposition parameter: quotes and line breaks
// would end the header early, so they are encoded the way browsers do.
QByteArray dispositionText(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('"', "%22");
    bytes.replace('\r', "%0D");
    bytes.replace('\n', "%0A");
    return bytes;
}

bool isHttpUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}
} // namespace

void HttpRequestDeleter::operator()(HttpRequest *request) const
{
    if (!request)
        return;
    request->cancel();
    request->deleteLater();
}

HttpRequest::HttpRequest(const QUrl &url, QObject *parent) : QObject(parent), m_url(url) {}

HttpRequest::~HttpRequest()
{
    stopTimers();
    detachTransfer();
    leaveQueue();
}

HttpRequestPtr HttpRequest::create(const QUrl &url)
{
    return HttpRequestPtr(new HttpRequest(url));
}

void HttpRequest::setRequestHeader(const QByteArray &name, const QByteArray &value)
{
    m_headers.append({name, value});
}

void HttpRequest::addPostValue(const QString &name, const QString &value)
{
    m_fields.append({name, value});
}

void HttpRequest::addData(const QByteArray &data, const QString &fileName, const QString &contentType,
                          const QString &name)
{
    m_files.append(FilePart{name, fileName, contentType, data, {}});
}

void HttpRequest::addFile(const QString &filePath, const QString &fileName, const QString &contentType,
                          const QString &name)
{
    m_files.append(FilePart{name, fileName, contentType, {}, filePath});
}

bool HttpRequest::hasStreamedPart() const
{
    for (const FilePart &part : m_files)
        if (!part.filePath.isEmpty())
            return true;
    return false;
}

void HttpRequest::setBody(const QByteArray &body, const QByteArray &contentType)
{
    m_hasBody = true;
    m_body = body;
    m_bodyType = contentType;
}

void HttpRequest::setDownloadDestinationPath(const QString &path, bool allowResume)
{
    m_destinationPath = path;
    m_allowResume = allowResume;
}

QString HttpRequest::resumeValidatorPath(const QString &destination)
{
    return destination + QStringLiteral(".validator");
}

void HttpRequest::setUploadProgressHandler(std::function<void(qint64, qint64)> handler)
{
    m_onUploadProgress = std::move(handler);
}

void HttpRequest::setDownloadProgressHandler(std::function<void(qint64, qint64)> handler)
{
    m_onDownloadProgress = std::move(handler);
}

QByteArray HttpRequest::responseHeader(const QByteArray &name) const
{
    for (const auto &[key, value] : m_responseHeaders)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

QString HttpRequest::responseString() const
{
    static const QRegularExpression charsetPattern(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match =
        charsetPattern.match(QString::fromLatin1(responseHeader("Content-Type")));
    if (match.hasMatch()) {
        QStringDecoder decoder(match.captured(1).toLatin1().constData());
        if (decoder.isValid())
            return decoder.decode(m_data);
    }
    return QString::fromLatin1(m_data);
}

QByteArray HttpRequest::buildBody(QByteArray *contentType) const
{
    if (m_hasBody) {
        *contentType = m_bodyType;
        return m_body;
    }
    if (m_files.isEmpty()) {
        if (m_fields.isEmpty())
            return {};
        *contentType = "application/x-www-form-urlencoded; charset=utf-8";
        return UrlEscaping::encodeQuery(m_fields).toLatin1();
    }
    QByteArray body;
    QString error;
    const std::unique_ptr<MultipartBodyDevice> device = buildMultipart(contentType, &error);
    if (device && device->open(QIODevice::ReadOnly))
        body = device->readAll();
    return body;
}

std::unique_ptr<MultipartBodyDevice> HttpRequest::buildMultipart(QByteArray *contentType,
                                                                 QString *error) const
{
    const QByteArray boundary =
        "----QindraFormBoundary" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
    *contentType = "multipart/form-data; boundary=" + boundary;
    auto device = std::make_unique<MultipartBodyDevice>();
    QByteArray text;
    for (const auto &[name, value] : m_fields) {
        text += "--" + boundary + "\r\n";
        text += "Content-Disposition: form-data; name=\"" + dispositionText(name) + "\"\r\n\r\n";
        text += value.toUtf8() + "\r\n";
    }
    for (const FilePart &part : m_files) {
        text += "--" + boundary + "\r\n";
        text += "Content-Disposition: form-data; name=\"" + dispositionText(part.name) + "\"; filename=\"" +
                dispositionText(part.fileName) + "\"\r\n";
        text += "Content-Type: " + part.contentType.toUtf8() + "\r\n\r\n";
        if (part.filePath.isEmpty()) {
            text += part.data;
        } else {
            device->appendBytes(std::exchange(text, {}));
            if (!device->appendFile(part.filePath)) {
                *error = QStringLiteral("cannot read %1").arg(part.filePath);
                return nullptr;
            }
        }
        text += "\r\n";
    }
    text += "--" + boundary + "--\r\n";
    device->appendBytes(text);
    return device;
}

void HttpRequest::start(HttpQueue &queue)
{
    if (m_state != State::Ready)
        return;
    if (!isHttpUrl(m_url)) {
        // Reported on the next turn of the event loop, like every other outcome.
        m_state = State::Waiting;
        QTimer::singleShot(0, this, [this] {
            if (m_state == State::Waiting && !m_queue)
                fail(HttpError::make(HttpError::BadUrl));
        });
        return;
    }
    m_state = State::Waiting;
    m_queue = &queue;
    queue.enqueue(this);
}

void HttpRequest::beginTransfer(HttpTransport *transport)
{
    m_state = State::Running;
    // A refused host is never handed to the transport, so its name is not looked up either.
    if (!transport || LoopbackGuard::refuses(m_url.host(), "an HTTP request")) {
        // Reported on the next turn of the event loop, like every other outcome.
        QTimer::singleShot(0, this, [this] {
            if (m_state == State::Running && !m_transfer)
                fail(HttpError::make(HttpError::ConnectionFailure));
        });
        return;
    }
    HttpTransport::Request request;
    request.url = m_url;
    request.method = m_method;
    request.maxRedirects = kMaxRedirects;
    if (!m_cookies.isEmpty()) {
        QByteArray header;
        for (const HttpCookie &cookie : std::as_const(m_cookies)) {
            if (!header.isEmpty())
                header += "; ";
            header += cookie.name() + '=' + cookie.value();
        }
        request.headers.append({"Cookie", header});
    }
    request.headers.append(m_headers);

    m_resumeFrom = 0;
    if (!m_destinationPath.isEmpty() && m_allowResume) {
        const QFileInfo existing(m_destinationPath);
        // Without a validator nothing tells whether the server still has the version the part came
        // from: a changed file would answer the range with its new bytes, spliced onto the old ones. Such
        // a part is fetched again from its start.
        const QByteArray validator = readResumeValidator();
        if (existing.exists() && existing.size() > 0 && !validator.isEmpty()) {
            m_resumeFrom = existing.size();
            request.headers.append({"Range", "bytes=" + QByteArray::number(m_resumeFrom) + '-'});
            request.headers.append({"If-Range", validator});
        }
    }

    if (!m_hasBody && hasStreamedPart()) {
        QString error;
        std::unique_ptr<MultipartBodyDevice> streamed = buildMultipart(&request.contentType, &error);
        if (!streamed || !streamed->open(QIODevice::ReadOnly)) {
            // Reported on the next turn of the event loop, like every other outcome.
            QTimer::singleShot(0, this, [this, error] {
                if (m_state == State::Running)
                    fail(HttpError::make(HttpError::FileError, 0, error.toUtf8()));
            });
            return;
        }
        m_bytesToSend = streamed->size();
        request.streamedBody = std::move(streamed);
    } else {
        request.body = buildBody(&request.contentType);
        m_bytesToSend = request.body.size();
    }
    m_bytesSent = 0;
    m_bytesReceived = 0;

    HttpTransfer::Handlers handlers;
    handlers.metaDataChanged = [this] { checkResponseSize(); };
    handlers.readyRead = [this] { onReadyRead(); };
    handlers.finished = [this] { onReplyFinished(); };
    handlers.downloadProgress = [this](qint64 received, qint64 total) {
        onDownloadProgress(received, total);
    };
    handlers.uploadProgress = [this](qint64 sent, qint64 total) {
        // Qt ends an upload with a (0, 0) report: no bytes moved, and it would read as a reset.
        if (sent == 0 && total <= 0)
            return;
        armTimeout();
        m_bytesSent = sent;
        if (m_queue)
            m_queue->requestProgressed(this);
        if (m_onUploadProgress) {
            auto handler = m_onUploadProgress;
            handler(sent, total);
        }
    };
    m_transfer = transport->send(std::move(request), std::move(handlers));
    armTimeout();
    if (m_deadlineMSecs > 0)
        m_deadlineTask = Scheduler::instance().after(this, m_deadlineMSecs, [this] {
            m_deadlineTask = 0;
            if (m_state == State::Running)
                fail(HttpError::make(HttpError::TimedOut));
        });

    if (m_onStarted) {
        auto handler = m_onStarted;
        handler();
    }
}

void HttpRequest::armTimeout()
{
    stopTimeout();
    if (m_timeoutMSecs > 0)
        m_timeoutTask = Scheduler::instance().after(this, m_timeoutMSecs, [this] { onTimeout(); });
}

void HttpRequest::stopTimeout()
{
    if (m_timeoutTask != 0) {
        Scheduler::instance().cancel(m_timeoutTask);
        m_timeoutTask = 0;
    }
}

void HttpRequest::stopTimers()
{
    stopTimeout();
    if (m_deadlineTask != 0) {
        Scheduler::instance().cancel(m_deadlineTask);
        m_deadlineTask = 0;
    }
}

void HttpRequest::detachTransfer()
{
    // Destroying the transfer stops it quietly: no handler of it runs afterwards.
    m_transfer.reset();
}

void HttpRequest::leaveQueue()
{
    // Every end of a request passes here: it stops counting towards the transfer speed.
    if (TransferBandwidth *bandwidth = TransferBandwidth::shared())
        bandwidth->ended(this);
    if (m_queue) {
        HttpQueue *queue = m_queue;
        m_queue = nullptr;
        queue->remove(this);
    }
}

void HttpRequest::cancel()
{
    if (m_state == State::Finished || m_state == State::Failed || m_state == State::Cancelled)
        return;
    m_state = State::Cancelled;
    stopTimers();
    detachTransfer();
    if (m_sink)
        m_sink->close();
    leaveQueue();
}

void HttpRequest::onTimeout()
{
    m_timeoutTask = 0;
    if (m_state != State::Running)
        return;
    fail(HttpError::make(HttpError::TimedOut));
}

// An answer kept in memory must stay under the limit: refused on its announced length before its body
// arrives, else as soon as the bytes received pass it.
bool HttpRequest::checkResponseSize()
{
    if (m_maxResponseBytes <= 0 || !m_destinationPath.isEmpty() || !m_transfer || m_state != State::Running)
        return true;
    const qint64 announced = m_transfer->announcedLength();
    const bool tooLong = announced > m_maxResponseBytes || m_transfer->bytesAvailable() > m_maxResponseBytes;
    if (!tooLong)
        return true;
    fail(HttpError::make(HttpError::AnswerTooLarge, m_transfer->statusCode()));
    return false;
}

void HttpRequest::onDownloadProgress(qint64 received, qint64 total)
{
    armTimeout();
    const qint64 offset = m_sinkPrepared && m_sink ? m_sinkOffset : 0;
    if (TransferBandwidth *bandwidth = TransferBandwidth::shared(); bandwidth && received > 0)
        bandwidth->progressed(this, offset + received);
    if (!m_onDownloadProgress)
        return;
    auto handler = m_onDownloadProgress;
    handler(offset + received, total >= 0 ? offset + total : -1);
}

// Decides, once the status is known, where the answer's bytes go: appended at the server's offset
// (206), into a fresh file (other 2xx) or into memory (error statuses, which leave the file alone).
bool HttpRequest::prepareSink()
{
    if (m_sinkPrepared || m_destinationPath.isEmpty() || !m_transfer)
        return true;
    const int status = m_transfer->statusCode();
    if (status == 0)
        return true;
    m_sinkPrepared = true;
    if (status < 200 || status > 299)
        return true;
    auto file = std::make_unique<QFile>(m_destinationPath);
    if (status == 206) {
        const HttpContentRange range = HttpContentRange::parse(m_transfer->rawHeader("Content-Range"));
        if (!range.valid || range.first < 0 || range.first > m_resumeFrom) {
            fail(HttpError::make(HttpError::IncompleteDownload, status));
            return false;
        }
        if (!file->open(QIODevice::ReadWrite) || !file->resize(range.first) || !file->seek(range.first)) {
            fail(HttpError::make(HttpError::FileError, status));
            return false;
        }
        m_sinkOffset = range.first;
        m_expectedSize = range.total;
    } else {
        if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            fail(HttpError::make(HttpError::FileError, status));
            return false;
        }
        m_sinkOffset = 0;
        m_expectedSize = m_transfer->announcedLength();
        if (m_allowResume)
            keepResumeValidator();
    }
    m_sink = std::move(file);
    return true;
}

QByteArray HttpRequest::readResumeValidator() const
{
    QFile file(resumeValidatorPath(m_destinationPath));
    if (file.size() > kMaxValidatorBytes || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray validator = file.readAll().trimmed();
    if (validator.contains('\n') || validator.contains('\r'))
        return {};
    return validator;
}

// A file started over by this answer continues later only while the server still has this version.
// A weak ETag may not be used for a range, so the modification time stands in for it.
void HttpRequest::keepResumeValidator()
{
    QByteArray validator = m_transfer->rawHeader("ETag").trimmed();
    if (validator.isEmpty() || validator.startsWith("W/"))
        validator = m_transfer->rawHeader("Last-Modified").trimmed();
    const QString path = resumeValidatorPath(m_destinationPath);
    if (validator.isEmpty() || validator.size() > kMaxValidatorBytes) {
        QFile::remove(path);
        return;
    }
    if (!SafeSave::write(path, validator))
        QFile::remove(path);
}

void HttpRequest::onReadyRead()
{
    if (!m_transfer)
        return;
    // Bytes moved, whether or not the throttled progress report says so.
    armTimeout();
    if (m_destinationPath.isEmpty()) {
        m_bytesReceived = m_transfer->bytesAvailable();
        checkResponseSize();
        return;
    }
    if (!prepareSink())
        return;
    if (!m_sink) {
        m_bytesReceived = m_transfer->bytesAvailable();
        return; // an error page: read into memory when it ends
    }
    const QByteArray chunk = m_transfer->readAll();
    m_bytesReceived += chunk.size();
    // Flushed at once: a process killed now leaves every byte it received for the resume.
    if (m_sink->write(chunk) != chunk.size() || !m_sink->flush()) {
        fail(HttpError::make(HttpError::FileError, m_status));
        return;
    }
    // Reported at once too: Qt's own report is throttled, and bytes that arrive just before the answer
    // stalls would otherwise never show.
    onDownloadProgress(m_bytesReceived, m_expectedSize >= 0 ? m_expectedSize - m_sinkOffset : -1);
}

bool HttpRequest::checkDownloadedSize()
{
    m_sink->flush();
    const qint64 size = m_sink->size();
    m_sink->close();
    if (m_expectedSize >= 0 && size != m_expectedSize) {
        fail(HttpError::make(HttpError::IncompleteDownload, m_status));
        return false;
    }
    return true;
}

void HttpRequest::onReplyFinished()
{
    if (m_state != State::Running || !m_transfer)
        return;
    stopTimers();
    HttpTransfer *transfer = m_transfer.get();
    const HttpTransfer::Failure failure = transfer->failure();
    m_status = transfer->statusCode();
    m_responseHeaders = transfer->rawHeaderPairs();
    if (!m_destinationPath.isEmpty() && !prepareSink())
        return;
    if (!checkResponseSize())
        return;
    if (m_sink && m_sink->isOpen()) {
        const QByteArray rest = transfer->readAll();
        m_bytesReceived += rest.size();
        if (m_sink->write(rest) != rest.size()) {
            fail(HttpError::make(HttpError::FileError, m_status));
            return;
        }
    } else {
        m_data = transfer->readAll();
        m_bytesReceived = m_data.size();
    }
    detachTransfer();

    if (failure == HttpTransfer::Failure::RefusedRedirect) {
        fail(HttpError::make(HttpError::TooManyRedirections, m_status));
        return;
    }
    // A connection that broke after the status line still lost the answer.
    const bool transportFailed =
        failure == HttpTransfer::Failure::TimedOut || failure == HttpTransfer::Failure::Connection;
    if (m_status == 0 || transportFailed) {
        switch (failure) {
        case HttpTransfer::Failure::UnknownProtocol:
            fail(HttpError::make(HttpError::BadUrl));
            break;
        case HttpTransfer::Failure::TimedOut:
            fail(HttpError::make(HttpError::TimedOut));
            break;
        default:
            fail(HttpError::make(HttpError::ConnectionFailure));
            break;
        }
        return;
    }
    if (m_status == 401) {
        fail(HttpError::make(HttpError::AuthenticationNeeded, m_status, m_data));
        return;
    }
    if (!m_destinationPath.isEmpty()) {
        if (m_sink) {
            if (!checkDownloadedSize())
                return;
        } else if (m_status == 416 && m_resumeFrom > 0) {
            // Asked to continue past the end: the file is whole if the server says it is that long.
            const HttpContentRange range = HttpContentRange::parse(responseHeader("Content-Range"));
            if (!(range.valid && range.total == m_resumeFrom)) {
                fail(HttpError::make(HttpError::HttpStatus, m_status, m_data));
                return;
            }
        } else {
            // An error page never counts as the file.
            fail(HttpError::make(HttpError::HttpStatus, m_status, m_data));
            return;
        }
    }
    succeed();
}

void HttpRequest::succeed()
{
    m_state = State::Finished;
    leaveQueue();
    if (m_onFinished) {
        auto handler = m_onFinished;
        handler();
    }
}

void HttpRequest::fail(const HttpError &error)
{
    stopTimers();
    detachTransfer();
    if (m_sink)
        m_sink->close();
    m_error = error;
    m_state = State::Failed;
    leaveQueue();
    if (m_onFailed) {
        auto handler = m_onFailed;
        handler();
    }
}

} // namespace platform
