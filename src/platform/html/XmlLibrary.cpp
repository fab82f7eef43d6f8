/*
 * Opens libxml2 when it is first needed and gathers its functions in one table. library() names
 * the symbols and functions() fetches them by position, both from the same macro list, so the two
 * orders agree.
 */
#include "platform/html/XmlLibrary.h"

namespace platform::html {

DeferredLibrary &XmlLibrary::library()
{
#define QINDRA_XML_NAME(name) #name,
    static DeferredLibrary instance(QStringLiteral("HTML reading (libxml2)"),
                                    QStringLiteral(QINDRA_XML2_LIBRARY),
                                    {QINDRA_XML_FUNCTIONS(QINDRA_XML_NAME) "xmlFree"});
#undef QINDRA_XML_NAME
    return instance;
}

const XmlLibrary::Functions *XmlLibrary::functions()
{
    return loadedFunctions<Functions>(library(), [](Functions &found) {
        // Runs through the list and ends on "xmlFree", the name added last.
        std::size_t index = 0;
#define QINDRA_XML_FIND(name) found.name = reinterpret_cast<decltype(found.name)>(library().symbol(index++));
        QINDRA_XML_FUNCTIONS(QINDRA_XML_FIND)
#undef QINDRA_XML_FIND
        found.freeMemory = static_cast<xmlFreeFunc *>(library().symbol(index));
        // Once, before any parse, as the library asks of a program with threads.
        found.xmlInitParser();
    });
}

} // namespace platform::html
