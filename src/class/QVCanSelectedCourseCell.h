#pragma once

#include <functional>

#include <QPointer>
#include <QVariantMap>

#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Label;
}

// An elective in the elective choice: the course's name, its introduction button, its time, the
// number of pupils who chose it (a button that opens them) and the choice button, ticked when
// selected. Parents see the five in equal columns; a teacher sees name, time and number in three, the
// introduction and choice buttons hidden. The buttons carry the row as their tag.
class QVCanSelectedCourseCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 45;
    static constexpr qreal kSeparatorY = 44.5;

    using ButtonAction = std::function<void(platform::ui::Button *)>;

    QVCanSelectedCourseCell(qreal width, int userType,
                            const QString &reuseIdentifier = QStringLiteral("QVCanSelectedCourseCell"),
                            QWidget *parent = nullptr);
    ~QVCanSelectedCourseCell() override;

    // Places the columns for the user type the row was made for.
    void layoutSubViewFrame();
    void setViewWithInfo(const QVariantMap &info, int row, bool selected);
    // Each replaces the action `target` gave the button before, so a reused row calls once a tap.
    void addCourseDetailButtonTarget(QObject *target, ButtonAction action);
    void addSelectedButtonTarget(QObject *target, ButtonAction action);
    void addNumberButtonTarget(QObject *target, ButtonAction action);

    platform::ui::Label *courseNameLabel() const { return m_courseNameLabel; }
    platform::ui::Button *courseDetailButton() const { return m_courseDetailButton; }
    platform::ui::Label *courseTimeLabel() const { return m_courseTimeLabel; }
    platform::ui::Button *numberButton() const { return m_numberButton; }
    platform::ui::Button *courseSelectedButton() const { return m_courseSelectedButton; }

private:
    qreal m_width;
    int m_userType;
    platform::ui::Label *m_courseNameLabel = nullptr;
    platform::ui::Button *m_courseDetailButton = nullptr;
    platform::ui::Label *m_courseTimeLabel = nullptr;
    platform::ui::Button *m_numberButton = nullptr;
    platform::ui::Button *m_courseSelectedButton = nullptr;
};
