#pragma once

class QVWrongQuestionCell;

// Told that a row of the course wrong-question list asks to be deleted.
class QVWrongQuestionCellDelegate
{
public:
    virtual ~QVWrongQuestionCellDelegate() = default;
    virtual void wrongQuestionCell(QVWrongQuestionCell *cell) = 0;

protected:
    QVWrongQuestionCellDelegate() = default;
    QVWrongQuestionCellDelegate(const QVWrongQuestionCellDelegate &) = default;
    QVWrongQuestionCellDelegate &operator=(const QVWrongQuestionCellDelegate &) = default;
};
