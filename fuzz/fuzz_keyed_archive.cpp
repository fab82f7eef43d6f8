// Keyed archives: the input is read as a whole archive, and again as the payload of a frame the harness
// completes (magic, version, checksum), so that mutations reach the tree reader past the checksum. A
// tree that decodes is archived again and must decode again.
#include "FuzzMain.h"

#include "FramedArchive.h"
#include "platform/foundation/KeyedArchive.h"

namespace {
void readBack(const QByteArray &data)
{
    const std::optional<QVariant> tree = platform::KeyedArchive::unarchiveObjectWithData(data);
    if (tree && !platform::KeyedArchive::unarchiveObjectWithData(platform::KeyedArchive::archivedData(*tree)))
        abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = fuzz::bytes(data, size);
    readBack(input);
    readBack(fuzz::framedArchive(input));
    return 0;
}
