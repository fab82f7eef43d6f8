#pragma once

class QVCoursePopView;

// Told which row of the course pop-up was tapped. The operation is optional: the pop-up asks
// respondsToCoursePopViewDidClicked() first, and the base answers true, so overriding the operation
// is enough; a delegate may decline by answering false, and the pop-up still closes.
class QVCoursePopViewDelegate
{
public:
    virtual ~QVCoursePopViewDelegate() = default;

    virtual bool respondsToCoursePopViewDidClicked() const { return true; }
    virtual void coursePopViewDidClickedAtIndex(QVCoursePopView *popView, int index)
    {
        (void)popView;
        (void)index;
    }
};
