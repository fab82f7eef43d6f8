// AMR files as received: the frame walk and the decoder behind it.
#include "FuzzMain.h"

#include "platform/media/AmrFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = fuzz::bytes(data, size);
    platform::media::AmrFile::frames(file);
    platform::media::AmrFile::decode(file);
    return 0;
}
