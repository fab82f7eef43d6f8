/*
 * Tells a server's refusal of a change from other answers and picks the text to show for it. An
 * error's body is parsed into the same kind of tree as a normal answer, so both end in the one
 * test of isRefusal().
 */
#include "core/QVChangeAnswer.h"

#include <QVariantMap>

#include "platform/net/JsonTreeParser.h"

namespace {

// "success" is a JSON boolean; older server code paths send it as text.
bool isFalse(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return !value.toBool();
    if (value.typeId() == QMetaType::QString)
        return value.toString().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
    // Other types are never read as false, not even the number 0.
    return false;
}

} // namespace

bool QVChangeAnswer::isRefusal(const QVariant &answer)
{
    if (answer.typeId() != QMetaType::QVariantMap)
        return false;
    const QVariantMap map = answer.toMap();
    const auto success = map.constFind(QStringLiteral("success"));
    return success != map.constEnd() && isFalse(*success);
}

std::optional<QString> QVChangeAnswer::refusalMessage(const QVariant &answer, const QString &fallback)
{
    if (!isRefusal(answer))
        return std::nullopt;
    const QVariant message = answer.toMap().value(QStringLiteral("message"));
    // Only a text message counts, and one made of spaces alone is trimmed to nothing and gives way
    // to the fallback.
    const QString text = message.typeId() == QMetaType::QString ? message.toString().trimmed() : QString();
    return text.isEmpty() ? fallback : text;
}

std::optional<QString> QVChangeAnswer::refusalMessage(const platform::HttpError &error,
                                                      const QString &fallback)
{
    if (error.body.isEmpty())
        return std::nullopt;
    const std::optional<QVariant> tree =
        platform::JsonTreeParser::parse(error.body, platform::JsonTreeParser::MemberNulls::AsEmptyText);
    if (!tree)
        return std::nullopt;
    return refusalMessage(*tree, fallback);
}

QString QVChangeAnswer::failureText(const platform::HttpError &error, const QString &fallback)
{
    // The fallback serves twice: for a refusal without text and for a failure that is no refusal.
    return refusalMessage(error, fallback).value_or(fallback);
}
