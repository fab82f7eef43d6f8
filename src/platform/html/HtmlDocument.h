#pragma once

#include <memory>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace platform::html {

// One result of an XPath query, copied out of the document so it outlives it.
struct HtmlNode
{
    enum class Kind { Element, Attribute, Text, Value, Other };

    Kind kind = Kind::Other;
    // Lower-case tag name of an element, the name of an attribute; empty otherwise.
    QString name;
    // An element's attributes in document order.
    QList<QPair<QString, QString>> attributes;
    // The text content (all descendant text of an element, an attribute's value, the string value of
    // an expression such as "string(//title)").
    QString text;
    // The node as HTML markup (outer HTML of an element).
    QString html;

    bool hasAttribute(const QString &attributeName) const;
    // The attribute's value; empty when the element has no such attribute.
    QString attribute(const QString &attributeName) const;
};

// An HTML document parsed from memory with libxml2's forgiving parser: broken markup is repaired,
// parser errors stay quiet, and nothing is ever fetched from the network (external entities and
// DTDs included). Input that cannot be parsed gives an empty document whose queries answer nothing.
class HtmlDocument
{
public:
    HtmlDocument();
    // `encoding` names the bytes' encoding ("UTF-8", "GBK"); empty lets the parser detect it from a
    // byte order mark or the page's own <meta charset>.
    explicit HtmlDocument(const QByteArray &html, const QByteArray &encoding = {});
    ~HtmlDocument();
    HtmlDocument(HtmlDocument &&other) noexcept;
    HtmlDocument &operator=(HtmlDocument &&other) noexcept;
    HtmlDocument(const HtmlDocument &) = delete;
    HtmlDocument &operator=(const HtmlDocument &) = delete;

    // Markup that is already text (a page's innerHTML read by script): parsed as UTF-8 whatever the
    // page's <meta charset> claims, since the text no longer is in that encoding.
    static HtmlDocument fromText(const QString &html);

    bool isNull() const;

    // The nodes an XPath expression selects, in document order; an expression of another kind
    // ("count(//img)", "string(//title)") gives one Value node. A bad expression gives none.
    QList<HtmlNode> evaluateXPath(const QString &expression) const;

    // The address the page's relative addresses resolve against: its <base href> (itself resolved
    // against the page) when it has one, else the page's own address.
    QUrl baseUrl(const QUrl &pageUrl) const;
    // The "src" of every <img>, in document order, resolved as a browser would for a page shown at
    // `pageUrl`. Images without a source are left out.
    QStringList imageSources(const QUrl &pageUrl) const;

    // `address` as found in a page, resolved against `base`: absolute addresses stay as they are,
    // protocol-relative ones take the base's scheme, paths resolve against the base's folder.
    // The result is fully percent-encoded, as a page's script reports an element's address.
    // With no usable base a relative address comes back trimmed but unresolved.
    static QString resolvedAddress(const QString &address, const QUrl &base);

private:
    struct Data;
    std::unique_ptr<Data> m_data;
};

} // namespace platform::html
