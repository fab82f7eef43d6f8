#pragma once

#include <optional>

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform {

// The over-the-air install manifest a server publishes for an app: a property list in its XML form
// (dict, array, string, integer, real, true, false, date, data). Only the XML form is read; a binary
// property list, a file that is not well-formed, one deeper than kMaxDepth or larger than kMaxBytes
// reads as none.
class InstallManifest
{
public:
    static constexpr qsizetype kMaxBytes = 1024 * 1024;
    static constexpr int kMaxDepth = 32;

    InstallManifest() = delete;

    // The whole property list: maps for dicts, lists for arrays, texts, numbers, booleans, dates
    // (QDateTime) and bytes; none when the bytes are not a readable XML property list.
    static std::optional<QVariant> readPropertyList(const QByteArray &bytes);
    // The published version: "items" -> first element -> "metadata" -> "bundle-version", as text.
    // None when the list cannot be read or the path is missing or not a text.
    static std::optional<QString> bundleVersion(const QByteArray &bytes);
};

} // namespace platform
