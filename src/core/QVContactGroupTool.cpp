/*
 * Sorts contact records into index-letter groups and filters them by name. Both grouping and the
 * single-letter query go through one lookup, which tries the surname table before the pinyin of
 * the first character, so a heading and a contact's own letter agree. Searching reduces names and
 * typed text to the same folded form and then looks for a substring. The keys can be made once per
 * list and passed in again; they are matched to contacts by position, so a changed list needs new
 * keys.
 */
#include "core/QVContactGroupTool.h"

#include <array>

#include <QVariantMap>

#include "core/PinyinFirstLetter.h"
#include "core/VariantValue.h"

namespace {

struct SurnameReading
{
    const char16_t *surname;
    char letter;
};

// Surnames read otherwise than their character's most common reading, two-character ones first so
// that they win over their first character alone. Characters whose common reading already starts
// with the surname's letter need no entry.
constexpr std::array kSurnameReadings{
    SurnameReading{u"长孙", 'z'}, SurnameReading{u"尉迟", 'y'}, SurnameReading{u"单于", 'c'},
    SurnameReading{u"万俟", 'm'}, SurnameReading{u"单", 's'},   SurnameReading{u"曾", 'z'},
    SurnameReading{u"翟", 'z'},   SurnameReading{u"区", 'o'},   SurnameReading{u"仇", 'q'},
    SurnameReading{u"解", 'x'},   SurnameReading{u"朴", 'p'},   SurnameReading{u"查", 'z'},
    SurnameReading{u"盖", 'g'},   SurnameReading{u"乐", 'y'},   SurnameReading{u"缪", 'm'},
    SurnameReading{u"秘", 'b'},   SurnameReading{u"尉", 'y'},   SurnameReading{u"覃", 'q'},
    SurnameReading{u"重", 'c'},
};

char lowerLetterOfName(const QString &name)
{
    // Must come before the lookup below, which reads the first character and needs one to exist.
    if (name.isEmpty())
        return '#';
    // Compared as views: a book of thousands of names makes no string per surname of the table.
    for (const SurnameReading &reading : kSurnameReadings) {
        if (name.startsWith(QStringView(reading.surname)))
            return reading.letter;
    }
    return pinyinFirstLetter(name.at(0).unicode());
}

QString nameOf(const QVariantMap &record)
{
    return VariantValue::textValue(record.value(QStringLiteral("name")));
}

} // namespace

QString QVContactGroupTool::upperLetterOfName(const QString &name)
{
    // Upper-casing leaves "#" as it is, so the mark for unindexed names passes through unchanged.
    return QString(QChar::fromLatin1(lowerLetterOfName(name))).toUpper();
}

QVContactGroupTool::Grouping QVContactGroupTool::groupContacts(const QVariantList &contacts, Letters marking)
{
    // One pass sorts the records into 26 letter buckets and the rest, so 5,000 contacts cost one
    // look-up each rather than a scan per letter.
    std::array<QVariantList, 26> letters;
    QVariantList others;
    const QString letterKey = QString::fromLatin1(kLetterKey);
    for (const QVariant &entry : contacts) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariantMap record = entry.toMap();
        const char lower = lowerLetterOfName(nameOf(record));
        // The range check guards the array index: 'c' gives 2, while '#' falls outside a to z and
        // lands in the others.
        QVariantList &group = lower >= 'a' && lower <= 'z' ? letters[size_t(lower - 'a')] : others;
        if (marking == Letters::Unmarked) {
            group.append(entry);
            continue;
        }
        // The letter goes into a copy, so the caller's records stay untouched; a value already
        // stored under that key is replaced in the copy.
        QVariantMap marked = record;
        marked.insert(letterKey, QString(QChar::fromLatin1(lower)).toUpper());
        group.append(marked);
    }
    Grouping grouping;
    // Appending to both lists together keeps them parallel: title n of the side index belongs to
    // group n.
    auto add = [&grouping](const QString &title, const QVariantList &records) {
        grouping.groups.append(
            QVariantMap{{QStringLiteral("name"), title}, {QStringLiteral("data"), records}});
        grouping.indexTitles.append(title);
    };
    for (int i = 0; i < 26; ++i) {
        if (!letters[i].isEmpty())
            add(QString(QChar(u'A' + i)), letters[i]);
    }
    if (!others.isEmpty())
        add(QString::fromUtf8(kOtherGroupTitle), others);
    return grouping;
}

QString QVContactGroupTool::searchKey(const QString &text)
{
    // Decomposing first separates a letter from its accent: "É" becomes "E" plus a combining mark,
    // the loop drops the mark, and folding leaves "e".
    const QString decomposed = text.normalized(QString::NormalizationForm_D);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining ||
            category == QChar::Mark_Enclosing)
            continue;
        key.append(c);
    }
    return key.toCaseFolded();
}

QVariantList QVContactGroupTool::searchContacts(const QVariantList &contacts, const QString &text)
{
    return searchContacts(contacts, searchKeys(contacts), text);
}

QStringList QVContactGroupTool::searchKeys(const QVariantList &contacts)
{
    QStringList keys;
    keys.reserve(contacts.size());
    // A non-record still takes a slot, otherwise every later key would belong to the wrong
    // contact.
    for (const QVariant &entry : contacts)
        keys << (entry.typeId() == QMetaType::QVariantMap ? searchKey(nameOf(entry.toMap())) : QString());
    return keys;
}

QVariantList QVContactGroupTool::searchContacts(const QVariantList &contacts, const QStringList &keys,
                                                const QString &text)
{
    QVariantList found;
    const QString needle = searchKey(text);
    // Every string contains the empty one, so without this return an empty text would match all
    // records. Text made only of combining marks also ends here.
    if (needle.isEmpty())
        return found;
    // Stopping at the shorter list keeps both index reads in range when the sizes differ.
    for (qsizetype i = 0; i < contacts.size() && i < keys.size(); ++i) {
        if (contacts.at(i).typeId() == QMetaType::QVariantMap && keys.at(i).contains(needle))
            found.append(contacts.at(i));
    }
    return found;
}
