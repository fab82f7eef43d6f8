#include "platform/foundation/BackgroundFileCopy.h"

#include <QFile>
#include <QThread>

#include "platform/foundation/SafeSave.h"

namespace platform {

namespace {
constexpr qint64 kCopyChunkBytes = 256 * 1024;
// Progress is told at most once per this many bytes: a report per chunk would flood the event loop.
constexpr qint64 kCopyReportBytes = 4 * 1024 * 1024;
} // namespace

BackgroundFileCopy::BackgroundFileCopy(const QString &from, const QString &to, qint64 maxBytes)
    : m_from(from), m_to(to), m_maxBytes(maxBytes)
{
}

BackgroundFileCopy::~BackgroundFileCopy()
{
    cancel();
}

void BackgroundFileCopy::start()
{
    if (m_thread)
        return;
    m_thread.reset(QThread::create([this] { run(); }));
    m_thread->start();
}

void BackgroundFileCopy::cancel()
{
    if (m_ended)
        return;
    m_ended = true;
    m_cancelled = true;
    if (m_thread)
        m_thread->wait();
    // Committed, but its end was not told: the caller no longer wants it.
    if (m_committed)
        QFile::remove(m_to);
}

// Runs on the copy's thread; touches only what does not change while it runs.
void BackgroundFileCopy::run()
{
    QFile source(m_from);
    if (!source.open(QIODevice::ReadOnly)) {
        report([this, error = source.errorString()] { finish(Outcome::Failed, error); });
        return;
    }
    const qint64 total = source.size();
    SafeSave target(m_to);
    QByteArray chunk(kCopyChunkBytes, Qt::Uninitialized);
    qint64 copied = 0;
    qint64 told = 0;
    QString error;
    Outcome outcome = Outcome::Copied;
    while (error.isEmpty()) {
        if (m_cancelled)
            return; // the unfinished copy goes with `target`
        // Read until the end, not until atEnd(): a pipe has no size to stop at.
        const qint64 read = source.read(chunk.data(), chunk.size());
        if (read < 0) {
            error = source.errorString();
        } else if (read == 0) {
            break;
        } else if (m_maxBytes > 0 && copied + read > m_maxBytes) {
            outcome = Outcome::TooLarge;
            error = QStringLiteral("the file is larger than %1 bytes").arg(m_maxBytes);
        } else if (!target.append(QByteArrayView(chunk.constData(), read))) {
            error = target.finish().error;
        } else {
            copied += read;
            if (copied - told >= kCopyReportBytes) {
                told = copied;
                report([this, copied, total] {
                    if (m_onProgress)
                        m_onProgress(copied, qMax(copied, total));
                });
            }
        }
    }
    if (error.isEmpty()) {
        if (m_cancelled)
            return;
        if (const SafeSave::Result saved = target.finish(); saved.saved())
            m_committed = true; // before the end is told: a cancel from now on removes the file
        else
            error = saved.error;
    }
    if (!error.isEmpty() && outcome == Outcome::Copied)
        outcome = Outcome::Failed;
    if (!m_cancelled)
        report([this, outcome, error] { finish(outcome, error); });
}

// Queued to this object's thread; dropped with the object, and ignored once it was cancelled.
void BackgroundFileCopy::report(std::function<void()> call)
{
    QMetaObject::invokeMethod(
        this,
        [this, call = std::move(call)] {
            if (!m_ended)
                call();
        },
        Qt::QueuedConnection);
}

void BackgroundFileCopy::finish(Outcome outcome, const QString &error)
{
    m_ended = true;
    if (m_thread)
        m_thread->wait();
    if (m_onFinished) {
        const FinishedHandler handler = m_onFinished;
        handler(outcome, error);
    }
}

} // namespace platform
