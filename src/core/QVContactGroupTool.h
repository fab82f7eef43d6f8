#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The rules of the contact books, without widgets: a contact's index letter by the reading of the
// surname, the A-to-Z groups with "其他" last and their index titles, and the name search that ignores
// case and diacritics.
//
// The letter of a name comes from its surname first: a small table of surnames whose reading as a
// surname differs from the character's common one (two-character surnames tried before one-character
// ones: 单 is S, but 单于 is C), and only then pinyinFirstLetter of the first character.
class QVContactGroupTool
{
public:
    static constexpr const char *kOtherGroupTitle = "其他";
    static constexpr const char *kLetterKey = "upperLetter";

    struct Grouping
    {
        // {"name": title, "data": records}, the letters A to Z that have records in order, then
        // "其他" when there are others. Each record is a copy with "upperLetter" set (unless
        // grouped Unmarked).
        QVariantList groups;
        // The group titles in the same order: the side index.
        QStringList indexTitles;
    };

    QVContactGroupTool() = delete;

    // "A" to "Z" for a name whose surname has a reading, "#" for every other name (Latin letters,
    // digits, symbols, the empty name).
    static QString upperLetterOfName(const QString &name);

    // Whether the grouped records are copies carrying their letter (kLetterKey) or the records as they
    // came: a book that never reads the letter back spares a copy of every record.
    enum class Letters { Marked, Unmarked };

    // Groups the records by the letter of their "name", keeping the server's order inside a group.
    // Entries that are not records are left out.
    static Grouping groupContacts(const QVariantList &contacts, Letters letters = Letters::Marked);

    // The form names are compared in: canonical decomposition, combining marks dropped, case folded.
    static QString searchKey(const QString &text);
    // The records whose "name" contains `text` when both are compared by searchKey, in their order.
    // An empty text finds nothing.
    static QVariantList searchContacts(const QVariantList &contacts, const QString &text);
    // The searchKey of every record's "name", in order (an empty key for an entry that is no record):
    // made once per list, so that each keystroke compares only the typed text.
    static QStringList searchKeys(const QVariantList &contacts);
    // searchContacts over keys made by searchKeys from the same list.
    static QVariantList searchContacts(const QVariantList &contacts, const QStringList &keys,
                                       const QString &text);
};
