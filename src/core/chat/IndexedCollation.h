#pragma once

#include <functional>

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The alphabetical index of the chat's choice lists: 27 sections, "A" to "Z" and then "#". A text goes
// under the letter of its first character: a Latin letter under itself in upper case (accents and the
// full-width forms under their base letter), a CJK ideograph under the initial of its pinyin
// (pinyinFirstLetter); everything else (digits, punctuation, spaces, emoji and other characters outside
// the basic plane, ideographs without a Mandarin reading) and an empty text under "#".
class IndexedCollation
{
public:
    static constexpr int kSectionCount = 27;
    static constexpr int kOtherSection = kSectionCount - 1; // "#"

    IndexedCollation() = delete;

    // "A" … "Z", "#": the section titles, which are also the index titles.
    static const QStringList &sectionTitles();
    static int sectionForString(const QString &text);

    // Files the records into the 27 sections in their order, each under the section of its text.
    using TextOf = std::function<QString(const QVariant &record)>;
    static QList<QVariantList> sectionedRecords(const QVariantList &records, const TextOf &textOf);
};
