#pragma once

// Told which menu button of a course row was tapped, with the row's index. The operation is
// optional: the row asks respondsToClassCourseCellIndex() first (the base answers true), and a
// delegate that declines makes the buttons do nothing.
class QVMyCalssCourseCellDelegate
{
public:
    virtual ~QVMyCalssCourseCellDelegate() = default;

    virtual bool respondsToClassCourseCellIndex() const { return true; }
    virtual void classCourseCellIndex(int index, int tag)
    {
        (void)index;
        (void)tag;
    }
};
