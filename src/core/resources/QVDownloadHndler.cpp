/*
 * Runs downloads by key, with m_running holding one entry for each transfer that is queued or
 * running. start() adds the entry and send() gives it a request, whose handlers find the entry
 * again by key. onFinished() checks the size and moves the part into place; onFailed() repeats a
 * time-out or gives up through stop(). An entry leaves m_running before its end is reported, and
 * dropping it cancels its request. The methods for the current item only work out its key or
 * transfer and call the ones that take a key.
 */
#include "core/resources/QVDownloadHndler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "core/QVConfigrationTool.h"
#include "core/resources/QVDownloadProgressDelegate.h"
#include "core/resources/QVResourceFileType.h"
#include "core/resources/QVResourceTool.h"
#include "platform/foundation/HomeFile.h"
#include "platform/net/UrlEscaping.h"

namespace {

// The receiver is held as a QObject because QPointer needs one, and is cast across to the delegate
// interface here. The result is null when the object is gone, was never given or does not
// implement the interface, so callers test it.
QVDownloadProgressDelegate *downloadReceiver(const QPointer<QObject> &object)
{
    return dynamic_cast<QVDownloadProgressDelegate *>(object.data());
}

// A whole number, as JSON gives it (a number without fraction) or as decimal digits.
std::optional<qint64> downloadWholeNumber(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return value.toLongLong();
    case QMetaType::Double: {
        const double number = value.toDouble();
        if (number != qint64(number) || number < -9.0e15 || number > 9.0e15)
            return std::nullopt;
        return qint64(number);
    }
    case QMetaType::QString: {
        // Eighteen digits always fit a qint64, whose largest value has nineteen, so the conversion
        // below cannot overflow. A sign, a blank or a letter, as in "-5" or "12a", gives no
        // number.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
        const QString text = value.toString();
        if (!digits.match(text).hasMatch())
            return std::nullopt;
        return text.toLongLong();
    }
    default:
        return std::nullopt;
    }
}

} // namespace

QVDownloadHndler &QVDownloadHndler::sharedDownloadHndler()
{
    static QVDownloadHndler handler;
    return handler;
}

QVDownloadHndler::QVDownloadHndler(QObject *parent) : QObject(parent), m_queue(kMaxConcurrent) {}

QVDownloadHndler::~QVDownloadHndler()
{
    // Every transfer is cancelled before the queue goes; no handler runs for it.
    m_running.clear();
}

void QVDownloadHndler::setDownloadHndlerInfoWithDictionary(const QVariantMap &item,
                                                           const QVariantMap &userInfo, int type,
                                                           QObject *progressDelegate)
{
    // Only the current item changes here; transfers already started keep their own copy of item,
    // type and receiver.
    m_fileDic = item;
    m_userInfo = userInfo;
    m_type = type;
    m_progressDelegate = progressDelegate;
}

bool QVDownloadHndler::startDownload()
{
    const std::optional<Transfer> transfer = resourceTransfer(m_type, m_fileDic);
    if (!transfer)
        return false;
    // When the key is already under way this returns early, so the running transfer keeps its user
    // info and receiver.
    if (!start(*transfer, m_progressDelegate))
        return false;
    find(transfer->key)->userInfo = m_userInfo;
    return true;
}

void QVDownloadHndler::pauseDownLoad()
{
    // The local file name is also the key that resourceTransfer() gives the item, so it can be
    // paused without building the whole transfer.
    if (const std::optional<QString> name = localFileName(m_type, m_fileDic))
        pause(*name);
}

bool QVDownloadHndler::hasFailedDownload() const
{
    const std::optional<QString> name = localFileName(m_type, m_fileDic);
    return name && hasFailed(*name);
}

bool QVDownloadHndler::isDownloading()
{
    const std::optional<QString> name = localFileName(m_type, m_fileDic);
    return name && isRunning(*name, m_progressDelegate);
}

std::optional<QString> QVDownloadHndler::localFileName(int type, const QVariantMap &item)
{
    const std::optional<qint64> id = downloadWholeNumber(item.value(QStringLiteral("resourceId")));
    if (!id)
        return std::nullopt;
    // Type 2 and resource id 15 with the suffix "pdf" give "2_15.pdf". Only the parsed number
    // enters the name, not the server's text, so an id given as "015" also becomes 15.
    const QString base = QStringLiteral("%1_%2").arg(type).arg(*id);
    if (const std::optional<QString> suffix =
            QVResourceFileType::savedSuffix(item.value(QStringLiteral("attachment")).toMap()))
        return base + QLatin1Char('.') + *suffix;
    return base;
}

std::optional<QVDownloadHndler::Transfer> QVDownloadHndler::resourceTransfer(int type,
                                                                             const QVariantMap &item)
{
    const std::optional<QString> name = localFileName(type, item);
    if (!name)
        return std::nullopt;
    const QVariantMap attachment = item.value(QStringLiteral("attachment")).toMap();
    Transfer transfer;
    transfer.key = *name;
    // The address keeps its own "/" and "%XX"; anything else that may not stand in an address (a
    // Chinese file name) is escaped as UTF-8.
    transfer.url = QUrl(platform::UrlEscaping::escapeUrlText(
                            QVConfigrationTool::schoolRoot() + QStringLiteral("file") +
                            attachment.value(QStringLiteral("attachmentWebAddr")).toString()),
                        QUrl::StrictMode);
    transfer.tempPath = QVResourceTool::getResourceTempPathWithFileName(*name);
    transfer.finalPath = QVResourceTool::getResourcePathWithFileName(*name);
    // A missing or unreadable size becomes 0, which makes onFinished() accept a file of any
    // length.
    transfer.expectedSize =
        downloadWholeNumber(attachment.value(QStringLiteral("attachmentSize"))).value_or(0);
    transfer.item = item;
    transfer.type = type;
    return transfer;
}

bool QVDownloadHndler::start(const Transfer &transfer, QObject *progressDelegate)
{
    // Both files are named from what the server listed: they must lie inside the app home.
    if (transfer.key.isEmpty() || find(transfer.key) || !platform::HomeFile::insideHome(transfer.tempPath) ||
        !platform::HomeFile::insideHome(transfer.finalPath))
        return false;
    // A new try clears the old failure, so hasFailed() is false while the transfer waits or runs.
    m_failed.remove(transfer.key);
    auto running = std::make_unique<Running>();
    running->transfer = transfer;
    running->receiver = progressDelegate;
    // The entry must be in m_running before send(), because the request's handlers look it up
    // there and do nothing without it. Each entry has its own allocation, so references to it stay
    // valid when the vector grows.
    m_running.push_back(std::move(running));
    send(*m_running.back());
    return true;
}

void QVDownloadHndler::pause(const QString &key)
{
    // Dropping the request cancels it; the part on disk stays.
    take(key);
    // Done even when nothing was running, so pausing a failed download also clears its failure
    // mark.
    m_failed.remove(key);
}

// Unlike pause(), this keeps the failures remembered for other keys.
void QVDownloadHndler::pauseAll()
{
    // Dropping the requests cancels them, as pause() does; no handler runs for them.
    m_running.clear();
    m_queue.releaseNetwork();
}

bool QVDownloadHndler::isRunning(const QString &key, QObject *progressDelegate)
{
    Running *running = find(key);
    if (!running)
        return false;
    // A query without a delegate leaves the present receiver in place.
    if (progressDelegate)
        running->receiver = progressDelegate;
    return true;
}

void QVDownloadHndler::detachReceiver(const QObject *receiver)
{
    if (!receiver)
        return;
    // The transfers themselves go on, only without a receiver, until isRunning() is called with a
    // new one.
    for (const auto &running : m_running)
        if (running->receiver == receiver)
            running->receiver = nullptr;
}

QStringList QVDownloadHndler::keys() const
{
    QStringList found;
    for (const auto &running : m_running)
        found << running->transfer.key;
    return found;
}

QVDownloadHndler::Running *QVDownloadHndler::find(const QString &key)
{
    for (const auto &running : m_running)
        if (running->transfer.key == key)
            return running.get();
    return nullptr;
}

// Removes the entry and hands its ownership to the caller, or null for an unknown key. The request
// lives as long as the returned pointer: pause() drops it at once, while stop() and onFinished()
// hold it until they have reported.
std::unique_ptr<QVDownloadHndler::Running> QVDownloadHndler::take(const QString &key)
{
    for (auto it = m_running.begin(); it != m_running.end(); ++it) {
        if ((*it)->transfer.key == key) {
            // Moved out first, because erase() destroys the element; the order of the other
            // entries stays.
            std::unique_ptr<Running> taken = std::move(*it);
            m_running.erase(it);
            return taken;
        }
    }
    return nullptr;
}

// Used for the first try and for each repeat after a time-out; a repeat replaces the entry's
// earlier request.
void QVDownloadHndler::send(Running &running)
{
    const Transfer &transfer = running.transfer;
    QDir().mkpath(QFileInfo(transfer.tempPath).absolutePath());
    running.request = platform::HttpRequest::create(transfer.url);
    platform::HttpRequest *request = running.request.get();
    request->setDownloadDestinationPath(transfer.tempPath, true);
    // The handlers hold a copy of the key rather than a pointer to the entry, since a pause may
    // have removed the entry by the time one runs.
    const QString key = transfer.key;
    request->setDownloadProgressHandler([this, key](qint64 done, qint64 total) {
        Running *current = find(key);
        if (!current)
            return;
        if (QVDownloadProgressDelegate *receiver = downloadReceiver(current->receiver))
            receiver->setProgress(partProgress(current->transfer, done, total));
    });
    request->setFinishedHandler([this, key] { onFinished(key); });
    request->setFailedHandler([this, key] { onFailed(key); });
    request->start(m_queue);
}

// The part done while the transfer runs; never 1, which only the file in place may report.
double QVDownloadHndler::partProgress(const Transfer &transfer, qint64 done, qint64 total)
{
    // The announced size goes before the total the request reports. With 1200 announced, 300 bytes
    // done give 0.25 and all 1200 give 0.999; with neither size known the progress stays at 0.
    const qint64 whole = transfer.expectedSize > 0 ? transfer.expectedSize : total;
    if (whole <= 0 || done <= 0)
        return 0.0;
    return qMin(double(done) / double(whole), 0.999);
}

void QVDownloadHndler::onFinished(const QString &key)
{
    Running *running = find(key);
    if (!running)
        return;
    const Transfer transfer = running->transfer;
    const qint64 size = QFileInfo(transfer.tempPath).size();
    // With 5000 bytes announced, a file of 4990 is thrown away, not kept as a part.
    if (transfer.expectedSize > 0 && size != transfer.expectedSize) {
        // The server's whole file is not the announced one: it must not pass for it, and a resume
        // of it could never end, so the next start begins afresh.
        stop(key, true);
        return;
    }
    QDir().mkpath(QFileInfo(transfer.finalPath).absolutePath());
    // QFile::rename() does not overwrite, so an older copy has to go first or the move would fail.
    QFile::remove(transfer.finalPath);
    if (!QFile::rename(transfer.tempPath, transfer.finalPath)) {
        // The complete part stays in the temporary folder, and the transfer counts as failed.
        stop(key, false);
        return;
    }
    // The saved validator belongs to the part, which has just been moved away; it is removed only
    // now so that a failed move keeps both together.
    QFile::remove(platform::HttpRequest::resumeValidatorPath(transfer.tempPath));
    // Taken out before anyone is told, so a receiver or slot that asks finds the key no longer
    // running and may start it again. The local pointer keeps the receiver and user info at hand
    // until the signal is sent.
    const std::unique_ptr<Running> done = take(key);
    if (QVDownloadProgressDelegate *receiver = downloadReceiver(done->receiver))
        receiver->setProgress(1.0);
    Q_EMIT downloadFinished(transfer.item, transfer.type, transfer.finalPath, done->userInfo);
}

void QVDownloadHndler::onFailed(const QString &key)
{
    Running *running = find(key);
    if (!running)
        return;
    // Two repeats make three tries in all. The count belongs to the entry and is not reset by
    // progress in between; the entry keeps its place and receiver, and nobody is told of the
    // time-out.
    if (running->request->error().code == platform::HttpError::TimedOut &&
        running->retries < kTimeoutRetries) {
        ++running->retries;
        send(*running);
        return;
    }
    stop(key, false);
}

// The common end of a transfer that did not succeed. A key no longer in m_running is ignored, so a
// pause that came first is not reported as a failure.
void QVDownloadHndler::stop(const QString &key, bool discardPart)
{
    const std::unique_ptr<Running> stopped = take(key);
    if (!stopped)
        return;
    const Transfer &transfer = stopped->transfer;
    if (discardPart) {
        // Part and validator go together, so the next start finds nothing to continue.
        QFile::remove(transfer.tempPath);
        QFile::remove(platform::HttpRequest::resumeValidatorPath(transfer.tempPath));
    }
    // Marked before the receiver and the signal, so hasFailed() already answers true to whoever
    // reacts to them.
    m_failed.insert(transfer.key);
    // Read after the removal above: a discarded part counts as 0 bytes, and a kept one of 250 out
    // of 1000 reports 0.25.
    const qint64 part = QFileInfo(transfer.tempPath).size();
    if (QVDownloadProgressDelegate *receiver = downloadReceiver(stopped->receiver))
        receiver->downloadStopped(
            transfer.expectedSize > 0 ? qMin(double(part) / double(transfer.expectedSize), 0.999) : 0.0);
    Q_EMIT downloadStopped(transfer.item, transfer.type);
}
