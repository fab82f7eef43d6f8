/*
 * Collects the parts of the contacts book as they arrive and puts the section list together anew
 * whenever it is asked for. The index titles derive from that same list, which keeps the two in
 * step. Search works on the ungrouped pupils with keys made at the first search.
 */
#include "core/messages/QVContactsBook.h"

#include <QVariantMap>

#include "core/QVContactGroupTool.h"

namespace {
QVariantMap contactsBookSection(const QString &title, const QVariantList &data)
{
    return {{QStringLiteral("name"), title}, {QStringLiteral("data"), data}};
}
} // namespace

void QVContactsBook::setFirstSection(const QStringList &entries)
{
    m_firstSection = entries;
}

void QVContactsBook::setTeachers(const QVariantList &teachers)
{
    // Kept apart from the list itself, so an empty teacher list that did arrive still gets its
    // section.
    m_hasTeachers = true;
    m_teachers = teachers;
}

void QVContactsBook::setStudents(const QVariantList &students)
{
    m_searchPool = students;
    // Must be emptied here: search() compares sizes alone and would keep the old keys for a new
    // pool of equal length.
    m_searchKeys.clear();
    m_studentSections = QVContactGroupTool::groupContacts(students).groups;
}

QVariantList QVContactsBook::sections() const
{
    QVariantList result{
        contactsBookSection(QString(), QVariantList(m_firstSection.begin(), m_firstSection.end()))};
    if (m_hasTeachers)
        result << contactsBookSection(QString::fromUtf8(kTeacherTitle), m_teachers);
    result << m_studentSections;
    return result;
}

QStringList QVContactsBook::indexTitles() const
{
    QStringList titles;
    for (const QVariant &section : sections())
        titles << section.toMap().value(QStringLiteral("name")).toString();
    // sections() puts the first section in unconditionally, so there is a title to replace even
    // before any data has arrived.
    titles.first() = QString::fromLatin1(kFirstIndexTitle);
    return titles;
}

QVariantList QVContactsBook::search(const QString &text)
{
    if (m_searchKeys.size() != m_searchPool.size())
        m_searchKeys = QVContactGroupTool::searchKeys(m_searchPool);
    return QVContactGroupTool::searchContacts(m_searchPool, m_searchKeys, text);
}
