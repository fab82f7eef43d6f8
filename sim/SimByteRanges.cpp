#include "SimByteRanges.h"

#include <QCryptographicHash>
#include <QRegularExpression>

namespace sim {

QByteArray SimByteRanges::etagOf(const QByteArray &body)
{
    // The size and samples of the bytes (the ends and a block of every megabyte), so that a large file
    // is not read whole for every answer; any file the server changes changes in its samples.
    constexpr qsizetype kSample = 64 * 1024;
    constexpr qsizetype kStride = 1024 * 1024;
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(QByteArray::number(body.size()));
    if (body.size() <= 3 * kSample) {
        hash.addData(body);
    } else {
        hash.addData(QByteArrayView(body).first(kSample));
        hash.addData(QByteArrayView(body).last(kSample));
        for (qsizetype at = kSample; at + 4096 < body.size(); at += kStride)
            hash.addData(QByteArrayView(body).sliced(at, 4096));
    }
    return '"' + hash.result().toHex().left(20) + '"';
}

void SimByteRanges::apply(const SimRequest &request, SimResponse &response, bool honourRange)
{
    if (response.status != 200)
        return;
    const QByteArray etag = etagOf(response.body);
    response.headers.append(qMakePair(QByteArray("ETag"), etag));
    response.headers.append(qMakePair(QByteArray("Accept-Ranges"), QByteArray("bytes")));
    if (!honourRange || request.range.isEmpty())
        return;
    if (!request.ifRange.isEmpty() && request.ifRange.trimmed() != etag)
        return;
    static const QRegularExpression single(QStringLiteral("^\\s*bytes\\s*=\\s*(\\d+)-(\\d*)\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = single.match(QString::fromLatin1(request.range));
    if (!match.hasMatch())
        return;
    const qint64 total = response.body.size();
    bool firstOk = false;
    const qint64 first = match.captured(1).toLongLong(&firstOk);
    qint64 last = total - 1;
    if (match.capturedLength(2) > 0) {
        bool lastOk = false;
        last = qMin(last, match.captured(2).toLongLong(&lastOk));
        if (!lastOk)
            return;
    }
    if (!firstOk || first >= total) {
        response.status = 416;
        response.body.clear();
        response.headers.append(
            qMakePair(QByteArray("Content-Range"), QByteArray("bytes */") + QByteArray::number(total)));
        return;
    }
    if (last < first)
        return;
    response.status = 206;
    response.body = response.body.mid(first, last - first + 1);
    response.headers.append(qMakePair(QByteArray("Content-Range"),
                                      QByteArray("bytes ") + QByteArray::number(first) + '-' +
                                          QByteArray::number(last) + '/' + QByteArray::number(total)));
}

} // namespace sim
