#pragma once

#include "SimRequest.h"
#include "SimResponse.h"

namespace sim {

// Parts of a file, as the file area serves them to a download that resumes. Every whole file answer
// gets an ETag (of its size and samples of its bytes) and "Accept-Ranges: bytes". A request whose "Range"
// asks one range "bytes=N-" or "bytes=N-M" gets that part (206 with Content-Range), or 416 with "bytes
// */size" when N lies at or past the end; with "If-Range" naming another ETag it gets the whole file.
// Anything else gets the whole file.
class SimByteRanges
{
public:
    // Turns `response`, a whole file answered with 200, into what `request` asked; with
    // `honourRange` false a range is ignored (the whole file, 200).
    static void apply(const SimRequest &request, SimResponse &response, bool honourRange);
    static QByteArray etagOf(const QByteArray &body);
};

} // namespace sim
