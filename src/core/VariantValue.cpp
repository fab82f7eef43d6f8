/*
 * Converts a QVariant to an integer, a double, a boolean or a text by testing its stored type and
 * choosing a rule for that type. Booleans, integer kinds and floating kinds are told apart first;
 * what remains is read through textOf. That helper gives the empty text for anything but a string
 * or byte array, so lists, maps and invalid values end as 0, false or empty without a branch of
 * their own.
 */
#include "core/VariantValue.h"

#include <cmath>
#include <limits>

#include <QLocale>
#include <QRegularExpression>

namespace {
bool isIntegerKind(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool isFloatKind(const QVariant &value)
{
    return value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float;
}

// Casting a double outside the 64-bit range is undefined, so such values are pinned to the nearest
// end and non-finite ones become 0. The limit lies a little below 2^63 (about 9.223e18), so values
// in that narrow gap are pinned too.
qint64 truncated(double number)
{
    if (!std::isfinite(number))
        return 0;
    constexpr double kLimit = 9.2e18;
    if (number >= kLimit)
        return std::numeric_limits<qint64>::max();
    if (number <= -kLimit)
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

QString textOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return QString();
}
} // namespace

qint64 VariantValue::integerValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (isIntegerKind(value))
        return value.toLongLong();
    if (isFloatKind(value))
        return truncated(value.toDouble());
    const QString text = textOf(value).trimmed();
    qsizetype end = 0;
    if (end < text.size() && (text.at(end) == QLatin1Char('-') || text.at(end) == QLatin1Char('+')))
        ++end;
    while (end < text.size() && text.at(end).isDigit() && text.at(end).unicode() < 0x80)
        ++end;
    // The conversion fails for an empty run, a lone sign or too many digits. The end > 1 test
    // below separates them: "-" gives 0, while twenty nines go through double and become the
    // 64-bit maximum.
    bool ok = false;
    const qint64 number = text.left(end).toLongLong(&ok);
    if (ok)
        return number;
    // Too many digits for 64 bits: saturate rather than read 0.
    return end > 1 ? truncated(text.left(end).toDouble()) : 0;
}

double VariantValue::doubleValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    if (isIntegerKind(value) || isFloatKind(value))
        return value.toDouble();
    static const QRegularExpression leadingNumber(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch match = leadingNumber.match(textOf(value));
    return match.hasMatch() ? match.captured(0).trimmed().toDouble() : 0;
}

bool VariantValue::boolValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isIntegerKind(value))
        return value.toLongLong() != 0;
    if (isFloatKind(value))
        return value.toDouble() != 0;
    const QString text = textOf(value).trimmed();
    qsizetype at = 0;
    if (at < text.size() && (text.at(at) == QLatin1Char('-') || text.at(at) == QLatin1Char('+')))
        ++at;
    while (at < text.size() && text.at(at) == QLatin1Char('0'))
        ++at;
    // A text of nothing but a sign and zeros ends here as false, as does an empty one. "-007"
    // stops at 7 and is true; "0.5" stops at the point and is false, although the double 0.5 is
    // true.
    if (at >= text.size())
        return false;
    const QChar first = text.at(at);
    return QStringLiteral("YyTt123456789").contains(first);
}

QString VariantValue::textValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString || value.typeId() == QMetaType::QByteArray)
        return textOf(value);
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    // Unsigned 64-bit kinds must be handled before the general integer case, because values above
    // the signed maximum would turn negative in toLongLong.
    if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong)
        return QString::number(value.toULongLong());
    if (isIntegerKind(value))
        return QString::number(value.toLongLong());
    if (isFloatKind(value)) {
        const double number = value.toDouble();
        // The bound keeps the cast inside the 64-bit range. 5.0 reads "5", while a whole number
        // from 1e18 up takes the shortest form below and may show an exponent.
        if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 1e18)
            return QString::number(qint64(number));
        return QString::number(number, 'g', QLocale::FloatingPointShortest);
    }
    return QString();
}
