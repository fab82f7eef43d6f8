#pragma once

// A tab screen that shows the private-message mark in its bar. The tab controller sends
// setPriMessageTip() to each tab screen that is one when the unread count changes (updateSubBadgeValue);
// the screen reads the stored count ("imNewMsgCount") and swaps its bar button.
class ZRPriMessageTipResponder
{
public:
    virtual ~ZRPriMessageTipResponder() = default;
    virtual void setPriMessageTip() = 0;
};
