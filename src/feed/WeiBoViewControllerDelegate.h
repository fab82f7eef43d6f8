#pragma once

#include <QVariantMap>

class QVSchoolWeiBoViewController;

namespace platform::ui {
class ScrollView;
}

// Hears a feed list from its host screen. Every operation is optional: the base does nothing, so
// overriding one is enough to take part.
class WeiBoViewControllerDelegate
{
public:
    virtual ~WeiBoViewControllerDelegate() = default;

    // 0: the post a detail page shows was deleted.
    virtual void weiBoViewControllerOperateWithType(QVSchoolWeiBoViewController *controller, int type)
    {
        (void)controller;
        (void)type;
    }
    // Detail mode: the post, after every good answer and before it shows.
    virtual void weiBoViewControllerOperateWithData(QVSchoolWeiBoViewController *controller,
                                                    const QVariantMap &data)
    {
        (void)controller;
        (void)data;
    }
    // Every scroll of the list's table.
    virtual void weiBoViewControllerScrollInView(QVSchoolWeiBoViewController *controller,
                                                 platform::ui::ScrollView *scrollView)
    {
        (void)controller;
        (void)scrollView;
    }
    // Detail mode: the user closed the alert that the post no longer exists.
    virtual void sureDeleteFavorite() {}

protected:
    WeiBoViewControllerDelegate() = default;
    WeiBoViewControllerDelegate(const WeiBoViewControllerDelegate &) = default;
    WeiBoViewControllerDelegate &operator=(const WeiBoViewControllerDelegate &) = default;
};
