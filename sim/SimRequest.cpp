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
    text.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

// The pieces of a header value between the ";" that stand outside quotes: a quoted name or file
// name may hold ";" itself.
QList<QByteArray> headerPieces(const QByteArray &header)
{
    QList<QByteArray> pieces(1);
    bool quoted = false;
    for (const char c : header) {
        if (c == ';' && !quoted) {
            pieces.append(QByteArray());
            continue;
        }
        if (c == '"')
            quoted = !quoted;
        pieces.last().append(c);
    }
    return pieces;
}

// Reads `attribute="value"` or `attribute=value` from a header value such as
// `form-data; name="pic"; filename="0.png"`. Returns none when the attribute is absent.
std::optional<QString> headerAttribute(const QByteArray &header, const QByteArray &attribute)
{
    for (const QByteArray &piece : headerPieces(header)) {
        const QByteArray trimmed = piece.trimmed();
        const qsizetype equals = trimmed.indexOf('=');
        if (equals < 0 || trimmed.left(equals).trimmed().toLower() != attribute)
            continue;
        QByteArray value = trimmed.mid(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value);
    }
    return std::nullopt;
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
    const QString boundaryText = headerAttribute(contentType, "boundary").value_or(QString());
    if (boundaryText.isEmpty())
        return std::nullopt;
    const QByteArray delimiter = "--" + boundaryText.toUtf8();

    QList<SimPart> parts;
    qsizetype position = body.indexOf(delimiter);
    if (position < 0)
        return std::nullopt;
    while (true) {
        position += delimiter.size();
        if (body.mid(position, 2) == "--")
            return parts; // the closing delimiter
        if (body.mid(position, 2) != "\r\n")
            return std::nullopt;
        position += 2;
        const qsizetype headerEnd = body.indexOf("\r\n\r\n", position);
        if (headerEnd < 0)
            return std::nullopt;
        const qsizetype next = body.indexOf("\r\n" + delimiter, headerEnd + 4);
        if (next < 0)
            return std::nullopt;

        SimPart part;
        for (const QByteArray &line : body.mid(position, headerEnd - position).split('\n')) {
            const qsizetype colon = line.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray header = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (header == "content-disposition") {
                part.name = headerAttribute(value, "name").value_or(QString());
                const std::optional<QString> fileName = headerAttribute(value, "filename");
                part.hasFileName = fileName.has_value();
                part.fileName = fileName.value_or(QString());
            } else if (header == "content-type") {
                part.contentType = QString::fromUtf8(value);
            }
        }
        part.data = body.mid(headerEnd + 4, next - headerEnd - 4);
        parts.append(part);
        position = next + 2;
    }
}

} // namespace sim
