#pragma once

#include <QStringList>

#include "platform/ui/View.h"

namespace platform::ui {
class Label;
}

// The dark title bar over the timetable page's chosen electives and over the elective choice: equal
// columns across its width, each with an upper title over a lower one on dark grey (the third column's
// on orange, the time or the number), a light line at each column's right edge in front of the titles.
class QVElectiveHeadView : public platform::ui::View
{
    Q_OBJECT

public:
    explicit QVElectiveHeadView(const QRectF &frame, QWidget *parent = nullptr);
    ~QVElectiveHeadView() override;

    // Adds the titles of as many columns as `upper` names, over the view's width as it is now.
    void layoutTitles(const QStringList &upper, const QStringList &lower);

    int columnCount() const { return int(m_upperLabels.size()); }
    platform::ui::Label *upperLabel(int column) const { return m_upperLabels.value(column); }
    platform::ui::Label *lowerLabel(int column) const { return m_lowerLabels.value(column); }
    const QList<platform::ui::View *> &lines() const { return m_lines; }

private:
    QList<platform::ui::Label *> m_upperLabels;
    QList<platform::ui::Label *> m_lowerLabels;
    QList<platform::ui::View *> m_lines;
};
