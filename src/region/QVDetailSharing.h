#pragma once

#include "platform/services/ShareContent.h"

class ZRMyViewController;

// The sharing steps the three detail pages have in common, for menu indexes 0 to 2: WeChat friends
// and moments share at once and only log the outcome; Sina Weibo first asks for authorisation, then
// shares and tells the user "分享成功" or "分享失败" (a refused authorisation says nothing). An answer
// that comes after its page is gone touches nothing.
class QVDetailSharing
{
public:
    QVDetailSharing() = delete;

    // Returns false (and shares nothing) for an index that does not share.
    static bool share(ZRMyViewController *page, int index, const platform::ShareContent &item);
};
