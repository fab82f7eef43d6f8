#pragma once

#include <opencore-amrnb/interf_dec.h>
#include <opencore-amrnb/interf_enc.h>

#include "platform/foundation/DeferredLibrary.h"

// The library's functions that the codec calls, one list for their names and their slots.
#define QINDRA_AMRNB_FUNCTIONS(X)                                                                            \
    X(Decoder_Interface_init)                                                                                \
    X(Decoder_Interface_exit)                                                                                \
    X(Decoder_Interface_Decode)                                                                              \
    X(Encoder_Interface_init)                                                                                \
    X(Encoder_Interface_exit)                                                                                \
    X(Encoder_Interface_Encode)

namespace platform::media {

// opencore-amrnb, opened by the first voice clip that is encoded or decoded rather than at start.
class AmrNbLibrary
{
public:
    struct Functions
    {
#define QINDRA_AMRNB_POINTER(name) decltype(&::name) name = nullptr;
        QINDRA_AMRNB_FUNCTIONS(QINDRA_AMRNB_POINTER)
#undef QINDRA_AMRNB_POINTER
    };

    // The library's functions, opening it on the first call; null when it cannot be opened (then a
    // warning has said why).
    static const Functions *functions();
    // The process's library, for a test to name another file before the first use.
    static DeferredLibrary &library();
};

} // namespace platform::media
