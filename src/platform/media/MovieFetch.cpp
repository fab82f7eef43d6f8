/*
 * Downloads a movie into a file whose name is fixed when the fetch is made. start() creates a
 * request that writes to that file and shares one small queue with other fetches unless given
 * another; cancel() drops the request but keeps the part. Success sets m_finished, while failure
 * and destruction remove both the file and the validator file that belongs to its resuming.
 */
#include "platform/media/MovieFetch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/Digest.h"

namespace platform::media {

namespace {

// A name of its own per fetch, so that two players of one address never share a file.
QString movieFetchPath(const QUrl &url)
{
    static quint64 serial = 0;
    // "/a/Clip.MOV" gives "mov"; a path without a suffix, or with one that is too long or has
    // other characters, falls to "mp4".
    QString suffix = QFileInfo(url.path()).suffix().toLower();
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,8}$"));
    if (!plain.match(suffix).hasMatch())
        suffix = QStringLiteral("mp4");
    const QString folder = AppHome::tmpPath() + QStringLiteral("/movies");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + Digest::md5Hex(url.toEncoded()) + QLatin1Char('-') +
           QString::number(++serial) + QLatin1Char('.') + suffix;
}

// The QPointer empties itself when the queue is deleted, by the application object that owns it or
// by releaseQueue(), so queue() then makes a new one instead of using a dead pointer.
QPointer<HttpQueue> &movieQueueSlot()
{
    static QPointer<HttpQueue> queue;
    return queue;
}
} // namespace

bool MovieFetch::needsFetch(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

MovieFetch::MovieFetch(const QUrl &url) : m_url(url), m_localPath(movieFetchPath(url)) {}

MovieFetch::~MovieFetch()
{
    // The request goes before the files, so that the transfer has ended when they are removed.
    m_request.reset();
    QFile::remove(m_localPath);
    QFile::remove(HttpRequest::resumeValidatorPath(m_localPath));
}

HttpQueue &MovieFetch::queue()
{
    QPointer<HttpQueue> &queue = movieQueueSlot();
    if (!queue)
        queue = new HttpQueue(kMaxConcurrent, QCoreApplication::instance());
    return *queue;
}

void MovieFetch::releaseQueue()
{
    delete movieQueueSlot().data();
}

void MovieFetch::start(Completion completion, HttpQueue *queue)
{
    m_finished = false;
    m_request = HttpRequest::create(m_url);
    // A stopped fetch started again continues its file.
    m_request->setDownloadDestinationPath(m_localPath, true);
    HttpRequest *request = m_request.get();
    request->setFinishedHandler([this, completion] {
        // Set before the completion runs, because SystemMoviePlayback asks isFinished() from
        // inside it.
        m_finished = true;
        completion(true, QString());
    });
    request->setFailedHandler([this, request, completion] {
        const QString reason = request->error().message;
        const Completion told = completion;
        m_request.reset();
        // Both files go before the completion is told, so a start() after a failure begins from
        // nothing.
        QFile::remove(m_localPath);
        QFile::remove(HttpRequest::resumeValidatorPath(m_localPath));
        told(false, reason);
    });
    request->start(queue ? *queue : MovieFetch::queue());
}

} // namespace platform::media
