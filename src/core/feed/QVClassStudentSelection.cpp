/*
 * Maps the opener's request to a grid mode with its titles, and keeps the chosen students as whole
 * records.
 */
#include "core/feed/QVClassStudentSelection.h"

QVClassStudentSelection::Mode QVClassStudentSelection::modeFor(int infoType, bool hasSelectedBlock)
{
    if (infoType != ChooseInfoType)
        return Mode::Records;
    return hasSelectedBlock ? Mode::Choose : Mode::Forward;
}

QString QVClassStudentSelection::title(Mode mode, const QString &className, const QString &openerTitle)
{
    if (mode == Mode::Records)
        return QStringLiteral("%1的%2").arg(className, openerTitle);
    return className;
}

QString QVClassStudentSelection::rightButtonTitle(Mode mode)
{
    return QString::fromUtf8(mode == Mode::Records ? kAddTitle : kAllTitle);
}

void QVClassStudentSelection::toggle(const QVariantMap &student)
{
    // Records are compared by their full content; removeOne reports false when the student was not
    // chosen, and only then is it added.
    if (!m_selected.removeOne(student))
        m_selected << student;
}

bool QVClassStudentSelection::toggleAll()
{
    m_selected.clear();
    // The flag alone decides, not the current choice: after everybody was tapped by hand, the
    // first press still chooses all.
    m_allSelected = !m_allSelected;
    if (m_allSelected)
        m_selected = m_students;
    return m_allSelected;
}
