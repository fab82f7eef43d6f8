#pragma once

#include <libxml/HTMLparser.h>
#include <libxml/HTMLtree.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include "platform/foundation/DeferredLibrary.h"

// Every libxml2 function the HTML document calls.
#define QINDRA_XML_FUNCTIONS(X)                                                                              \
    X(xmlInitParser)                                                                                         \
    X(htmlReadMemory)                                                                                        \
    X(htmlNodeDump)                                                                                          \
    X(xmlFreeDoc)                                                                                            \
    X(xmlBufferCreate)                                                                                       \
    X(xmlBufferFree)                                                                                         \
    X(xmlBufferContent)                                                                                      \
    X(xmlBufferLength)                                                                                       \
    X(xmlNodeGetContent)                                                                                     \
    X(xmlNodeListGetString)                                                                                  \
    X(xmlXPathNewContext)                                                                                    \
    X(xmlXPathFreeContext)                                                                                   \
    X(xmlXPathEvalExpression)                                                                                \
    X(xmlXPathFreeObject)                                                                                    \
    X(xmlXPathCastToString)

namespace platform::html {

// libxml2, opened by the first HTML document parsed rather than at start.
class XmlLibrary
{
public:
    struct Functions
    {
#define QINDRA_XML_POINTER(name) decltype(&::name) name = nullptr;
        QINDRA_XML_FUNCTIONS(QINDRA_XML_POINTER)
#undef QINDRA_XML_POINTER
        // The library's variable `xmlFree` (a macro in some of its builds), the call that frees what it
        // allocated for its caller.
        xmlFreeFunc *freeMemory = nullptr;
    };

    // The library's functions, opening it (and setting up its parser) on the first call; null when it
    // cannot be opened (then a warning has said why).
    static const Functions *functions();
    // The process's library, for a test to name another file before the first use.
    static DeferredLibrary &library();
};

} // namespace platform::html
