// The Content-Range header of a resumed download's answer, as the HTTP client reads it before it joins
// the answer to the part of the file it kept. A range it takes must be one it can join: its first byte
// not after its last, its last before the total when the total is known.
#include "FuzzMain.h"

#include "platform/net/HttpContentRange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const platform::HttpContentRange range = platform::HttpContentRange::parse(fuzz::bytes(data, size));
    if (!range.valid)
        return 0;
    const bool unsatisfied = range.first == -1 && range.last == -1;
    if (!unsatisfied && (range.first < 0 || range.last < range.first))
        abort();
    if (range.total < -1 || (!unsatisfied && range.total >= 0 && range.last >= range.total))
        abort();
    if (unsatisfied && range.total < 0)
        abort(); // "bytes */*" names nothing
    return 0;
}
