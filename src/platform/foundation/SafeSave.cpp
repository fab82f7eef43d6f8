#include "platform/foundation/SafeSave.h"

#include <atomic>
#include <cerrno>

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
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

// Atomic: a save on a worker thread reads it while a test on the main thread may set it.
std::atomic<SafeSave::SyncCall> syncCall{nullptr};

int syncToDisk(int descriptor)
{
#ifdef Q_OS_UNIX
    const SafeSave::SyncCall call = syncCall.load();
    return call ? call(descriptor) : ::fsync(descriptor);
#else
    Q_UNUSED(descriptor);
    return 0;
#endif
}
} // namespace

SafeSave::SyncCall SafeSave::setSyncCall(SyncCall call)
{
    return syncCall.exchange(call);
}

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
    // A file system that allots blocks at write-back reports a full disk only here, and commit()
    // syncs without looking at the answer.
    errno = 0;
    if (!m_failure && syncToDisk(m_file.handle()) != 0)
        fail(errno);
    if (!m_failure) {
        errno = 0;
        if (!m_file.commit())
            fail(errno);
    }
    if (m_failure)
        return *m_failure;
    // The rename is an entry in the folder, which sits in the cache until the folder is synced.
    if (const int folderError = syncFolder(); folderError != 0) {
        const QString error = qt_error_string(folderError);
        qCWarning(lcSave).noquote()
            << QStringLiteral("%1 was saved, but its folder was not synced (%2): a power cut may lose it")
                   .arg(m_path, error);
        return Result{isNoRoom(folderError) ? Result::Status::StorageFull : Result::Status::Failed, error};
    }
    return Result{Result::Status::Saved, QString()};
}

int SafeSave::syncFolder() const
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).absolutePath());
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    errno = 0;
    const int synced = syncToDisk(descriptor);
    const int syncError = synced == 0 ? 0 : errno;
    ::close(descriptor);
    // EINVAL: a file system that has no folder entries to sync (it says so for every folder).
    return syncError == EINVAL ? 0 : syncError;
#else
    return 0;
#endif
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
