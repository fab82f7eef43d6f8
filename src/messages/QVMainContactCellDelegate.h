#pragma once

#include <QVariantMap>

class QVMainContactCell;

// Told which button of a contact row was pressed: 0 the phone, 1 the message, 2 the photo, with the
// row's record. Not owned by the row.
class QVMainContactCellDelegate
{
public:
    virtual ~QVMainContactCellDelegate() = default;
    virtual void contactCellClickedAtIndexWithInfo(QVMainContactCell *cell, int index,
                                                   const QVariantMap &info) = 0;

protected:
    QVMainContactCellDelegate() = default;
    QVMainContactCellDelegate(const QVMainContactCellDelegate &) = default;
    QVMainContactCellDelegate &operator=(const QVMainContactCellDelegate &) = default;
};
