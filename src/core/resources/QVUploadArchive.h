#pragma once

#include <functional>

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace platform {
class SqliteDatabase;
}

// The upload queue's memory: three archives per user ("curUploadData" running, "pauseUploadData"
// paused, "getUploadData" finished), each an ordered list of records compared by content. They live
// in an SQLite journal of their own (Documents/ZR_upload_journal/<user id>_uploads.sqlite, write-ahead
// log), apart from the response cache, so neither a crash report nor clearing the cache takes queued
// uploads with it, and a kill mid-write leaves each archive as it was before or after the change.
// Each change is one transaction. A journal that cannot be opened fails the call with errorText();
// it never crashes. Main thread.
class QVUploadArchive
{
public:
    static constexpr const char *kRunningArchive = "curUploadData";
    static constexpr const char *kPausedArchive = "pauseUploadData";
    static constexpr const char *kFinishedArchive = "getUploadData";
    static constexpr const char *kFolderName = "ZR_upload_journal";

    // The archives of `userId`.
    explicit QVUploadArchive(qint64 userId);
    // The archives of the signed-in user (QVUserTool::currentUserId).
    static QVUploadArchive currentUser();

    // Appends `element` at the end of the archive.
    bool append(const QString &archive, const QVariantMap &element);
    // The archive's records in order; empty for an archive never written or on failure (see ok).
    QVariantList read(const QString &archive, bool *ok = nullptr);
    // Removes every record equal to `element`; none equal leaves the archive as it was.
    bool remove(const QString &archive, const QVariantMap &element);
    // Removes every record equal to `element` from `from` and appends `moved` to `to`, in one
    // transaction: a failure leaves both archives as they were.
    bool move(const QString &from, const QString &to, const QVariantMap &element, const QVariantMap &moved);

    // Removes every record of the archives `from` for which `matches` holds and, when `to` is not
    // empty, appends `moved` to `to`, in one transaction: a kill or a failure leaves all of them as
    // they were or all changed, so a record is never lost or doubled between two archives.
    bool moveMatching(const QStringList &from, const std::function<bool(const QVariantMap &)> &matches,
                      const QString &to, const QVariantMap &moved);
    // Empties the archives, in one transaction.
    bool clear(const QStringList &archives);

    QString path() const { return m_path; }
    QString errorText() const { return m_errorText; }

private:
    // Opens the journal and runs `work` inside one transaction, committed only when it returns true.
    bool inTransaction(const std::function<bool(platform::SqliteDatabase &)> &work);
    bool openJournal(platform::SqliteDatabase &journal);

    QString m_path;
    QString m_errorText;
};
