#pragma once

class QVGrowTreeCell;

// What a growth record's row tells its timeline.
class QVGrowTreeCellDelegate
{
public:
    virtual ~QVGrowTreeCellDelegate() = default;
    // The text was tapped; `opened`: whether the row showed the whole text when it was filled.
    virtual void growCellOpenLabelPressedWithState(QVGrowTreeCell *cell, bool opened) = 0;
    // The teacher's "more" button.
    virtual void growMoreButtonPressedInCell(QVGrowTreeCell *cell) = 0;
};
