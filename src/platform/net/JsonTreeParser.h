#pragma once

#include <optional>

#include <QByteArrayView>
#include <QVariant>

namespace platform {

// Reads a JSON document straight into a QVariant tree in one pass: objects become QVariantMap, arrays
// QVariantList, strings QString, numbers qlonglong (whenever the value is a whole number that fits)
// or double, true and false bool, and null a std::nullptr_t variant.
//
// It accepts exactly the texts QJsonDocument::fromJson accepts (an object or an array at the top, an
// optional UTF-8 byte order mark, its lenient escapes and numbers, valid UTF-8 only, the last of
// duplicate keys) and gives the tree QJsonDocument::toVariant would give, without building the
// document first. Nesting deeper than kMaxDepth fails like any other bad input, so hostile input can
// neither overflow the stack nor crash.
class JsonTreeParser
{
public:
    // What a null that stands as an object member's value becomes. Nulls in arrays always stay null.
    enum class MemberNulls { Keep, AsEmptyText };

    // The same limit as QJsonDocument's: the top container counts as one level.
    static constexpr int kMaxDepth = 1024;

    // The tree of `json`; none when it is no JSON object or array (a bare scalar, bad syntax, invalid
    // UTF-8, trailing text, too deep a nesting).
    static std::optional<QVariant> parse(QByteArrayView json, MemberNulls memberNulls = MemberNulls::Keep);
};

} // namespace platform
