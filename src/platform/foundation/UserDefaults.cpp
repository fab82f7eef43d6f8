/*
 * Keeps the settings in one map in memory and writes that map as a whole to an archive file.
 * Getters read the map alone; a change marks it dirty and has scheduleSave() plan a write for a
 * later turn of the event loop, so several changes share one write. hold() and release() put that
 * write off, while synchronizeNow() does not wait for them. reload() fills the map and decides
 * whether a file it cannot use stays in place or is renamed.
 */
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/KeyedArchive.h"

namespace platform {

UserDefaults &UserDefaults::standardUserDefaults()
{
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults()
{
    reload();
}

QString UserDefaults::filePath() const
{
    // The path is worked out on each call, so reload() and the next save follow the app home of
    // the moment.
    return AppHome::libraryPath() + QStringLiteral("/Preferences/defaults.archive");
}

void UserDefaults::reload()
{
    // Changes not yet saved are lost here, so a caller that needs them synchronises first. A save
    // already planned still fires, finds m_dirty false and writes nothing.
    m_values.clear();
    m_dirty = false;
    m_fileUnreadable = false;
    const QString path = filePath();
    const KeyedArchive::ReadResult stored = KeyedArchive::readFile(path);
    switch (stored.status) {
    case KeyedArchive::ReadResult::Status::Missing:
        return;
    case KeyedArchive::ReadResult::Status::Unreadable:
        // Not a sign of damage: the file may hold the session and read again once the cause is gone.
        m_fileUnreadable = true;
        qWarning("user defaults: %s could not be read (%s); running on defaults and leaving the file "
                 "as it is",
                 qPrintable(path), qPrintable(stored.error));
        return;
    case KeyedArchive::ReadResult::Status::Read:
        // An archive that decodes to something other than a map is treated like a corrupt one and
        // goes on to be set aside.
        if (stored.value.typeId() == QMetaType::QVariantMap) {
            m_values = stored.value.toMap();
            return;
        }
        break;
    case KeyedArchive::ReadResult::Status::Corrupt:
        break;
    }
    setAsideCorruptFile(path);
}

// Renames the file to "<name>.corrupt-<UTC time>" and removes the oldest copies beyond
// kKeptCorruptCopies, so that a second damage does not wipe the copy of the first.
void UserDefaults::setAsideCorruptFile(const QString &path)
{
    const QString stem =
        path + QStringLiteral(".corrupt-") + Clock::now().toUTC().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = stem;
    // Two damages within one second would get the same name: the second copy ends in "-2", the
    // next in "-3".
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = stem + QLatin1Char('-') + QString::number(n);
    if (!QFile::rename(path, aside)) {
        qWarning("user defaults: %s did not decode and could not be set aside; starting empty",
                 qPrintable(path));
        return;
    }
    qWarning("user defaults: %s did not decode; set aside as %s and starting empty", qPrintable(path),
             qPrintable(aside));

    const QFileInfo file(path);
    QDir folder = file.absoluteDir();
    // Oldest first: the time in the name sorts as text; a plain ".corrupt" of older runs comes first.
    const QStringList copies = folder.entryList({file.fileName() + QStringLiteral(".corrupt*")},
                                                QDir::Files | QDir::Hidden, QDir::Name);
    // With five copies and three to keep, i = 0 and 1 are removed and the loop stops at 2, as 2 +
    // 3 is not below 5. Three copies or fewer are left alone.
    for (qsizetype i = 0; i + kKeptCorruptCopies < copies.size(); ++i)
        folder.remove(copies.at(i));
}

QVariant UserDefaults::objectForKey(const QString &key) const
{
    return m_values.value(key);
}
bool UserDefaults::hasKey(const QString &key) const
{
    return m_values.contains(key);
}

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
    // The same value again (the app sets some on every start) leaves the file alone.
    const auto kept = m_values.constFind(key);
    // The types are compared as well, because QVariant finds an int 1 equal to a double 1.0, and a
    // change of type alone must still be saved.
    if (kept != m_values.constEnd() && kept->typeId() == value.typeId() && *kept == value)
        return;
    m_values.insert(key, value);
    scheduleSave();
}

void UserDefaults::removeObjectForKey(const QString &key)
{
    if (m_values.remove(key) > 0)
        scheduleSave();
}

bool UserDefaults::boolForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
    // Stored text is true as "yes" in any case, as "true", or as a whole number other than 0: "2"
    // is true, "0" and "on" are false.
    if (value.typeId() == QMetaType::QString)
        return value.toString().toLower() == QLatin1String("yes") ||
               value.toString() == QLatin1String("true") || value.toString().toLongLong() != 0;
    return value.toBool();
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
    // Text goes through a double so that "3.7" gives 3; read directly as a whole number it would
    // give 0.
    if (value.typeId() == QMetaType::QString)
        return qint64(value.toString().toDouble());
    return value.toLongLong();
}

double UserDefaults::doubleForKey(const QString &key) const
{
    return m_values.value(key).toDouble();
}

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
    return value.canConvert<QString>() ? value.toString() : QString();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
    // Only a stored list is returned; a value of another type is not converted and gives an empty
    // list. dictionaryForKey() and dataForKey() keep the same rule.
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantMap UserDefaults::dictionaryForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QByteArray UserDefaults::dataForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

QStringList UserDefaults::allKeys() const
{
    return m_values.keys();
}

void UserDefaults::scheduleSave()
{
    // The mark is set before the early return, since release() looks at it to know whether
    // something waits. Without an application object no save is planned, and the change waits for
    // synchronize() or a later change.
    m_dirty = true;
    if (m_held || m_saveScheduled || !QCoreApplication::instance())
        return;
    m_saveScheduled = true;
    // The timer calls synchronize() rather than synchronizeNow(), so a hold taken after the
    // planning still stops the write; m_dirty stays set and release() plans it again.
    QTimer::singleShot(0, QCoreApplication::instance(), [this] {
        m_saveScheduled = false;
        synchronize();
    });
}

void UserDefaults::hold()
{
    m_held = true;
}

void UserDefaults::release()
{
    if (!m_held)
        return;
    m_held = false;
    if (m_dirty)
        scheduleSave();
}

bool UserDefaults::synchronize()
{
    if (!m_held)
        return synchronizeNow();
    // While held nothing is written, and true means only that no known obstacle stands in the way
    // of the later save.
    return !(m_dirty && m_fileUnreadable);
}

bool UserDefaults::synchronizeNow()
{
    if (!m_dirty)
        return true;
    if (m_fileUnreadable) // reported at the reload; the file is kept as it is
        return false;
    // The archive has said why; the values stay here and are written by the next save.
    if (!KeyedArchive::archiveRootObject(m_values, filePath()))
        return false;
    // Cleared only after the archive was written, so a failed save leaves the changes pending.
    m_dirty = false;
    return true;
}

} // namespace platform
