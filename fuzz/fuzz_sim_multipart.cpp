// The simulated server's multipart bodies: the first line is the Content-Type header, the rest the
// body. Parsed with the default limits and with tight ones, so that both ends of each limit are met.
#include "FuzzMain.h"

#include "SimMultipartParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    const qsizetype lineEnd = input.indexOf('\n');
    if (lineEnd < 0)
        return 0;
    const QByteArray contentType = input.left(lineEnd);
    const QByteArray body = input.mid(lineEnd + 1);
    const QByteArray boundary = sim::SimMultipartParser::boundaryOf(contentType);
    sim::SimMultipartParser::headerAttribute(contentType, "boundary");
    sim::SimMultipartParser::parse(body, boundary);
    sim::SimMultipartParser::parse(body, boundary, sim::SimMultipartLimits{3, 64});
    return 0;
}
