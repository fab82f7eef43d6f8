#include "platform/foundation/SafeSave.h"

#include <cerrno>

#include <QBuffer>
#include <QLoggingCategory>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcSave, "qindra.foundation.save", QtInfoMsg)

bool isNoRoom(int error)
{
#ifdef EDQUOT
    if (error == EDQUOT)
        return true;
#endif
    return error == ENOSPC || error == EFBIG;
}
} // namespace

SafeSave::SafeSave(const QString &path, std::optional<QFileDevice::Permissions> permissions)
    : m_path(path), m_file(path)
{
    // Unbuffered, each write reaches the system at once: a short write and its errno are seen here.
    errno = 0;
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        fail(errno);
        return;
    }
    // The new file would take the old one's permissions: set on every write, they narrow a wider one.
    errno = 0;
    if (permissions && !m_file.setPermissions(*permissions))
        fail(errno);
}

void SafeSave::fail(int systemError, const QString &reason)
{
    if (m_failure)
        return;
    Result failure;
    failure.status = isNoRoom(systemError) ? Result::Status::StorageFull : Result::Status::Failed;
    failure.error = systemError != 0   ? qt_error_string(systemError)
                    : reason.isEmpty() ? m_file.errorString()
                                       : reason;
    if (m_file.isOpen())
        m_file.cancelWriting();
    qCWarning(lcSave).noquote()
        << QStringLiteral("%1 was not saved (%2); the file on disk is as it was").arg(m_path, failure.error);
    m_failure = std::move(failure);
}

bool SafeSave::append(QByteArrayView bytes)
{
    if (m_failure)
        return false;
    if (bytes.isEmpty())
        return true;
    errno = 0;
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size()) {
        fail(errno);
        return false;
    }
    m_size += bytes.size();
    return true;
}

SafeSave::Result SafeSave::finish()
{
    if (!m_failure) {
        errno = 0;
        if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
            fail(errno);
    }
    // The size on disk, not the counts the writes claimed.
    if (!m_failure && m_file.size() != m_size)
        fail(0, QStringLiteral("the file holds %1 of %2 bytes").arg(m_file.size()).arg(m_size));
#ifdef Q_OS_UNIX
    // A file system that allots blocks at write-back reports a full disk only here, and commit()
    // syncs without looking at the answer.
    errno = 0;
    if (!m_failure && ::fsync(m_file.handle()) != 0)
        fail(errno);
#endif
    if (!m_failure) {
        errno = 0;
        if (!m_file.commit())
            fail(errno);
    }
    if (m_failure)
        return *m_failure;
    return Result{Result::Status::Saved, QString()};
}

SafeSave::Result SafeSave::write(const QString &path, QByteArrayView data,
                                 std::optional<QFileDevice::Permissions> permissions)
{
    SafeSave save(path, permissions);
    save.append(data);
    return save.finish();
}

SafeSave::Result SafeSave::writeImage(const QString &path, const QImage &image, const char *format,
                                      int quality, std::optional<QFileDevice::Permissions> permissions)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // Not the disk's doing, and nothing was written: left to the caller to report.
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format, quality))
        return Result{Result::Status::Failed,
                      QStringLiteral("the picture could not be encoded as %1").arg(QLatin1String(format))};
    return write(path, bytes, permissions);
}

} // namespace platform
