#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

// The sections of the message centre's contacts book, without widgets: the first section (the class
// entries), the teachers (always second), the pupils by the letter of their names, A to Z and then
// "其他". The teachers and the pupils arrive apart, in either order, and may not arrive at all.
//
// The side index is made from the sections present, one title per section, so it never names a
// section the list does not have (a failed teacher list leaves no "老师" title).
class QVContactsBook
{
public:
    static constexpr const char *kTeacherTitle = "老师";
    // The index title of the first section, which has no header.
    static constexpr const char *kFirstIndexTitle = "      ";

    // Sections are {"name": title, "data": rows}; the first one's rows are texts.
    void setFirstSection(const QStringList &entries);
    void setTeachers(const QVariantList &teachers);
    // Replaces the pupil sections and the search pool.
    void setStudents(const QVariantList &students);

    QVariantList sections() const;
    QStringList indexTitles() const;
    bool hasTeachers() const { return m_hasTeachers; }
    // The pupils as received, the only records a search finds.
    QVariantList searchPool() const { return m_searchPool; }
    // The pupils whose name holds `text`, ignoring case and diacritics, in pool order.
    QVariantList search(const QString &text);

private:
    QStringList m_firstSection;
    bool m_hasTeachers = false;
    QVariantList m_teachers;
    QVariantList m_studentSections;
    QVariantList m_searchPool;
    QStringList m_searchKeys;
};
