#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// What a resource list of one kind asks the server for: its title and add button, the filter bar's
// menu, the tag and list requests with their cache names and parameters, and the filters the user
// chose. Kinds: 0 the school's resources, 1 a school course's (courseInfo "id"), 2 a class course's
// (courseInfo "courseId", the current class), 3 the bureau's (the fixed bureau id, bureau root).
// Widget-free; the list screen holds one.
class QVResourceListQuery
{
public:
    enum Kind { School = 0, SchoolCourse = 1, ClassCourse = 2, Bureau = 3 };
    // The filter kinds a drawer reports.
    enum FilterKind { SchoolGrade = 0, Subject = 1, Tag = 2, FileType = 3, LevelGrade = 4 };

    QVResourceListQuery(int kind, const QVariantMap &courseInfo);

    int kind() const { return m_kind; }
    const QVariantMap &courseInfo() const { return m_courseInfo; }

    // The navigation title; the add button: the school's list for the school administrator, the class
    // course's list for every teacher, never the others.
    QString title() const;
    bool showsAddButton() const;
    // Height of the filter bar: none for the school's list.
    int menuHeight() const { return m_kind == School ? 0 : 41; }

    // The drawer menu of kinds 1 and 3 over the tags of the last tag answer; empty for the others.
    QVariantList menuItems(const QVariantList &tags) const;

    bool requestsTagsFirst() const { return m_kind != School; }
    static QString tagCacheName();
    static QVariantMap tagParameters();

    // The list's cache name: every filter (subject included) has a name of its own.
    QString listCacheName() const;
    bool usesBureauRoot() const { return m_kind == Bureau; }
    QVariantMap listParameters() const;

    // Stores a filter choice (index 0 "全部" clears the filter) and marks the filters changed.
    void setChoice(int filterKind, int index, const QVariantMap &entry);
    // Sets the tag filter from a tag record (none for "全部"), as the class course's tag strip does.
    void setTag(const QVariantMap &tag);
    // Whether a filter changed since the last call; clears the mark.
    bool takeChange();

    QVariant gradeFilter() const { return m_grade; }
    QVariant subjectFilter() const { return m_subject; }
    QVariant tagFilter() const { return m_tag; }
    QVariant fileTypeFilter() const { return m_fileType; }

private:
    int m_kind = School;
    QVariantMap m_courseInfo;
    QVariant m_grade;
    QVariant m_subject;
    QVariant m_tag;
    QVariant m_fileType;
    bool m_changed = false;
};
