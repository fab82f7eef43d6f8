#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/KeyedArchive.h"

namespace platform {

UserDefaults &UserDefaults::standardUserDefaults()
{
    static UserDefaults defaults;
    return defaults;
}

UserDefaults::UserDefaults() { reload(); }

QString UserDefaults::filePath() const
{
    return AppHome::libraryPath() + QStringLiteral("/Preferences/defaults.archive");
}

void UserDefaults::reload()
{
    m_values.clear();
    m_dirty = false;
    const QString path = filePath();
    if (!QFile::exists(path))
        return;
    const std::optional<QVariant> stored = KeyedArchive::unarchiveObjectWithFile(path);
    if (stored && stored->typeId() == QMetaType::QVariantMap) {
        m_values = stored->toMap();
        return;
    }
    const QString aside = path + QStringLiteral(".corrupt");
    QFile::remove(aside);
    QFile::rename(path, aside);
    qWarning("user defaults: %s did not decode; set aside as %s and starting empty",
             qPrintable(path), qPrintable(aside));
}

QVariant UserDefaults::objectForKey(const QString &key) const { return m_values.value(key); }
bool UserDefaults::hasKey(const QString &key) const { return m_values.contains(key); }

void UserDefaults::setObject(const QVariant &value, const QString &key)
{
    if (!value.isValid()) {
        removeObjectForKey(key);
        return;
    }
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
    if (value.typeId() == QMetaType::QString)
        return value.toString().toLower() == QLatin1String("yes") || value.toString() == QLatin1String("true")
               || value.toString().toLongLong() != 0;
    return value.toBool();
}

qint64 UserDefaults::integerForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
    if (value.typeId() == QMetaType::QString)
        return qint64(value.toString().toDouble());
    return value.toLongLong();
}

double UserDefaults::doubleForKey(const QString &key) const { return m_values.value(key).toDouble(); }

QString UserDefaults::stringForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
    return value.canConvert<QString>() ? value.toString() : QString();
}

QVariantList UserDefaults::arrayForKey(const QString &key) const
{
    const QVariant value = m_values.value(key);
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

QStringList UserDefaults::allKeys() const { return m_values.keys(); }

void UserDefaults::scheduleSave()
{
    m_dirty = true;
    if (m_saveScheduled || !QCoreApplication::instance())
        return;
    m_saveScheduled = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [this] {
        m_saveScheduled = false;
        synchronize();
    });
}

bool UserDefaults::synchronize()
{
    if (!m_dirty)
        return true;
    if (!KeyedArchive::archiveRootObject(m_values, filePath())) {
        qWarning("user defaults: could not write %s", qPrintable(filePath()));
        return false;
    }
    m_dirty = false;
    return true;
}

} // namespace platform
