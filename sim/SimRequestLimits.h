#pragma once

#include <QtGlobal>

namespace sim {

// How large a request the simulated server takes. A request past a limit is refused as soon as
// the bytes that show it arrive, before the rest is read: 414 for the request line, 431 for the
// header block, 413 for a body whose Content-Length passes the limit, 411 for a chunked body
// (whose size is not known ahead).
struct SimRequestLimits
{
    // The request line (method, target with its query, version), counted from the request's
    // first byte, without the line end.
    qsizetype maxRequestLine = 64 * 1024;
    // The header lines after the request line, line ends included.
    qsizetype maxHeaderBytes = 64 * 1024;
    qint64 maxBodyBytes = 64 * 1024 * 1024;
};

} // namespace sim
