#pragma once

class QVHomeworkCell;

// Hears the tool buttons of a homework row: index 0 the finish button, 1 the comment button (-100 is
// kept for a delete control, which no row shows). isSubmitWork asks for the submit screen.
class QVHomeworkCellDelegate
{
public:
    virtual ~QVHomeworkCellDelegate() = default;
    virtual void homeworkCell(QVHomeworkCell *cell, int clickAtIndex, bool isSubmitWork) = 0;

protected:
    QVHomeworkCellDelegate() = default;
    QVHomeworkCellDelegate(const QVHomeworkCellDelegate &) = default;
    QVHomeworkCellDelegate &operator=(const QVHomeworkCellDelegate &) = default;
};
