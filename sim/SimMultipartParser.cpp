/*
 * Splits a multipart body into parts by walking from one delimiter to the next, and reads
 * attributes out of header values. parse takes the boundary that boundaryOf finds and hands each
 * part's header bytes to readPartHeaders; boundaryOf and readPartHeaders both rest on
 * headerAttribute. Nothing is kept between calls, and a result stays Malformed until the walk
 * meets the closing delimiter or a limit.
 */
#include "SimMultipartParser.h"

namespace sim {

namespace {
// Reads the headers of one part (the bytes between its delimiter line and the empty line).
void readPartHeaders(QByteArrayView headers, SimPart *part)
{
    // Lines are cut at "\n" and the trimming takes the "\r"; the last line has no line end. When a
    // header comes twice, the later one wins.
    while (!headers.isEmpty()) {
        const qsizetype lineEnd = headers.indexOf('\n');
        const QByteArrayView line = lineEnd < 0 ? headers : headers.first(lineEnd);
        headers = lineEnd < 0 ? QByteArrayView() : headers.sliced(lineEnd + 1);
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.first(colon).trimmed().toByteArray().toLower();
        const QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (name == "content-disposition") {
            part->name = SimMultipartParser::headerAttribute(value, "name").value_or(QString());
            const std::optional<QString> fileName = SimMultipartParser::headerAttribute(value, "filename");
            part->hasFileName = fileName.has_value();
            part->fileName = fileName.value_or(QString());
        } else if (name == "content-type") {
            part->contentType = QString::fromUtf8(value);
        }
    }
}
} // namespace

std::optional<QString> SimMultipartParser::headerAttribute(QByteArrayView header, QByteArrayView attribute)
{
    // One pass over the pieces between the ";" that stand outside quotes, without copying them.
    qsizetype start = 0;
    bool quoted = false;
    // Runs one step past the last byte so that the final piece, which no ";" follows, is looked at
    // too. In `form-data; name="a;b"` the first piece has no "=" and is passed over, the second
    // gives a;b.
    for (qsizetype i = 0; i <= header.size(); ++i) {
        if (i < header.size()) {
            const char c = header.at(i);
            if (c == '"')
                quoted = !quoted;
            if (c != ';' || quoted)
                continue;
        }
        const QByteArrayView piece = header.sliced(start, i - start).trimmed();
        start = i + 1;
        const qsizetype equals = piece.indexOf('=');
        if (equals < 0 || piece.first(equals).trimmed().compare(attribute, Qt::CaseInsensitive) != 0)
            continue;
        QByteArrayView value = piece.sliced(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"'))
            value = value.sliced(1, value.size() - 2);
        return QString::fromUtf8(value);
    }
    return std::nullopt;
}

QByteArray SimMultipartParser::boundaryOf(const QByteArray &contentType)
{
    return headerAttribute(contentType, "boundary").value_or(QString()).toUtf8();
}

SimMultipartResult SimMultipartParser::parse(const QByteArray &body, const QByteArray &boundary,
                                             const SimMultipartLimits &limits)
{
    SimMultipartResult result;
    if (boundary.isEmpty())
        return result;
    const QByteArray delimiter = "--" + boundary;
    const QByteArray nextDelimiter = "\r\n" + delimiter;
    const QByteArrayView bytes(body);

    qsizetype position = bytes.indexOf(delimiter);
    if (position < 0)
        return result;
    while (true) {
        position += delimiter.size();
        const QByteArrayView after =
            bytes.sliced(position).first(qMin<qsizetype>(2, bytes.size() - position));
        if (after == "--") {
            result.status = SimMultipartResult::Status::Parsed; // the closing delimiter
            return result;
        }
        if (after != "\r\n")
            return result;
        position += 2;
        // The closing delimiter was ruled out above, so a body of exactly maxParts parts still
        // parses.
        if (result.parts.size() >= limits.maxParts) {
            result.status = SimMultipartResult::Status::TooManyParts;
            return result;
        }
        // The header end is looked for only as far as the limit allows, so a header without end
        // costs no more than the limit.
        const QByteArrayView window =
            bytes.sliced(position).first(qMin(bytes.size() - position, limits.maxPartHeaderBytes + 4));
        // The window's 4 extra bytes hold the empty line: with a limit of 8192, headers of 8192
        // bytes still find their end.
        const qsizetype headerLength = window.indexOf("\r\n\r\n");
        if (headerLength < 0) {
            // A window past the limit without an end means the headers are too long; a shorter one
            // means the body ran out, which stays Malformed.
            if (window.size() > limits.maxPartHeaderBytes)
                result.status = SimMultipartResult::Status::PartHeaderTooLarge;
            return result;
        }
        const qsizetype dataStart = position + headerLength + 4;
        // Searching from the data's first byte lets an empty part through: next equals dataStart
        // and the size is 0.
        const qsizetype next = bytes.indexOf(nextDelimiter, dataStart);
        if (next < 0)
            return result;

        SimPart part;
        readPartHeaders(bytes.sliced(position, headerLength), &part);
        part.data = body.mid(dataStart, next - dataStart);
        part.size = part.data.size();
        result.parts.append(std::move(part));
        // Skips only the line break, so that position stands on the delimiter, as the top of the
        // loop expects.
        position = next + 2;
    }
}

} // namespace sim
