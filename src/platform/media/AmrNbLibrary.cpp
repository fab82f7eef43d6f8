#include "platform/media/AmrNbLibrary.h"

namespace platform::media {

DeferredLibrary &AmrNbLibrary::library()
{
    static DeferredLibrary instance(
        QStringLiteral("the AMR-NB voice codec"), QStringLiteral(QINDRA_AMRNB_LIBRARY),
        {"Decoder_Interface_init", "Decoder_Interface_exit", "Decoder_Interface_Decode",
         "Encoder_Interface_init", "Encoder_Interface_exit", "Encoder_Interface_Encode"});
    return instance;
}

const AmrNbLibrary::Functions *AmrNbLibrary::functions()
{
    return loadedFunctions<Functions>(library(), [](Functions &found) {
        const DeferredLibrary &lib = library();
        found.Decoder_Interface_init =
            reinterpret_cast<decltype(found.Decoder_Interface_init)>(lib.symbol(0));
        found.Decoder_Interface_exit =
            reinterpret_cast<decltype(found.Decoder_Interface_exit)>(lib.symbol(1));
        found.Decoder_Interface_Decode =
            reinterpret_cast<decltype(found.Decoder_Interface_Decode)>(lib.symbol(2));
        found.Encoder_Interface_init =
            reinterpret_cast<decltype(found.Encoder_Interface_init)>(lib.symbol(3));
        found.Encoder_Interface_exit =
            reinterpret_cast<decltype(found.Encoder_Interface_exit)>(lib.symbol(4));
        found.Encoder_Interface_Encode =
            reinterpret_cast<decltype(found.Encoder_Interface_Encode)>(lib.symbol(5));
    });
}

} // namespace platform::media
