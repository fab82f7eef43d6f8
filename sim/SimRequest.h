#pragma once

#include <optional>

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include "SimMultipartParser.h"
#include "SimSessionStore.h"

namespace sim {

// Name–value pairs in the order they were sent; a name may repeat.
using SimFields = QList<QPair<QString, QString>>;

// A request as the routes see it, decoded from the wire.
struct SimRequest
{
    QString method;       // "GET", "POST", "PUT", "DELETE", …
    QString path;         // decoded, without the leading slash: "brell_spring/rest/auth"
    SimFields query;      // decoded query pairs
    SimFields form;       // URL-encoded body fields, then the text parts of a multipart body
    QList<SimPart> parts; // every part of a multipart body, text and file alike
    SimFields cookies;    // as sent in the Cookie header
    QByteArray range;     // the Range and If-Range headers as sent; empty when absent
    QByteArray ifRange;
    QHash<QString, QString> args;      // what the route pattern captured
    std::optional<SimSession> session; // the caller's session on routes that need one

    // The first value of `name` in the query, else in the form; null when absent.
    QString value(const QString &name) const;
    // Every value of `name`, query first, then form.
    QStringList values(const QString &name) const;
    bool has(const QString &name) const;
    QString cookie(const QString &name) const;
    bool hasCookie(const QString &name) const;
    QString arg(const QString &name) const { return args.value(name); }

    // Decodes `application/x-www-form-urlencoded` text (also a raw query): "+" is a space,
    // %XX are UTF-8 bytes, a pair without "=" has the empty value.
    static SimFields parseUrlEncoded(const QByteArray &text);
    static SimFields parseCookies(const QByteArray &header);
    // Splits a multipart/form-data body; `contentType` is the request's Content-Type header.
    // Returns none when the header names no boundary or the body is not well formed or past the
    // parser's default limits (see SimMultipartParser).
    static std::optional<QList<SimPart>> parseMultipart(const QByteArray &contentType,
                                                        const QByteArray &body);
};

} // namespace sim
