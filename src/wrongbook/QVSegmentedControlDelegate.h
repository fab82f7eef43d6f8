#pragma once

class QVSegmentedControl;

// Asked before a pressed segment is selected, and told after a segment has been selected.
class QVSegmentedControlDelegate
{
public:
    virtual ~QVSegmentedControlDelegate() = default;
    // False keeps the old segment; a delegate that does not override allows every press.
    virtual bool segmentedView(QVSegmentedControl *control, int shouldClickAtIndex)
    {
        (void)control;
        (void)shouldClickAtIndex;
        return true;
    }
    virtual void segmentedViewClickAtIndex(QVSegmentedControl *control, int clickAtIndex) = 0;

protected:
    QVSegmentedControlDelegate() = default;
    QVSegmentedControlDelegate(const QVSegmentedControlDelegate &) = default;
    QVSegmentedControlDelegate &operator=(const QVSegmentedControlDelegate &) = default;
};
