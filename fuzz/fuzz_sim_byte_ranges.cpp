// The simulated server's Range and If-Range headers: the first line is the Range header, the second
// the If-Range header ("etag" stands for the file's own ETag), the rest the file. Each answer must be
// what it claims: a part is the bytes its Content-Range names, a refusal names the file's size, a
// whole answer is the whole file.
#include "FuzzMain.h"

#include "SimByteRanges.h"

namespace {
QByteArray simHeaderOf(const sim::SimResponse &response, const QByteArray &name)
{
    for (const auto &[key, value] : response.headers)
        if (key == name)
            return value;
    return {};
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype rangeEnd = input.indexOf('\n');
    const qsizetype ifRangeEnd = rangeEnd < 0 ? -1 : input.indexOf('\n', rangeEnd + 1);
    if (ifRangeEnd < 0)
        return 0;
    const QByteArray file = input.mid(ifRangeEnd + 1);
    sim::SimRequest request;
    request.range = input.left(rangeEnd);
    request.ifRange = input.mid(rangeEnd + 1, ifRangeEnd - rangeEnd - 1);
    if (request.ifRange == "etag")
        request.ifRange = sim::SimByteRanges::etagOf(file);
    sim::SimResponse response = sim::SimResponse::bytes("application/octet-stream", file);
    sim::SimByteRanges::apply(request, response, true);

    const QByteArray contentRange = simHeaderOf(response, "Content-Range");
    switch (response.status) {
    case 200:
        if (response.body != file || !contentRange.isEmpty())
            abort();
        break;
    case 206: {
        const QByteArray expected = "bytes ";
        const QList<QByteArray> span = contentRange.mid(expected.size()).split('/');
        const QList<QByteArray> ends = span.value(0).split('-');
        bool firstOk = false, lastOk = false, totalOk = false;
        const qint64 first = ends.value(0).toLongLong(&firstOk);
        const qint64 last = ends.value(1).toLongLong(&lastOk);
        const qint64 total = span.value(1).toLongLong(&totalOk);
        if (!contentRange.startsWith(expected) || !firstOk || !lastOk || !totalOk || total != file.size() ||
            first < 0 || last < first || last >= total || response.body != file.mid(first, last - first + 1))
            abort();
        break;
    }
    case 416:
        if (!response.body.isEmpty() || contentRange != "bytes */" + QByteArray::number(file.size()))
            abort();
        break;
    default:
        abort();
    }
    return 0;
}
