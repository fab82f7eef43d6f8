/*
 * Declares a tab that shows an exam and remembers the row it was given, reporting that row to its
 * delegate when pressed.
 */
#pragma once

#include <QVariantMap>

#include "platform/ui/View.h"

namespace platform::ui {
class Label;
}

class QVCourseWrongCellDelegate;

// One exam tab of the course wrong-question list (62 × 83): "第①次", the exam's name and its term. The
// selected tab is tinted; selecting one clears its sibling tabs.
class QVCourseWrongCell : public platform::ui::View
{
    Q_OBJECT

public:
    // The strip places its tabs side by side by this width, so tab 2 starts at 124.
    static constexpr qreal kWidth = 62;
    static constexpr qreal kHeight = 83;

    explicit QVCourseWrongCell(QWidget *parent = nullptr);

    void setViewWithInfo(const QVariantMap &info, int row);
    void setSelected(bool selected);
    // Changes this tab alone, while setSelected(true) also clears the siblings; going through the
    // latter keeps a single tab tinted.
    void setViewWithSelected(bool selected);
    void viewPressed();
    static QString indexStringWithIndex(int index);

    int row() const { return m_row; }
    bool isTabSelected() const { return m_selected; }
    QVCourseWrongCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVCourseWrongCellDelegate *delegate) { m_delegate = delegate; }
    platform::ui::Label *exmaineIndexLabel() const { return m_exmaineIndexLabel; }
    platform::ui::Label *exmaineNameLabel() const { return m_exmaineNameLabel; }
    platform::ui::Label *exmaineTimeLabel() const { return m_exmaineTimeLabel; }

private:
    int m_row = 0;
    bool m_selected = false;
    // Not owned; it has to outlive the tab or be reset, and null means a tap only changes the
    // tint.
    QVCourseWrongCellDelegate *m_delegate = nullptr;
    platform::ui::Label *m_exmaineIndexLabel = nullptr;
    platform::ui::Label *m_exmaineNameLabel = nullptr;
    platform::ui::Label *m_exmaineTimeLabel = nullptr;
};
