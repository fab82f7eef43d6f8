/*
 * Turns query, form, cookie and multipart bytes into ordered lists, and looks names up in them.
 * The parsers are static and touch no request: the caller stores what they return in its fields,
 * which the lookups then scan from the front. Repeated names are therefore kept, and the first one
 * sent wins.
 */
#include "SimRequest.h"

#include <QUrl>

namespace sim {

namespace {
QString firstOf(const SimFields &fields, const QString &name)
{
    for (const auto &[key, value] : fields)
        if (key == name)
            return value;
    return QString();
}

QString percentDecoded(QByteArray text)
{
    // Must come before the percent decoding: "a%2Bb+c" gives "a+b c", while the other order would
    // turn the escaped plus into a space too.
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

} // namespace

QString SimRequest::value(const QString &name) const
{
    for (const SimFields *fields : {&query, &form})
        for (const auto &[key, fieldValue] : *fields)
            if (key == name)
                return fieldValue;
    return QString();
}

QStringList SimRequest::values(const QString &name) const
{
    QStringList found;
    for (const SimFields *fields : {&query, &form})
        for (const auto &[key, fieldValue] : *fields)
            if (key == name)
                found.append(fieldValue);
    return found;
}

bool SimRequest::has(const QString &name) const
{
    // Goes by the pairs found, not by value(), which gives a null string both for an absent name
    // and for one sent without "=".
    return !values(name).isEmpty();
}

QString SimRequest::cookie(const QString &name) const
{
    return firstOf(cookies, name);
}

bool SimRequest::hasCookie(const QString &name) const
{
    for (const auto &pair : cookies)
        if (pair.first == name)
            return true;
    return false;
}

SimFields SimRequest::parseUrlEncoded(const QByteArray &text)
{
    SimFields fields;
    for (const QByteArray &pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        // Only the first "=" separates, so "a=b=c" gives "a" and "b=c". Names and values are
        // decoded after the splits, so an escaped "%26" or "%3D" stays part of the text.
        const qsizetype equals = pair.indexOf('=');
        if (equals < 0)
            fields.append({percentDecoded(pair), QString()});
        else
            fields.append({percentDecoded(pair.left(equals)), percentDecoded(pair.mid(equals + 1))});
    }
    return fields;
}

SimFields SimRequest::parseCookies(const QByteArray &header)
{
    SimFields cookies;
    for (const QByteArray &piece : header.split(';')) {
        const QByteArray trimmed = piece.trimmed();
        if (trimmed.isEmpty())
            continue;
        const qsizetype equals = trimmed.indexOf('=');
        // A piece without "=" or without a name before it is dropped, unlike a form pair, which is
        // kept.
        if (equals <= 0)
            continue;
        cookies.append({QString::fromUtf8(trimmed.left(equals).trimmed()),
                        QString::fromUtf8(trimmed.mid(equals + 1).trimmed())});
    }
    return cookies;
}

std::optional<QList<SimPart>> SimRequest::parseMultipart(const QByteArray &contentType,
                                                         const QByteArray &body)
{
    SimMultipartResult result = SimMultipartParser::parse(body, SimMultipartParser::boundaryOf(contentType));
    if (!result.parsed())
        return std::nullopt;
    return std::move(result.parts);
}

} // namespace sim
