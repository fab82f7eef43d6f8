/*
 * Decides whether the server's notice is shown, by comparing a key made of its id and the day with
 * the key stored last. keyToShow only computes: the notice counts as shown once the caller hands
 * the result to storeKey, and storedKey supplies the value for the next comparison.
 */
#include "core/QVSystemNotice.h"

#include <QVariantMap>

#include "core/QVDefaultsKeys.h"
#include "core/VariantValue.h"
#include "platform/foundation/UserDefaults.h"

std::optional<QString> QVSystemNotice::keyToShow(const QVariant &answer, const QDate &today,
                                                 const QString &storedKey)
{
    if (answer.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap notice = answer.toMap();
    if (!VariantValue::boolValue(notice.value(QStringLiteral("available"))))
        return std::nullopt;
    // Notice 7 gives "7_" and the day, so another id or the next day makes a new key.
    const QString key = VariantValue::textValue(notice.value(QStringLiteral("id"))) + QLatin1Char('_') +
                        today.toString(QStringLiteral("yyyy-MM-dd"));
    if (key == storedKey)
        return std::nullopt;
    return key;
}

QString QVSystemNotice::description(const QVariant &answer)
{
    return VariantValue::textValue(answer.toMap().value(QStringLiteral("description")));
}

QString QVSystemNotice::storedKey()
{
    return platform::UserDefaults::standardUserDefaults().stringForKey(
        QString::fromLatin1(QVDefaultsKeys::kSystemCheckValueKey));
}

void QVSystemNotice::storeKey(const QString &key)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setString(key, QString::fromLatin1(QVDefaultsKeys::kSystemCheckValueKey));
    defaults.synchronize();
}
