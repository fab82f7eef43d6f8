/*
 * Answers a byte-range request by rewriting a finished 200 response in place. The tag is computed
 * from the full body first, then the range is checked against it and the size, and only then is
 * the body cut. Each early return leaves the response as valid as it stands, so a range that is
 * not honoured falls back to the whole file.
 */
#include "SimByteRanges.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace sim {

namespace {
// The size and samples of the bytes (the ends and a block of every megabyte), so that a large file is
// not read whole for every answer; any file the server changes changes in its samples.
QByteArray rangesEtag(const SimResponse &response)
{
    constexpr qint64 kSample = 64 * 1024;
    constexpr qint64 kStride = 1024 * 1024;
    const qint64 size = response.bodySize();
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(QByteArray::number(size));
    // Up to 192 KiB all bytes are hashed; a 3 MiB body gives both 64 KiB ends plus 4 KiB blocks at
    // 64 KiB, 1088 KiB and 2112 KiB.
    if (size <= 3 * kSample) {
        hash.addData(response.bodyPart(0, size));
    } else {
        hash.addData(response.bodyPart(0, kSample));
        hash.addData(response.bodyPart(size - kSample, kSample));
        for (qint64 at = kSample; at + 4096 < size; at += kStride)
            hash.addData(response.bodyPart(at, 4096));
    }
    return '"' + hash.result().toHex().left(20) + '"';
}
} // namespace

QByteArray SimByteRanges::etagOf(const QByteArray &body)
{
    SimResponse response;
    response.body = body;
    return rangesEtag(response);
}

void SimByteRanges::apply(const SimRequest &request, SimResponse &response, bool honourRange)
{
    if (response.status != 200)
        return;
    // Must precede any cut: a part carries the whole file's tag.
    const QByteArray etag = rangesEtag(response);
    response.headers.append(qMakePair(QByteArray("ETag"), etag));
    response.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
    if (!honourRange || request.range.isEmpty())
        return;
    if (!request.ifRange.isEmpty() && request.ifRange.trimmed() != etag)
        return;
    // Suffix ranges ("bytes=-500") and lists do not match, so they get the whole file.
    static const QRegularExpression single(QStringLiteral("^\\s*bytes\\s*=\\s*(\\d+)-(\\d*)\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = single.match(QString::fromLatin1(request.range));
    if (!match.hasMatch())
        return;
    const qint64 total = response.bodySize();
    bool firstOk = false;
    const qint64 first = match.captured(1).toLongLong(&firstOk);
    qint64 last = total - 1;
    if (match.capturedLength(2) > 0) {
        bool lastOk = false;
        last = qMin(last, match.captured(2).toLongLong(&lastOk));
        if (!lastOk)
            return;
    }
    // A first number too big for 64 bits counts as past the end, and an empty file refuses even
    // "bytes=0-".
    if (!firstOk || first >= total) {
        response.status = 416;
        response.body.clear();
        response.file.reset();
        response.headers.append(
            qMakePair(QByteArray("Content-Range"), QByteArray("bytes */") + QByteArray::number(total)));
        return;
    }
    if (last < first)
        return;
    response.status = 206;
    // The offset is added to, not set, since the response may already start inside its file.
    if (response.file) {
        response.fileOffset += first;
        response.fileLength = last - first + 1;
    } else {
        response.body = response.body.mid(first, last - first + 1);
    }
    // With 1000 bytes, "bytes=900-2000" is clamped to "bytes 900-999/1000", 100 bytes long.
    response.headers.append(qMakePair(QByteArray("Content-Range"),
                                      QByteArray("bytes ") + QByteArray::number(first) + '-' +
                                          QByteArray::number(last) + '/' + QByteArray::number(total)));
}

} // namespace sim
