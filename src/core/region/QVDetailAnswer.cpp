/*
 * Reads server answers by the type the QVariant holds before looking at its value, so that an
 * unexpected shape counts as a no.
 */
#include "core/region/QVDetailAnswer.h"

#include <QVariantMap>

#include "core/VariantValue.h"

bool QVDetailAnswer::saysSuccess(const QVariant &answer)
{
    return answer.typeId() == QMetaType::QVariantMap &&
           VariantValue::boolValue(answer.toMap().value(QStringLiteral("success")));
}

bool QVDetailAnswer::storedState(const QVariant &answer)
{
    switch (answer.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return VariantValue::boolValue(answer);
    case QMetaType::QString: {
        const QString text = answer.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            return true;
        // The flag tells a real zero from text that is no number: "1" and "0.5" give true, "0",
        // "yes" and an empty text give false.
        bool number = false;
        const double value = text.toDouble(&number);
        return number && value != 0;
    }
    default:
        return false;
    }
}
