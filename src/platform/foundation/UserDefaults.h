#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace platform {

// The user-defaults store: typed values under text keys, kept in Library/Preferences of the app home.
// Changes are saved on the next turn of the event loop and at `synchronize`; the save is atomic, so a
// kill at any moment loses nothing that was synchronised. The file is the user's only (0600).
// While held (the app's start holds the store until its first frame is on screen), saves wait in
// memory and are made as one on the turn of the event loop after the release: each save waits for
// the disk, and a fresh home's start would otherwise make several before its first frame.
// A file that does not decode is set aside (renamed ".corrupt-<time>", the newest kKeptCorruptCopies
// kept) and reported, and the store starts empty. A file that cannot be read (permission denied, not
// a file) is something else: it is reported and left as it is, the store runs on its defaults and
// writes nothing over it until a reload reads it.
class UserDefaults
{
public:
    static UserDefaults &standardUserDefaults();

    static constexpr int kKeptCorruptCopies = 3;

    QVariant objectForKey(const QString &key) const;
    bool hasKey(const QString &key) const;
    void setObject(const QVariant &value, const QString &key); // a null QVariant removes the key
    void removeObjectForKey(const QString &key);

    bool boolForKey(const QString &key) const;      // absent: false
    qint64 integerForKey(const QString &key) const; // absent or not a number: 0
    double doubleForKey(const QString &key) const;  // absent or not a number: 0
    QString stringForKey(const QString &key) const; // absent: empty; numbers read as their text
    QVariantList arrayForKey(const QString &key) const;
    QVariantMap dictionaryForKey(const QString &key) const;
    QByteArray dataForKey(const QString &key) const;

    void setBool(bool value, const QString &key) { setObject(value, key); }
    void setInteger(qint64 value, const QString &key) { setObject(value, key); }
    void setDouble(double value, const QString &key) { setObject(value, key); }
    void setString(const QString &value, const QString &key) { setObject(value, key); }

    QStringList allKeys() const;

    // Writes pending changes now, or while held at the release; false when the file could not be
    // written, or was not because the file there could not be read.
    bool synchronize();
    // Writes pending changes now, held or not: for a caller that acts once they are on disk, such as
    // removing the only other copy of what they hold.
    bool synchronizeNow();
    void hold();
    // Saves what was held on the next turn of the event loop.
    void release();
    bool isHeld() const { return m_held; }
    // Drops the in-memory values and reads the file of the current app home again.
    void reload();
    QString filePath() const;
    // True after a reload found a file it could not read; the values are the defaults then.
    bool isFileUnreadable() const { return m_fileUnreadable; }

private:
    UserDefaults();
    void scheduleSave();
    void setAsideCorruptFile(const QString &path);

    QVariantMap m_values;
    bool m_dirty = false;
    bool m_saveScheduled = false;
    bool m_fileUnreadable = false;
    bool m_held = false;
};

} // namespace platform
