#pragma once

class QVWrongTableViewCell;

// Told what a wrong-question row's buttons ask for.
class QVWrongTableViewCellDelegate
{
public:
    // The operations a row reports.
    enum Operation { kOpenDetail = 0, kDelete = 1, kAuthor = 2, kTypicalSwitch = 3 };

    virtual ~QVWrongTableViewCellDelegate() = default;
    virtual void wrongTableViewCell(QVWrongTableViewCell *cell, int operateWithType) = 0;

protected:
    QVWrongTableViewCellDelegate() = default;
    QVWrongTableViewCellDelegate(const QVWrongTableViewCellDelegate &) = default;
    QVWrongTableViewCellDelegate &operator=(const QVWrongTableViewCellDelegate &) = default;
};
