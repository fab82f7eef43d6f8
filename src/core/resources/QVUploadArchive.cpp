/*
 * Keeps each upload record as one row of an SQLite journal, its map serialized to a blob and filed
 * under the name of its archive. Every change goes through inTransaction, which opens the journal,
 * begins, runs the caller's work and then commits or rolls back; read opens the journal without a
 * transaction of its own. Rows are not keyed by content, so a removal by record first decodes an
 * archive's rows, compares or matches the maps, and then deletes by sequence number. Between calls
 * the object holds only the path and the last error text.
 */
#include "core/resources/QVUploadArchive.h"

#include <optional>

#include <QDataStream>
#include <QFileInfo>
#include <QIODevice>

#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/SqliteDatabase.h"

namespace {

QByteArray archiveBytes(const QVariantMap &element)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    // Writer and reader set the same stream version, so stored blobs stay readable when the app is
    // built with a later Qt. Changing it on one side only can leave existing records undecodable.
    stream.setVersion(QDataStream::Qt_6_0);
    stream << element;
    return bytes;
}

std::optional<QVariantMap> archiveElement(const QByteArray &bytes)
{
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_6_0);
    QVariantMap element;
    stream >> element;
    // Cut-off or malformed bytes give no value. Callers skip such a row, so it does not hide the
    // rest of its archive; it stays in the table until clear, which deletes without decoding.
    if (stream.status() != QDataStream::Ok)
        return std::nullopt;
    return element;
}

// The autoincrementing seq gives the records their order: a later insert gets a higher number, and
// deleted numbers are not reused. The index matches the queries, which filter by archive and sort
// by seq.
const QList<platform::SqliteDatabase::Upgrade> kUploadArchiveSchema = {
    {1,
     {QStringLiteral("CREATE TABLE records (seq INTEGER PRIMARY KEY AUTOINCREMENT, archive TEXT NOT NULL, "
                     "content BLOB NOT NULL)"),
      QStringLiteral("CREATE INDEX records_archive ON records (archive, seq)")}}};

// The sequence numbers of the records of `archive` equal to `element`.
QVariantList equalRecords(platform::SqliteDatabase &journal, const QString &archive,
                          const QVariantMap &element)
{
    QVariantList found;
    for (const QVariantList &row : journal.rows(
             QStringLiteral("SELECT seq, content FROM records WHERE archive = ? ORDER BY seq"), {archive})) {
        const std::optional<QVariantMap> stored = archiveElement(row.value(1).toByteArray());
        // Decoded maps are compared, not blobs, so a number stored as int still equals the same
        // number held as qint64, although their bytes differ.
        if (stored && *stored == element)
            found.append(row.value(0));
    }
    return found;
}

// Stops at the first failed delete; the false result makes inTransaction roll back the deletes
// before it. An empty list succeeds.
bool removeRecords(platform::SqliteDatabase &journal, const QVariantList &seqs)
{
    for (const QVariant &seq : seqs)
        if (!journal.exec(QStringLiteral("DELETE FROM records WHERE seq = ?"), {seq}))
            return false;
    return true;
}

} // namespace

QVUploadArchive::QVUploadArchive(qint64 userId)
    : m_path(platform::AppHome::documentsPath() + QLatin1Char('/') + QLatin1String(kFolderName) +
             QStringLiteral("/%1_uploads.sqlite").arg(userId))
{
}

// The user id is read once, here. An object kept across a change of user goes on using the earlier
// user's journal.
QVUploadArchive QVUploadArchive::currentUser()
{
    return QVUploadArchive(QVUserTool::currentUserId());
}

bool QVUploadArchive::openJournal(platform::SqliteDatabase &journal)
{
    // The folder has to exist before the open, because SQLite creates a missing database file but
    // not its directory.
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!platform::AppHome::makeUserOnlyPath(folder)) {
        m_errorText = QStringLiteral("cannot make the upload journal's folder %1").arg(folder);
        return false;
    }
    if (!journal.open(m_path, kUploadArchiveSchema)) {
        m_errorText = journal.errorText();
        return false;
    }
    return true;
}

bool QVUploadArchive::inTransaction(const std::function<bool(platform::SqliteDatabase &)> &work)
{
    platform::SqliteDatabase journal;
    if (!openJournal(journal))
        return false;
    // IMMEDIATE takes the write lock before the work reads anything, so no other connection can
    // change the rows between choosing them and deleting them.
    if (!journal.exec(QStringLiteral("BEGIN IMMEDIATE"))) {
        m_errorText = journal.errorText();
        return false;
    }
    if (!work(journal) || !journal.exec(QStringLiteral("COMMIT"))) {
        // The error is taken before the rollback, which is another statement on the same journal,
        // so the text belongs to the step that failed.
        m_errorText = journal.errorText();
        journal.exec(QStringLiteral("ROLLBACK"));
        return false;
    }
    m_errorText.clear();
    return true;
}

bool QVUploadArchive::append(const QString &archive, const QVariantMap &element)
{
    return inTransaction([&](platform::SqliteDatabase &journal) {
        return journal.exec(QStringLiteral("INSERT INTO records (archive, content) VALUES (?, ?)"),
                            {archive, archiveBytes(element)});
    });
}

QVariantList QVUploadArchive::read(const QString &archive, bool *ok)
{
    QVariantList records;
    platform::SqliteDatabase journal;
    const bool opened = openJournal(journal);
    if (opened)
        for (const QVariantList &row : journal.rows(
                 QStringLiteral("SELECT content FROM records WHERE archive = ? ORDER BY seq"), {archive}))
            if (const std::optional<QVariantMap> element = archiveElement(row.value(0).toByteArray()))
                records.append(*element);
    if (ok)
        *ok = opened;
    return records;
}

bool QVUploadArchive::remove(const QString &archive, const QVariantMap &element)
{
    return inTransaction([&](platform::SqliteDatabase &journal) {
        return removeRecords(journal, equalRecords(journal, archive, element));
    });
}

// The append does not depend on a match: with no record equal to `element`, `moved` is still added
// to `to`. Two equal records in `from` are both removed and leave one `moved`.
bool QVUploadArchive::move(const QString &from, const QString &to, const QVariantMap &element,
                           const QVariantMap &moved)
{
    return inTransaction([&](platform::SqliteDatabase &journal) {
        return removeRecords(journal, equalRecords(journal, from, element)) &&
               journal.exec(QStringLiteral("INSERT INTO records (archive, content) VALUES (?, ?)"),
                            {to, archiveBytes(moved)});
    });
}

// Collects the matches of all the source archives first and deletes them afterwards; seq is unique
// across the table, so one list serves every archive. `matches` runs while the write lock is held,
// so it must not change this journal itself.
bool QVUploadArchive::moveMatching(const QStringList &from,
                                   const std::function<bool(const QVariantMap &)> &matches, const QString &to,
                                   const QVariantMap &moved)
{
    return inTransaction([&](platform::SqliteDatabase &journal) {
        QVariantList seqs;
        for (const QString &archive : from)
            for (const QVariantList &row : journal.rows(
                     QStringLiteral("SELECT seq, content FROM records WHERE archive = ? ORDER BY seq"),
                     {archive})) {
                const std::optional<QVariantMap> stored = archiveElement(row.value(1).toByteArray());
                if (stored && matches(*stored))
                    seqs.append(row.value(0));
            }
        if (!removeRecords(journal, seqs))
            return false;
        // At most one record is appended however many matched: three matches over two archives
        // become a single `moved`, and no match still adds it.
        return to.isEmpty() ||
               journal.exec(QStringLiteral("INSERT INTO records (archive, content) VALUES (?, ?)"),
                            {to, archiveBytes(moved)});
    });
}

bool QVUploadArchive::clear(const QStringList &archives)
{
    return inTransaction([&](platform::SqliteDatabase &journal) {
        for (const QString &archive : archives)
            if (!journal.exec(QStringLiteral("DELETE FROM records WHERE archive = ?"), {archive}))
                return false;
        return true;
    });
}
