#pragma once

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include "platform/foundation/DeferredLibrary.h"

namespace platform::media {

// opencore-amrnb, opened by the first voice clip that is encoded or decoded rather than at start.
class AmrNbLibrary
{
public:
    struct Functions
    {
        decltype(&::Decoder_Interface_init) Decoder_Interface_init = nullptr;
        decltype(&::Decoder_Interface_exit) Decoder_Interface_exit = nullptr;
        decltype(&::Decoder_Interface_Decode) Decoder_Interface_Decode = nullptr;
        decltype(&::Encoder_Interface_init) Encoder_Interface_init = nullptr;
        decltype(&::Encoder_Interface_exit) Encoder_Interface_exit = nullptr;
        decltype(&::Encoder_Interface_Encode) Encoder_Interface_Encode = nullptr;
    };

    // The library's functions, opening it on the first call; null when it cannot be opened (then a
    // warning has said why).
    static const Functions *functions();
    // The process's library, for a test to name another file before the first use.
    static DeferredLibrary &library();
};

} // namespace platform::media
