#pragma once

#include <QPointer>

#include "feed/QVSchoolWeiBoViewController.h"
#include "feed/WeiBoViewControllerDelegate.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class View;
} // namespace platform::ui

// The class feed as the class tab's menu opens it: the school's and the current class's posts in one
// list (the feed list in mode 6), "添加" in the bar to publish, and a button back to the top once the
// list has scrolled more than a screen. The school's administrator first chooses between a school post
// and a class post; everybody else publishes to the class.
class QVClassWeiboViewController : public ZRMyViewController, public WeiBoViewControllerDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kScrollToTopSide = 44;

    explicit QVClassWeiboViewController(QObject *parent = nullptr);
    ~QVClassWeiboViewController() override;

    QVSchoolWeiBoViewController *weiBoViewController() const { return m_weiBoViewController; }
    platform::ui::View *contentView() const { return m_contentView; }
    platform::ui::Button *scrollToTopButton() const { return m_scrollToTopButton; }

    void viewDidLoad() override;
    // "添加": the administrator's choice, or the class composer at once.
    void addWiboButtonPressed();
    // Opens the composer: 0 a class post, 1 a school post.
    void addWiboWithType(int type);
    void scrollToTopButtonPressed();

    void weiBoViewControllerScrollInView(QVSchoolWeiBoViewController *controller,
                                         platform::ui::ScrollView *scrollView) override;

private:
    platform::ui::View *m_contentView = nullptr;
    QPointer<QVSchoolWeiBoViewController> m_weiBoViewController;
    platform::ui::Button *m_scrollToTopButton = nullptr;
};
