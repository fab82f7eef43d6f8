/*
 * Hosts a feed list as a child controller below its own navigation bar and adds publishing and a
 * way back to the top. It is the list's delegate, so the list's scroll reports decide whether the
 * top button is hidden. Publishing passes through addWiboWithType with kind 0 or 1, and a
 * successful post comes back through a callback that refreshes the same list.
 */
#include "feed/QVClassWeiboViewController.h"

#include "core/QVUserTool.h"
#include "feed/QVAddWeiboViewController.h"
#include "feed/QVSchoolWeiBoViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {
// Compared with the teacher type of the current user. The 6 given to the list as its weibo type is
// a separate value.
constexpr qint64 kClassWeiboAdministratorType = 6;
} // namespace

QVClassWeiboViewController::QVClassWeiboViewController(QObject *parent) : ZRMyViewController(parent) {}

QVClassWeiboViewController::~QVClassWeiboViewController() = default;

void QVClassWeiboViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title());
    setNaviBarRightBtnWithTitle(QStringLiteral("添加"), this, [this] { addWiboButtonPressed(); });

    const QRectF bounds = view()->bounds();
    m_contentView = new View(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                    bounds.height() - QVLook::kNavigationBarHeight));
    m_contentView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // At index 0 the content lies behind the views already there, such as the bar, and behind the
    // top button added last.
    view()->insertSubviewAtIndex(m_contentView, 0);

    m_weiBoViewController = new QVSchoolWeiBoViewController();
    // Parent, delegate and type are set before view() is asked for, so they are in place when the
    // list builds its view.
    m_weiBoViewController->setPViewController(this);
    m_weiBoViewController->setDelegate(this);
    m_weiBoViewController->setWeiboType(6);
    addChildViewController(m_weiBoViewController);
    View *list = m_weiBoViewController->view();
    list->setFrame(m_contentView->bounds());
    list->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_contentView->addSubview(list);

    // In a view of 375 by 667 the button stands at x 316 and y 603, which leaves 15 to the right
    // and 20 below. The flexible left and top margins keep it in that corner.
    m_scrollToTopButton =
        new Button(QRectF(bounds.width() - kScrollToTopSide - 15, bounds.height() - kScrollToTopSide - 20,
                          kScrollToTopSide, kScrollToTopSide));
    m_scrollToTopButton->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleTopMargin);
    m_scrollToTopButton->setBackgroundColor(QColor(0, 0, 0, 110));
    m_scrollToTopButton->setCornerRadius(kScrollToTopSide / 2);
    m_scrollToTopButton->setClipsToBounds(true);
    m_scrollToTopButton->setImage(Image::named(QStringLiteral("weibo_scroll_top")));
    m_scrollToTopButton->addTarget(
        this, [this] { scrollToTopButtonPressed(); }, Control::TouchUpInside);
    m_scrollToTopButton->setHidden(true);
    view()->addSubview(m_scrollToTopButton);
}

void QVClassWeiboViewController::addWiboButtonPressed()
{
    // Both tests must pass for the choice to appear. A user who is no teacher, or a teacher of
    // another type, goes straight to kind 0.
    if (QVUserTool::currentUserType() != QVUserTool::kUserTypeTeacher ||
        QVUserTool::currentTeacherType() != kClassWeiboAdministratorType) {
        addWiboWithType(0);
        return;
    }
    // The titles map by meaning: the school post is kind 1, the class post kind 0.
    const QStringList titles{QStringLiteral("发布校园微博"), QStringLiteral("发布班级微博")};
    const QPointer<QVClassWeiboViewController> self(this);
    ZRActionSheet::showWithTitles(titles, [self](int index) {
        if (self)
            self->addWiboWithType(index == 0 ? 1 : 0);
    });
}

void QVClassWeiboViewController::addWiboWithType(int type)
{
    auto *composer = new QVAddWeiboViewController();
    composer->setWeiboType(type);
    // The composer's callback may run after the list is gone, so it holds a guarded pointer.
    const QPointer<QVSchoolWeiBoViewController> list = m_weiBoViewController;
    composer->setDidSuccessPost([list] {
        if (list)
            list->refreshCurrentWeiBoList();
    });
    // Without a navigation controller nothing takes the composer over, so it is deleted here.
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(composer, true);
    else
        delete composer;
}

void QVClassWeiboViewController::scrollToTopButtonPressed()
{
    if (m_weiBoViewController)
        m_weiBoViewController->scrollToTop();
}

void QVClassWeiboViewController::weiBoViewControllerScrollInView(QVSchoolWeiBoViewController *,
                                                                 ScrollView *scrollView)
{
    // The list reports to this delegate before the button is made, hence the test. The limit is
    // the screen height less the bar: with a screen of 800 and a bar of 64, an offset of 736 still
    // hides the button and 737 shows it.
    if (m_scrollToTopButton)
        m_scrollToTopButton->setHidden(scrollView->contentOffset().y() <=
                                       UtilityFunc::mainScreenSize().height() - QVLook::kNavigationBarHeight);
}
