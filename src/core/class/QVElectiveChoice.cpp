/*
 * Holds the selection between a list answer and a submission. deal() takes the answer, toggle()
 * changes the ticks by row, and submitArrayParameters() reads them out. Rows refer to the last
 * list dealt, so a row number kept across a new deal() may mean another course. The static
 * functions build requests and cache names and touch no state.
 */
#include "core/class/QVElectiveChoice.h"

#include <utility>

#include "core/QVCacheNames.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"

namespace {
QVariantMap electivePage(const QString &name, const QVariant &value)
{
    return {{name, value}, {QStringLiteral("page"), 0}, {QStringLiteral("rows"), QVElectiveChoice::kRows}};
}
} // namespace

QString QVElectiveChoice::listPath(int userType)
{
    return userType == QVUserTool::kUserTypeTeacher ? QStringLiteral("rest/elective/teacher")
                                                    : QStringLiteral("rest/elective");
}

QVariantMap QVElectiveChoice::listParameters(int userType, qint64 studentId, qint64 userId)
{
    if (userType == QVUserTool::kUserTypeTeacher)
        return electivePage(QStringLiteral("teacherId"), userId);
    return electivePage(QStringLiteral("studentId"), studentId);
}

QString QVElectiveChoice::listCacheName(qint64 studentId)
{
    return QString::fromLatin1(QVCacheNames::kElectiveListCacheName).arg(studentId);
}

QVariantMap QVElectiveChoice::studentsParameters(const QVariant &electiveId)
{
    return electivePage(QStringLiteral("electiveId"), electiveId);
}

QString QVElectiveChoice::studentsCacheName(const QVariant &electiveId)
{
    return QString::fromLatin1(QVCacheNames::kElectiveStudentsCacheName)
        .arg(VariantValue::textValue(electiveId));
}

bool QVElectiveChoice::deal(const QVariant &answer)
{
    // An answer of another type leaves the present courses and ticks in place, while an empty list
    // is accepted and clears both.
    if (answer.typeId() != QMetaType::QVariantList)
        return false;
    m_courses = answer.toList();
    m_ticked.clear();
    for (const QVariant &entry : std::as_const(m_courses)) {
        const QVariantMap course = entry.toMap();
        if (VariantValue::boolValue(course.value(QStringLiteral("choosed"))))
            m_ticked << course.value(QStringLiteral("id"));
    }
    return true;
}

int QVElectiveChoice::tickIndex(const QVariant &id) const
{
    // Ids compare by their text: one answer may carry 8202, another "8202".
    const QString text = VariantValue::textValue(id);
    for (int i = 0; i < m_ticked.size(); ++i)
        if (VariantValue::textValue(m_ticked.at(i)) == text)
            return i;
    return -1;
}

bool QVElectiveChoice::isTicked(int row) const
{
    return row >= 0 && row < m_courses.size() && tickIndex(course(row).value(QStringLiteral("id"))) >= 0;
}

QVElectiveChoice::Tick QVElectiveChoice::toggle(int row)
{
    if (row < 0 || row >= m_courses.size())
        return Tick::NoCourse;
    const QVariantMap record = course(row);
    // The capacity check comes before the tick is looked up, so a ticked course that is full stays
    // ticked. The count is the one from the last deal() and toggling does not move it: 29 of 30
    // can be toggled back and forth, 30 of 30 cannot.
    if (VariantValue::integerValue(record.value(QStringLiteral("choosedCount"))) >=
        VariantValue::integerValue(record.value(QStringLiteral("num"))))
        return Tick::Full;
    const QVariant id = record.value(QStringLiteral("id"));
    const int at = tickIndex(id);
    if (at >= 0)
        m_ticked.removeAt(at);
    else
        m_ticked << id;
    return Tick::Changed;
}

QVariantMap QVElectiveChoice::submitParameters(qint64 studentId)
{
    return {{QStringLiteral("studentId"), studentId}};
}

QVariantMap QVElectiveChoice::submitArrayParameters() const
{
    // With no ticks the field is left out altogether instead of being passed on as an empty list.
    if (m_ticked.isEmpty())
        return {};
    return {{QStringLiteral("electiveId"), m_ticked}};
}
