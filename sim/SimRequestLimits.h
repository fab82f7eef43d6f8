#pragma once

#include <QtGlobal>

namespace sim {

// How large a request the simulated server takes. A request past a limit is refused as soon as
// the bytes that show it arrive, before the rest is read: 414 for the request line, 431 for the
// header block, 413 for a body whose Content-Length passes the limit, 411 for a chunked body
// (whose size is not known ahead), 503 for a body that would pass what all requests being read
// may hold together.
struct SimRequestLimits
{
    // The request line (method, target with its query, version), counted from the request's
    // first byte, without the line end.
    qsizetype maxRequestLine = 64 * 1024;
    // The header lines after the request line, line ends included.
    qsizetype maxHeaderBytes = 64 * 1024;
    qint64 maxBodyBytes = 64 * 1024 * 1024;
    // The bodies of every request being read at once, on all connections. A body that arrives while
    // none is being read is taken up to maxBodyBytes, even past this budget.
    qint64 maxBodyBytesInFlight = 256 * 1024 * 1024;
    // A body larger than this is read only once the request has passed the access check (app code,
    // session): a request the server would refuse anyway gets its refusal before its body is read.
    // A smaller body is read first, so that the connection stays open for the next request.
    qint64 maxBodyBytesBeforeAccess = 64 * 1024;
};

} // namespace sim
