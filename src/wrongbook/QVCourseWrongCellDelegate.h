#pragma once

// Told which exam tab of the course wrong-question list was tapped.
class QVCourseWrongCellDelegate
{
public:
    virtual ~QVCourseWrongCellDelegate() = default;
    virtual void courseWrongDidSelectedAtIndex(int index) = 0;

protected:
    QVCourseWrongCellDelegate() = default;
    QVCourseWrongCellDelegate(const QVCourseWrongCellDelegate &) = default;
    QVCourseWrongCellDelegate &operator=(const QVCourseWrongCellDelegate &) = default;
};
