#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ScrollView;
}

class LevelGradeDelegate;

// One row of the level-and-grade table: row 0 one "全部" button over the whole row, every other row the
// level's name above one button per grade, a sixth of the screen wide each, scrolling sideways when a
// level has more than six grades.
class QVLevelGradeTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "levelCell";

    explicit QVLevelGradeTableViewCell(qreal width, QWidget *parent = nullptr);

    void setViewWithDictionary(const QVariantMap &level, int index);
    // Empties the row before it is filled again.
    void clearContent();

    int index() const { return m_index; }
    platform::ui::ScrollView *scrollContentView() const { return m_scrollContentView; }
    LevelGradeDelegate *delegate() const { return m_delegate; }
    void setDelegate(LevelGradeDelegate *delegate) { m_delegate = delegate; }

private:
    void gradePressed(int tag);

    qreal m_width = 0;
    platform::ui::ScrollView *m_scrollContentView = nullptr;
    LevelGradeDelegate *m_delegate = nullptr;
    int m_index = 0;
};
