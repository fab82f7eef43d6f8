#pragma once

class QVStudentsInfoCell;

// What a child's row tells its list: type 0, the photo was tapped.
class QVStudentsInfoCellDelegate
{
public:
    virtual ~QVStudentsInfoCellDelegate() = default;
    virtual void studentCell(QVStudentsInfoCell *cell, int type) = 0;
};
