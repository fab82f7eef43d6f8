#pragma once

#include <optional>

#include <QByteArrayView>
#include <QFileDevice>
#include <QImage>
#include <QSaveFile>
#include <QString>

namespace platform {

// Writes a whole file so that a failed save leaves the old one as it was. Every file the app keeps
// goes through here rather than through QSaveFile::commit() alone: Qt 6.4's commit() does not look
// at its own last flush, so on a full disk it renames a short or empty file over the good one. Here
// the bytes reach the system unbuffered, and the counts, the file's error, its size and the sync to
// disk are checked before the new file replaces the old; on any failure it is dropped instead. After
// the rename the folder is synced too, so that a power cut cannot take the new name away again; when
// that sync fails, the new file is in place but the save is reported as failed, as it may not last.
// A failure is logged (category qindra.foundation.save) with the path and the system's reason.
//
// One piece at a time: SafeSave save(path); save.append(...) ...; save.finish(). All at once: write().
class SafeSave
{
public:
    struct Result
    {
        // StorageFull: the disk, the user's quota or the process's file-size limit had no room.
        enum class Status { Saved, StorageFull, Failed };
        Status status = Status::Failed;
        QString error; // the system's reason, when not Saved

        bool saved() const { return status == Status::Saved; }
        bool storageFull() const { return status == Status::StorageFull; }
        explicit operator bool() const { return saved(); }
    };

    // With `permissions`, the new file gets them; without, it keeps the old file's (or the umask's
    // for a new one), as QSaveFile does.
    explicit SafeSave(const QString &path,
                      std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    SafeSave(const SafeSave &) = delete;
    SafeSave &operator=(const SafeSave &) = delete;

    // Adds bytes to the new file; false once anything has failed (the open included).
    bool append(QByteArrayView bytes);
    // Replaces the file with what was appended, or leaves it as it was and says why.
    Result finish();

    static Result write(const QString &path, QByteArrayView data,
                        std::optional<QFileDevice::Permissions> permissions = std::nullopt);
    // `image` in `format` ("PNG", "JPEG") at `quality` (Qt's 0 to 100, -1 for the format's default),
    // encoded whole before anything is written.
    static Result writeImage(const QString &path, const QImage &image, const char *format, int quality = -1,
                             std::optional<QFileDevice::Permissions> permissions = std::nullopt);

    // The call that brings a file's or a folder's bytes to disk: fsync(2) by default. Tests put in one
    // that fails, as a disk does that reports its trouble only at the sync. Returns the call it
    // replaced; nullptr puts fsync back. Read by saves on any thread.
    using SyncCall = int (*)(int descriptor);
    static SyncCall setSyncCall(SyncCall call);

private:
    // Records the first failure (errno as the failing call left it, 0 where there is none, with
    // `reason` then) and drops the new file.
    void fail(int systemError, const QString &reason = QString());
    // Syncs the folder that holds the file, so that its new name lasts: 0, or the system's error.
    int syncFolder() const;

    QString m_path;
    QSaveFile m_file;
    qint64 m_size = 0;
    std::optional<Result> m_failure;
};

} // namespace platform
