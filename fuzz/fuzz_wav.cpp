// WAV files as recorded or received: the layout and the samples.
#include "FuzzMain.h"

#include "platform/media/WavFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray file = fuzz::bytes(data, size);
    platform::media::WavFile::layout(file);
    platform::media::WavFile::read(file);
    return 0;
}
