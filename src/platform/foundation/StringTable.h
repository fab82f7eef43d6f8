#pragma once

#include <QHash>
#include <QString>

namespace platform {

// The app bundle's table of display texts: a JSON object from key to text. Screens and tools look
// their texts up by key; a key the table lacks shows itself (its own text comes back) and is reported
// once as a warning, so a forgotten entry is seen rather than shown as an empty label.
class StringTable
{
public:
    // The bundle's table, read once from kMainTablePath.
    static const StringTable &mainTable();
    static constexpr const char *kMainTablePath = ":/strings/Localizable.json";

    // Reads the table at `path`; a missing or broken file gives an empty table and a warning.
    explicit StringTable(const QString &path);

    QString text(const QString &key) const;
    bool contains(const QString &key) const { return m_texts.contains(key); }
    QStringList keys() const { return m_texts.keys(); }

private:
    QHash<QString, QString> m_texts;
    mutable QHash<QString, bool> m_reportedMissing;
};

} // namespace platform
