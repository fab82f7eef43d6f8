/*
 * Expands one list of function names twice: library() makes the name strings from it, and
 * functions() fetches the pointers by position in the same order.
 */
#include "platform/media/AmrNbLibrary.h"

namespace platform::media {

DeferredLibrary &AmrNbLibrary::library()
{
#define QINDRA_AMRNB_NAME(name) #name,
    static DeferredLibrary instance(QStringLiteral("the AMR-NB voice codec"),
                                    QStringLiteral(QINDRA_AMRNB_LIBRARY),
                                    {QINDRA_AMRNB_FUNCTIONS(QINDRA_AMRNB_NAME)});
#undef QINDRA_AMRNB_NAME
    return instance;
}

const AmrNbLibrary::Functions *AmrNbLibrary::functions()
{
    return loadedFunctions<Functions>(library(), [](Functions &found) {
        // Each expansion takes the next index, so a pointer matches its name only while both
        // expansions use the same list.
        std::size_t index = 0;
#define QINDRA_AMRNB_FIND(name)                                                                              \
    found.name = reinterpret_cast<decltype(found.name)>(library().symbol(index++));
        QINDRA_AMRNB_FUNCTIONS(QINDRA_AMRNB_FIND)
#undef QINDRA_AMRNB_FIND
    });
}

} // namespace platform::media
