/*
 * Parses HTML bytes with libxml2 into a tree and answers XPath queries with HtmlNode copies that
 * no longer need the tree. The constructor is where libxml2 gets loaded; the other code reaches
 * its functions through xml(), which is valid only once that has worked, so queries test isNull()
 * first. Image and base addresses are built on top: imageSources() queries the images, asks
 * baseUrl() for the anchor and passes each source through resolvedAddress(). Smart pointers with
 * libxml2's own free functions release the tree, contexts, results and buffers.
 */
#include "platform/html/HtmlDocument.h"

#include <climits>

#include <QLoggingCategory>

#include "platform/html/XmlLibrary.h"

namespace platform::html {

namespace {
Q_LOGGING_CATEGORY(lcHtml, "platform.html", QtWarningMsg)

constexpr int kParseOptions =
    HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET;

// libxml2's functions; only where a document exists, which means the library was opened.
const XmlLibrary::Functions &xml()
{
    return *XmlLibrary::functions();
}

struct DocDeleter
{
    void operator()(xmlDoc *doc) const { xml().xmlFreeDoc(doc); }
};
struct ContextDeleter
{
    void operator()(xmlXPathContext *context) const { xml().xmlXPathFreeContext(context); }
};
struct ObjectDeleter
{
    void operator()(xmlXPathObject *object) const { xml().xmlXPathFreeObject(object); }
};
struct BufferDeleter
{
    void operator()(xmlBuffer *buffer) const { xml().xmlBufferFree(buffer); }
};

QString fromXml(const xmlChar *text)
{
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text)) : QString();
}

// Takes ownership of a string libxml2 allocated for us.
QString takeXml(xmlChar *text)
{
    const QString result = fromXml(text);
    // freeMemory points to the library's variable xmlFree, hence the extra dereference; the text
    // was copied above, so it can go now.
    if (text)
        (*xml().freeMemory)(text);
    return result;
}

// Set on each XPath context so that a bad expression is a debug message here and not libxml2's own
// error output.
void quietXPathError(void *, xmlError *error)
{
    if (error && error->message)
        qCDebug(lcHtml, "xpath: %s", error->message);
}

QString outerHtml(xmlDoc *doc, xmlNode *node)
{
    std::unique_ptr<xmlBuffer, BufferDeleter> buffer(xml().xmlBufferCreate());
    if (!buffer || xml().htmlNodeDump(buffer.get(), doc, node) < 0)
        return {};
    return QString::fromUtf8(reinterpret_cast<const char *>(xml().xmlBufferContent(buffer.get())),
                             xml().xmlBufferLength(buffer.get()));
}

HtmlNode copyNode(xmlDoc *doc, xmlNode *node)
{
    HtmlNode result;
    switch (node->type) {
    case XML_ELEMENT_NODE:
        result.kind = HtmlNode::Kind::Element;
        result.name = fromXml(node->name).toLower();
        // An attribute without a value still gets an entry, with empty text, so hasAttribute() can
        // tell it from a missing one.
        for (xmlAttr *attribute = node->properties; attribute; attribute = attribute->next) {
            result.attributes.append({fromXml(attribute->name).toLower(),
                                      takeXml(xml().xmlNodeListGetString(doc, attribute->children, 1))});
        }
        result.html = outerHtml(doc, node);
        break;
    case XML_ATTRIBUTE_NODE:
        result.kind = HtmlNode::Kind::Attribute;
        // libxml2 hands attributes out as xmlNode too; type, name and children lie at the same
        // place in both structs, but node->properties must not be read here.
        result.name = fromXml(node->name).toLower();
        break;
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
        result.kind = HtmlNode::Kind::Text;
        result.html = outerHtml(doc, node);
        break;
    default:
        result.kind = HtmlNode::Kind::Other;
        break;
    }
    result.text = takeXml(xml().xmlNodeGetContent(node));
    return result;
}
} // namespace

// Defined here so that libxml2's types stay out of the header.
struct HtmlDocument::Data
{
    std::unique_ptr<xmlDoc, DocDeleter> doc;
};

bool HtmlNode::hasAttribute(const QString &attributeName) const
{
    for (const auto &[key, value] : attributes)
        if (key.compare(attributeName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString HtmlNode::attribute(const QString &attributeName) const
{
    for (const auto &[key, value] : attributes)
        if (key.compare(attributeName, Qt::CaseInsensitive) == 0)
            return value;
    return {};
}

HtmlDocument::HtmlDocument() : m_data(std::make_unique<Data>()) {}

HtmlDocument::HtmlDocument(const QByteArray &html, const QByteArray &encoding) : HtmlDocument()
{
    // htmlReadMemory() takes the length as an int, so larger input is refused rather than cut
    // short; blank input leaves the document null as well.
    if (html.trimmed().isEmpty() || html.size() > INT_MAX)
        return;
    // Without libxml2 (a warning has said why) no document is read.
    if (!XmlLibrary::functions())
        return;
    int options = kParseOptions;
    // A given encoding wins over whatever the markup declares about itself.
    if (!encoding.isEmpty())
        options |= HTML_PARSE_IGNORE_ENC;
    m_data->doc.reset(xml().htmlReadMemory(html.constData(), int(html.size()), nullptr,
                                           encoding.isEmpty() ? nullptr : encoding.constData(), options));
    if (!m_data->doc)
        qCDebug(lcHtml, "html: %lld bytes gave no document", qlonglong(html.size()));
}

// Defaulted here, where Data is a complete type, as unique_ptr needs to delete it.
HtmlDocument::~HtmlDocument() = default;
HtmlDocument::HtmlDocument(HtmlDocument &&other) noexcept = default;
HtmlDocument &HtmlDocument::operator=(HtmlDocument &&other) noexcept = default;

HtmlDocument HtmlDocument::fromText(const QString &html)
{
    return HtmlDocument(html.toUtf8(), "UTF-8");
}

bool HtmlDocument::isNull() const
{
    // A document that was moved from has no Data at all.
    return !m_data || !m_data->doc;
}

QList<HtmlNode> HtmlDocument::evaluateXPath(const QString &expression) const
{
    QList<HtmlNode> nodes;
    if (isNull() || expression.trimmed().isEmpty())
        return nodes;
    xmlDoc *doc = m_data->doc.get();
    std::unique_ptr<xmlXPathContext, ContextDeleter> context(xml().xmlXPathNewContext(doc));
    if (!context)
        return nodes;
    context->error = quietXPathError;
    const QByteArray utf8 = expression.toUtf8();
    std::unique_ptr<xmlXPathObject, ObjectDeleter> result(
        xml().xmlXPathEvalExpression(reinterpret_cast<const xmlChar *>(utf8.constData()), context.get()));
    if (!result)
        return nodes;
    switch (result->type) {
    case XPATH_NODESET:
        // nodesetval may be null when nothing matched, which gives an empty list.
        if (xmlNodeSet *set = result->nodesetval) {
            nodes.reserve(set->nodeNr);
            for (int i = 0; i < set->nodeNr; ++i)
                if (set->nodeTab[i])
                    nodes.append(copyNode(doc, set->nodeTab[i]));
        }
        break;
    case XPATH_BOOLEAN:
    case XPATH_NUMBER:
    case XPATH_STRING: {
        HtmlNode value;
        value.kind = HtmlNode::Kind::Value;
        // The cast writes any of the three as text: count(//img) on a page with three images gives
        // "3", a true comparison gives "true".
        value.text = takeXml(xml().xmlXPathCastToString(result.get()));
        nodes.append(value);
        break;
    }
    default:
        break;
    }
    return nodes;
}

QUrl HtmlDocument::baseUrl(const QUrl &pageUrl) const
{
    const QList<HtmlNode> bases = evaluateXPath(QStringLiteral("//base[@href]"));
    if (bases.isEmpty())
        return pageUrl;
    // For a page whose path is /a/b.html, href "img/" gives a base path of /a/img/.
    const QString href = resolvedAddress(bases.first().attribute(QStringLiteral("href")), pageUrl);
    const QUrl base(href, QUrl::StrictMode);
    // An empty href, or one left relative because the page cannot anchor it, falls back to the
    // page's address.
    return base.isValid() && !base.isRelative() ? base : pageUrl;
}

QStringList HtmlDocument::imageSources(const QUrl &pageUrl) const
{
    QStringList sources;
    const QList<HtmlNode> images = evaluateXPath(QStringLiteral("//img"));
    if (images.isEmpty())
        return sources;
    // Looked up once for all images, and not at all when the page has none.
    const QUrl base = baseUrl(pageUrl);
    for (const HtmlNode &image : images) {
        const QString source = resolvedAddress(image.attribute(QStringLiteral("src")), base);
        if (!source.isEmpty())
            sources.append(source);
    }
    return sources;
}

QString HtmlDocument::resolvedAddress(const QString &address, const QUrl &base)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    const QUrl url(trimmed);
    // Text QUrl cannot parse is returned as written, trimmed, instead of being dropped.
    if (!url.isValid())
        return trimmed;
    // An address starting with "//" has no scheme, counts as relative and goes on to the base
    // below.
    if (!url.isRelative())
        return url.toString(QUrl::FullyEncoded);
    // Only a base with a place of its own (a host, or a file) can anchor a relative address;
    // about:blank and data: pages cannot.
    const bool usableBase =
        base.isValid() && !base.isRelative() && (!base.host().isEmpty() || base.isLocalFile());
    if (!usableBase)
        return trimmed;
    return base.resolved(url).toString(QUrl::FullyEncoded);
}

} // namespace platform::html
