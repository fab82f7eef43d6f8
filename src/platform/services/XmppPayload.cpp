/*
 * Turns an ImMessage into compact JSON and back. Encoding leaves out optional fields that hold
 * nothing, and decoding reads an absent field as the same empty or zero value, so the two helpers
 * must agree on every key. Decoding drops unusable bodies one at a time and keeps the rest in
 * their order.
 */
#include "platform/services/XmppPayload.h"

#include <algorithm>
#include <optional>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace platform {

namespace {
QJsonObject bodyToJson(const ImMessageBody &body)
{
    QJsonObject json{{QStringLiteral("type"), body.type}};
    const auto put = [&](const char *key, const QString &value) {
        if (!value.isEmpty())
            json.insert(QLatin1String(key), value);
    };
    put("text", body.text);
    put("displayName", body.displayName);
    put("remotePath", body.remotePath);
    put("thumbnailRemotePath", body.thumbnailRemotePath);
    put("address", body.address);
    // Both sides go out when either is set: 640 by 0 writes width 640 and height 0.
    if (body.width || body.height) {
        json.insert(QStringLiteral("width"), body.width);
        json.insert(QStringLiteral("height"), body.height);
    }
    // JSON numbers are doubles, hence the cast; bodyFromJson reads back as 0 any length of
    // kLargestFileLength or more.
    if (body.fileLength)
        json.insert(QStringLiteral("fileLength"), double(body.fileLength));
    if (body.duration)
        json.insert(QStringLiteral("duration"), body.duration);
    // Written even at 0, because bodyFromJson rejects a Location that lacks either number.
    if (body.type == ImMessageBody::Location) {
        json.insert(QStringLiteral("latitude"), body.latitude);
        json.insert(QStringLiteral("longitude"), body.longitude);
    }
    return json;
}

// Below 2^53 (about 9.007e15), so a double holds every whole length under this limit exactly.
constexpr double kLargestFileLength = 1e15;

// A body read from a peer's payload: only known kinds, numbers within sense, texts as texts.
std::optional<ImMessageBody> bodyFromJson(const QJsonObject &json)
{
    ImMessageBody body;
    // A missing, fractional or non-numeric type becomes 0 and then faces the same range test as
    // any other number.
    body.type = json.value(QStringLiteral("type")).toInt(0);
    if (body.type < ImMessageBody::Text || body.type > ImMessageBody::Command)
        return std::nullopt;
    body.text = json.value(QStringLiteral("text")).toString();
    body.displayName = json.value(QStringLiteral("displayName")).toString();
    body.remotePath = json.value(QStringLiteral("remotePath")).toString();
    body.thumbnailRemotePath = json.value(QStringLiteral("thumbnailRemotePath")).toString();
    body.address = json.value(QStringLiteral("address")).toString();
    // A negative, fractional or non-numeric size reads as 0: -5 and 12.5 both do.
    body.width = std::max(0, json.value(QStringLiteral("width")).toInt());
    body.height = std::max(0, json.value(QStringLiteral("height")).toInt());
    // Beyond any file (and beyond what a 64-bit length holds, where converting is undefined): unknown.
    const double fileLength = json.value(QStringLiteral("fileLength")).toDouble();
    // 1234.7 is cut to 1234, while -1 and 1e15 both give 0.
    body.fileLength = fileLength > 0 && fileLength < kLargestFileLength ? qint64(fileLength) : 0;
    body.duration = std::max(0, json.value(QStringLiteral("duration")).toInt());
    // A place is its coordinates: one without them (0 is a coordinate too) is no place.
    const QJsonValue latitude = json.value(QStringLiteral("latitude"));
    const QJsonValue longitude = json.value(QStringLiteral("longitude"));
    if (body.type == ImMessageBody::Location && (!latitude.isDouble() || !longitude.isDouble()))
        return std::nullopt;
    body.latitude = latitude.toDouble();
    body.longitude = longitude.toDouble();
    return body;
}
} // namespace

QString XmppPayload::encode(const ImMessage &message)
{
    QJsonArray bodies;
    for (const ImMessageBody &body : message.bodies)
        bodies.append(bodyToJson(body));
    QJsonObject payload{{QStringLiteral("bodies"), bodies}};
    if (!message.ext.isEmpty())
        payload.insert(QStringLiteral("ext"), QJsonObject::fromVariantMap(message.ext));
    return QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
}

bool XmppPayload::decode(const QString &json, ImMessage &message)
{
    // Checked before any parsing, and message is left untouched.
    if (json.size() > kMaxBytes)
        return false;
    // Malformed JSON or a top-level array gives an empty object here, so it adds no bodies and
    // clears the extension.
    const QJsonObject payload = QJsonDocument::fromJson(json.toUtf8()).object();
    for (const QJsonValue &value : payload.value(QStringLiteral("bodies")).toArray()) {
        if (std::optional<ImMessageBody> parsed = bodyFromJson(value.toObject()))
            message.bodies.append(*parsed);
    }
    // Replaces the old extension even when no body was usable; a payload without one leaves it
    // empty.
    message.ext = payload.value(QStringLiteral("ext")).toObject().toVariantMap();
    return !message.bodies.isEmpty();
}

} // namespace platform
