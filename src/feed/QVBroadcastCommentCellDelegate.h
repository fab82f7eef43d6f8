#pragma once

class QVBroadcastCommentCell;

// What a comment row tells its table's screen. The one operation is optional: a delegate that keeps
// the default does nothing when the row's delete button is pressed.
class QVBroadcastCommentCellDelegate
{
public:
    static constexpr int kDeleteOperation = 0;

    virtual ~QVBroadcastCommentCellDelegate() = default;
    virtual void commentCell(QVBroadcastCommentCell *cell, int operateWithType)
    {
        (void)cell;
        (void)operateWithType;
    }
};
