#pragma once

namespace platform::ui {

class AlertView;

// Hears the answer of alerts it was given to. Both operations are optional. The delegate is not
// owned by the alert; one that goes away first is forgotten by every alert that still names it.
class AlertViewDelegate
{
public:
    virtual ~AlertViewDelegate();

    // The user pressed a button (or code pressed one for them with clickButtonAtIndex).
    virtual void alertViewClickedButtonAtIndex(AlertView *alertView, int buttonIndex)
    {
        (void)alertView;
        (void)buttonIndex;
    }
    // The alert has closed, whether by a press or by dismissWithClickedButtonIndex.
    virtual void alertViewDidDismissWithButtonIndex(AlertView *alertView, int buttonIndex)
    {
        (void)alertView;
        (void)buttonIndex;
    }

protected:
    AlertViewDelegate() = default;
    AlertViewDelegate(const AlertViewDelegate &) = default;
    AlertViewDelegate &operator=(const AlertViewDelegate &) = default;
};

} // namespace platform::ui
