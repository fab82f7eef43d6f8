#pragma once

class QVFocusImageFrame;
class QVFocusImageItem;

// Hears a carousel's taps and page changes. Both operations are optional: the carousel asks responds()
// before each call and does not own its delegate.
class QVFocusImageFrameDelegate
{
public:
    enum class Operation { DidSelectItem, CurrentItem };

    virtual ~QVFocusImageFrameDelegate() = default;

    virtual bool responds(Operation operation) const
    {
        (void)operation;
        return true;
    }
    // A single tap on a page; a copy page at either end reports the item of the entry it copies.
    virtual void focusImageFrameDidSelectItem(QVFocusImageFrame *imageFrame, const QVFocusImageItem &item)
    {
        (void)imageFrame;
        (void)item;
    }
    // The indicator moved to the real entry `index` (from 0).
    virtual void focusImageFrameCurrentItem(QVFocusImageFrame *imageFrame, int index)
    {
        (void)imageFrame;
        (void)index;
    }

protected:
    QVFocusImageFrameDelegate() = default;
    QVFocusImageFrameDelegate(const QVFocusImageFrameDelegate &) = default;
    QVFocusImageFrameDelegate &operator=(const QVFocusImageFrameDelegate &) = default;
};
