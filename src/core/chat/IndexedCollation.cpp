/*
 * Files records into lettered sections by the first UTF-16 unit of their text. sectionForString
 * tries ASCII, then the pinyin initial, then Unicode decomposition, and falls back to "#".
 * sectionedRecords calls it for each record, and the section numbers match the positions in
 * sectionTitles.
 */
#include "core/chat/IndexedCollation.h"

#include "core/PinyinFirstLetter.h"

namespace {
int collationLetterSection(char16_t unit)
{
    if (unit >= u'A' && unit <= u'Z')
        return unit - u'A';
    if (unit >= u'a' && unit <= u'z')
        return unit - u'a';
    return -1;
}
} // namespace

const QStringList &IndexedCollation::sectionTitles()
{
    static const QStringList titles = [] {
        QStringList list;
        for (char letter = 'A'; letter <= 'Z'; ++letter)
            list << QString(QLatin1Char(letter));
        list << QStringLiteral("#");
        return list;
    }();
    return titles;
}

int IndexedCollation::sectionForString(const QString &text)
{
    if (text.isEmpty())
        return kOtherSection;
    const QChar first = text.at(0);
    // Half of a surrogate pair is no character by itself, so the lookups below could not use it.
    if (first.isSurrogate())
        return kOtherSection;
    const char16_t unit = first.unicode();
    if (unit < 0x80) {
        const int letter = collationLetterSection(unit);
        return letter >= 0 ? letter : kOtherSection;
    }
    const char initial = pinyinFirstLetter(unit);
    // '#' means there is no pinyin initial; the character then still gets its chance at
    // decomposition.
    if (initial != '#') {
        const int letter = collationLetterSection(char16_t(initial));
        return letter >= 0 ? letter : kOtherSection;
    }
    // Accented and full-width Latin letters decompose to their base letter first.
    const QString decomposed = QString(first).normalized(QString::NormalizationForm_KD);
    if (!decomposed.isEmpty()) {
        // "é" becomes "e" and a combining accent; the first unit gives 4, the section of "E".
        const int letter = collationLetterSection(decomposed.at(0).unicode());
        if (letter >= 0)
            return letter;
    }
    return kOtherSection;
}

QList<QVariantList> IndexedCollation::sectionedRecords(const QVariantList &records, const TextOf &textOf)
{
    QList<QVariantList> sections(kSectionCount);
    // Calling an empty std::function would throw; the caller gets 27 empty sections instead.
    if (!textOf)
        return sections;
    for (const QVariant &record : records)
        sections[sectionForString(textOf(record))].append(record);
    return sections;
}
