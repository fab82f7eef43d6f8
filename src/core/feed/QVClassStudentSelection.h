#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The class student grid of the growth records, without widgets: its three modes and the students
// chosen in the two choosing ones, in the order they were chosen.
//   records: a tap opens the student's growth records; the bar offers "添加"
//   choose:  taps choose; "选好了" hands the choice (and whether it is the whole class) to the opener
//   forward: taps choose; "选好了" copies a growth record to the chosen students
class QVClassStudentSelection
{
public:
    enum class Mode { Records, Choose, Forward };
    // The grid's info types: browsing the class, choosing students.
    enum InfoType { RecordsInfoType = 0, ChooseInfoType = 3 };

    static constexpr const char *kAddTitle = "添加";
    static constexpr const char *kAllTitle = "全选";
    static constexpr const char *kFinishTitle = "选好了";

    // Info type 3 chooses: for the opener's block when there is one, else to forward a record.
    static Mode modeFor(int infoType, bool hasSelectedBlock);
    // "<class>的<opener's title>" in records mode, the class name when choosing.
    static QString title(Mode mode, const QString &className, const QString &openerTitle);
    static QString rightButtonTitle(Mode mode);
    static bool choosing(Mode mode) { return mode != Mode::Records; }

    const QVariantList &students() const { return m_students; }
    void setStudents(const QVariantList &students) { m_students = students; }
    const QVariantList &selected() const { return m_selected; }
    bool isSelected(const QVariantMap &student) const { return m_selected.contains(student); }
    // Chooses or unchooses one student.
    void toggle(const QVariantMap &student);
    // "全选": chooses everybody, or on the next press nobody; taps between do not change its state.
    bool toggleAll();
    bool allButtonSelected() const { return m_allSelected; }
    // Whether as many students are chosen as the class lists.
    bool allChosen() const { return m_selected.size() == m_students.size(); }

private:
    QVariantList m_students;
    QVariantList m_selected;
    bool m_allSelected = false;
};
