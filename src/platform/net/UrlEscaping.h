#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace platform {

// Percent-encoding for the pieces of a request address. Names and values of a query, and text that
// becomes one path segment, are encoded on their own so that "&", "=", "#", "+" or "/" inside them
// cannot change the request's shape.
class UrlEscaping
{
public:
    using Pairs = QList<QPair<QString, QString>>;

    // Every character but the unreserved ones (letters, digits, "-", ".", "_", "~") as %XX of its
    // UTF-8 bytes.
    static QString encodeComponent(const QString &text);
    // Escapes what may not stand in an address (space, quotes, angle brackets, non-ASCII letters, a
    // "%" that starts no %XX) and keeps the delimiters and %XX sequences already there, so text that
    // was encoded by encodeComponent passes unchanged.
    static QString escapeUrlText(const QString &text);
    // "a=1&b=2" with each name and value encoded by encodeComponent, pairs in the given order.
    static QString encodeQuery(const Pairs &pairs);
};

} // namespace platform
