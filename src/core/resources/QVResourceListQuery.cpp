/*
 * Turns a list kind, a course record and the chosen filters into the texts, menus and request data
 * of a resource list. setChoice and setTag write the four filter variants, where an invalid
 * variant means no filter; listParameters and listCacheName read them at the moment of the call,
 * so both should be taken after the same choice to belong together. The numbers in menuItems are
 * the filter kinds that setChoice expects back. The change mark is separate from the filters, and
 * reading it through takeChange resets it.
 */
#include "core/resources/QVResourceListQuery.h"

#include "core/QVCacheNames.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/resources/QVResourceTool.h"

namespace {

// A filter or record value inside a cache name: a missing one reads "(null)".
QString resourceNamePart(const QVariant &value)
{
    return value.isValid() && !value.isNull() ? VariantValue::textValue(value) : QStringLiteral("(null)");
}

} // namespace

QVResourceListQuery::QVResourceListQuery(int kind, const QVariantMap &courseInfo)
    : m_kind(kind), m_courseInfo(courseInfo)
{
}

QString QVResourceListQuery::title() const
{
    switch (m_kind) {
    case School:
        return QStringLiteral("校级资源");
    case SchoolCourse:
        return VariantValue::textValue(m_courseInfo.value(QStringLiteral("name")));
    case ClassCourse:
        return QStringLiteral("班级资源");
    case Bureau:
        return QStringLiteral("优质资源");
    default:
        return {};
    }
}

// The administrator test looks at the teacher type and the other at the user type; for a class
// course either one is enough.
bool QVResourceListQuery::showsAddButton() const
{
    const bool administrator =
        QVUserTool::currentTeacherType() == QVUserTool::kTeacherTypeSchoolAdministrator;
    if (m_kind == School)
        return administrator;
    if (m_kind == ClassCourse)
        return QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher || administrator;
    return false;
}

// Title, filter kind and data belong together by position, so the three lists must be changed in
// step. Kind 1 offers SchoolGrade and kind 3 LevelGrade; both end in the same grade filter but
// store different values there.
QVariantList QVResourceListQuery::menuItems(const QVariantList &tags) const
{
    if (m_kind == SchoolCourse)
        return QVResourceTool::getMenuDataSourceWithTitles({QStringLiteral("年级"), QStringLiteral("类型")},
                                                           {SchoolGrade, Tag},
                                                           {QVResourceTool::getSchoolGradeData(), tags});
    if (m_kind == Bureau)
        return QVResourceTool::getMenuDataSourceWithTitles(
            {QStringLiteral("年级"), QStringLiteral("科目"), QStringLiteral("类型")},
            {LevelGrade, Subject, Tag},
            {QVResourceTool::getHighQualityGradeData(), QVResourceTool::getHighQualityCourseData(), tags});
    return {};
}

QString QVResourceListQuery::tagCacheName()
{
    return QString::fromLatin1(QVCacheNames::kResourceTagCacheName).arg(QVUserTool::currentSchoolId());
}

QVariantMap QVResourceListQuery::tagParameters()
{
    return QVariantMap{{QStringLiteral("schoolId"), 0},
                       {QStringLiteral("keyword"), QStringLiteral("resource_attachment,tag")}};
}

// The school's list has no filter bar, so the school id alone names it. For the others a missing
// part keeps its place as "(null)": a record with only id 12 and the tag "a" gives 12, (null),
// (null), a, (null), (null). The parts go into one arg call, which fills all places in a single
// pass, so a "%1" inside a value is not replaced again.
QString QVResourceListQuery::listCacheName() const
{
    if (m_kind == School)
        return QString::fromLatin1(QVCacheNames::kSchoolResourceCacheName).arg(QVUserTool::currentSchoolId());
    // The subject is the sixth part: without it the bureau's list of one subject would show under
    // another's.
    return QString::fromLatin1(QVCacheNames::kResourceListCacheName)
        .arg(resourceNamePart(m_courseInfo.value(QStringLiteral("id"))),
             resourceNamePart(m_courseInfo.value(QStringLiteral("courseId"))), resourceNamePart(m_grade),
             resourceNamePart(m_tag), resourceNamePart(m_fileType), resourceNamePart(m_subject));
}

QVariantMap QVResourceListQuery::listParameters() const
{
    // One request asks for page 0 with up to 1000 rows; no further page is requested here.
    QVariantMap parameters{{QStringLiteral("page"), 0}, {QStringLiteral("rows"), 1000}};
    switch (m_kind) {
    case School:
        parameters.insert(QStringLiteral("type"), QStringLiteral("school"));
        parameters.insert(QStringLiteral("schoolId"), QVUserTool::currentSchoolId());
        break;
    case SchoolCourse:
        parameters.insert(QStringLiteral("type"), QStringLiteral("course"));
        parameters.insert(QStringLiteral("courseId"), m_courseInfo.value(QStringLiteral("id")));
        break;
    case ClassCourse:
        parameters.insert(QStringLiteral("type"), QStringLiteral("classes"));
        parameters.insert(QStringLiteral("courseId"), m_courseInfo.value(QStringLiteral("courseId")));
        parameters.insert(QStringLiteral("classesId"), QVUserTool::currentClassId());
        break;
    case Bureau:
        parameters.insert(QStringLiteral("educationId"),
                          QString::fromLatin1(QVUserTool::kDefaultEducationId));
        break;
    default:
        break;
    }
    // An invalid variant leaves its parameter out altogether, whereas a valid but empty text would
    // still be sent. The bureau's list takes the grade under a different parameter name from the
    // others.
    if (m_grade.isValid())
        parameters.insert(m_kind == Bureau ? QStringLiteral("gradeName") : QStringLiteral("grade"), m_grade);
    if (m_subject.isValid())
        parameters.insert(QStringLiteral("courseName"), m_subject);
    if (m_tag.isValid())
        parameters.insert(QStringLiteral("tags"), m_tag);
    if (m_fileType.isValid())
        parameters.insert(QStringLiteral("contentType"), m_fileType);
    return parameters;
}

void QVResourceListQuery::setChoice(int filterKind, int index, const QVariantMap &entry)
{
    // The invalid variant returned for index 0 is what clears a filter. An entry that lacks the
    // key gives the same result.
    const auto chosen = [&](const char *key) {
        return index == 0 ? QVariant() : entry.value(QString::fromLatin1(key));
    };
    switch (filterKind) {
    case SchoolGrade:
        // The position itself is the value: with "全部" at row 0, row 3 is the third grade and is
        // stored as 3.
        m_grade = index == 0 ? QVariant() : QVariant(index);
        break;
    case Subject:
        m_subject = chosen("name");
        break;
    case Tag:
        m_tag = chosen("code");
        break;
    case FileType:
        m_fileType = chosen("data");
        break;
    case LevelGrade:
        // Reads the key under which QVResourceTool::levelGradeEntry puts its pair of level code
        // and grade number, such as "0,3".
        m_grade = chosen("data");
        break;
    default:
        // An unknown filter kind returns before the mark is set, so it does not count as a change.
        return;
    }
    // Set even when the same entry is chosen again, since old and new values are not compared.
    m_changed = true;
}

// Unlike setChoice, this leaves the change mark alone, so takeChange does not report it and the
// caller has to reload the list itself. A record without "code" clears the filter.
void QVResourceListQuery::setTag(const QVariantMap &tag)
{
    m_tag = tag.value(QStringLiteral("code"));
}

bool QVResourceListQuery::takeChange()
{
    return std::exchange(m_changed, false);
}
