/*
 * Turns an XML property list into nested QVariants and picks the published version out of it.
 * readPropertyList() checks size and the plist wrapper, then hands the one root value to
 * readValue(), which calls itself for each dict entry and array item. They share one stream
 * reader, so each call must leave it on the end tag of its own element for the caller's loop to
 * find the next sibling. One bad value makes the whole list none.
 */
#include "platform/foundation/InstallManifest.h"

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <QXmlStreamReader>

namespace platform {

namespace {

// Reads the element the reader stands on (a start element) and everything in it; none on any
// unexpected element, text or depth.
std::optional<QVariant> readValue(QXmlStreamReader &xml, int depth)
{
    // The root value has depth 1, so a leaf inside 31 containers is still read and one inside 32
    // is refused. This bounds the recursion.
    if (depth > InstallManifest::kMaxDepth)
        return std::nullopt;
    const QStringView name = xml.name();
    if (name == u"dict") {
        QVariantMap map;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"key")
                return std::nullopt;
            const QString key = xml.readElementText();
            // A key with no value after it ends the dict here and gives none.
            if (xml.hasError() || !xml.readNextStartElement())
                return std::nullopt;
            std::optional<QVariant> value = readValue(xml, depth + 1);
            if (!value)
                return std::nullopt;
            // With a repeated key the last value wins.
            map.insert(key, *value);
        }
        // The loop ends alike at the closing tag and on a parse error; only this check tells them
        // apart.
        return xml.hasError() ? std::nullopt : std::optional<QVariant>(map);
    }
    if (name == u"array") {
        QVariantList list;
        while (xml.readNextStartElement()) {
            std::optional<QVariant> value = readValue(xml, depth + 1);
            if (!value)
                return std::nullopt;
            list << *value;
        }
        return xml.hasError() ? std::nullopt : std::optional<QVariant>(list);
    }
    if (name == u"true" || name == u"false") {
        // Taken before skipping, because `name` is a view into the reader that moving on
        // invalidates.
        const bool value = name == u"true";
        xml.skipCurrentElement();
        return QVariant(value);
    }
    // Copied for the same reason: readElementText() moves the reader on. It also raises an error
    // on a child element.
    const QString tag = name.toString();
    const QString text = xml.readElementText();
    if (xml.hasError())
        return std::nullopt;
    if (tag == u"string")
        return QVariant(text);
    if (tag == u"integer") {
        bool ok = false;
        // Empty, non-decimal or overflowing text clears `ok`.
        const qlonglong value = text.trimmed().toLongLong(&ok);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    if (tag == u"real") {
        bool ok = false;
        const double value = text.trimmed().toDouble(&ok);
        return ok ? std::optional<QVariant>(value) : std::nullopt;
    }
    if (tag == u"date") {
        const QDateTime value = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        return value.isValid() ? std::optional<QVariant>(value) : std::nullopt;
    }
    // Decoding skips characters outside the Base64 alphabet, so line breaks and indentation do no
    // harm.
    if (tag == u"data")
        return QVariant(QByteArray::fromBase64(text.toLatin1()));
    return std::nullopt;
}

} // namespace

std::optional<QVariant> InstallManifest::readPropertyList(const QByteArray &bytes)
{
    if (bytes.size() > kMaxBytes || bytes.startsWith("bplist"))
        return std::nullopt;
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"plist" || !xml.readNextStartElement())
        return std::nullopt;
    std::optional<QVariant> value = readValue(xml, 1);
    if (!value)
        return std::nullopt;
    // Nothing but the end of the plist may follow.
    if (xml.readNextStartElement() || xml.hasError())
        return std::nullopt;
    // Reads to the end so that malformed content after the root element surfaces as an error.
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError() && xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
        return std::nullopt;
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        return std::nullopt;
    return value;
}

std::optional<QString> InstallManifest::bundleVersion(const QByteArray &bytes)
{
    const std::optional<QVariant> list = readPropertyList(bytes);
    if (!list || list->typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    // A missing key gives an invalid variant, so each type check also covers absence.
    const QVariant items = list->toMap().value(QStringLiteral("items"));
    if (items.typeId() != QMetaType::QVariantList || items.toList().isEmpty())
        return std::nullopt;
    const QVariant first = items.toList().first();
    if (first.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant metadata = first.toMap().value(QStringLiteral("metadata"));
    if (metadata.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariant version = metadata.toMap().value(QStringLiteral("bundle-version"));
    // Numbers are not converted: a string 2.1 gives "2.1", a real 2.1 gives none.
    if (version.typeId() != QMetaType::QString)
        return std::nullopt;
    return version.toString();
}

} // namespace platform
