#pragma once

class QVContactCell;

// Told which button of a class address book row was pressed: 0 the phone, 1 the message, 2 the feed.
// Not owned by the row.
class QVContactCellDelegate
{
public:
    virtual ~QVContactCellDelegate() = default;
    virtual void contactCellClickedAtIndex(QVContactCell *cell, int index) = 0;

protected:
    QVContactCellDelegate() = default;
    QVContactCellDelegate(const QVContactCellDelegate &) = default;
    QVContactCellDelegate &operator=(const QVContactCellDelegate &) = default;
};
