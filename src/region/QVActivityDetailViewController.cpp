/*
 * Shows one activity's page in a web view, with a share entry in the navigation bar and a button
 * for the activity's link. The activity map has to be set before the view loads: viewDidLoad reads
 * it once for the layout, the button's visibility and the page address, while the share and detail
 * handlers read it again at each press. QVActivityLinkTool turns the map into addresses and a
 * route, and this controller carries out the result in the system, in WeChat or in a pushed web
 * screen.
 */
#include "region/QVActivityDetailViewController.h"

#include "core/QVConfigrationTool.h"
#include "core/region/QVActivityLinkTool.h"
#include "core/region/QVDetailShareItem.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/services/WeChatBridge.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "region/QVDetailSharing.h"
#include "region/QVNewsBottomMenuView.h"
#include "widgets/QVLook.h"
#include "widgets/QVMyWebView.h"
#include "widgets/QVMyWebviewController.h"
#include "widgets/QVWebLinkPolicy.h"

using namespace platform::ui;
using Tool = QVActivityLinkTool;

QVActivityDetailViewController::QVActivityDetailViewController(QObject *parent) : ZRMyViewController(parent)
{
}

QVActivityDetailViewController::~QVActivityDetailViewController() = default;

QString QVActivityDetailViewController::pageAddress() const
{
    return Tool::pageAddress(QVConfigrationTool::educationRoot(), m_activityInfo);
}

void QVActivityDetailViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("活动详情"));
    setNaviBarRightBtnWithTitle(QStringLiteral("分享"), this, [this] { shareButtonPressed(); });

    const QRectF bounds = view()->bounds();
    const qreal top = QVLook::kNavigationBarHeight;
    const bool hasLink = !Tool::linkText(m_activityInfo).isEmpty();
    // The web view gives up the button's strip only when there is a link: with bounds 600 high it
    // gets 556 less the navigation bar, and without a link 600 less the bar.
    const qreal height = bounds.height() - top - (hasLink ? kDetailButtonHeight : 0);
    m_myWebView = new QVMyWebView(QRectF(0, top, bounds.width(), height));
    m_myWebView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view()->addSubview(m_myWebView);
    m_myWebView->setPViewController(this);
    m_myWebView->addTapGestureRecognizer();
    QVWebLinkPolicy::install(m_myWebView);
    QPointer<QVMyWebView> webView(m_myWebView);
    // The handler holds a guarded pointer, so it does nothing once the web view is gone. The
    // success flag is ignored, and a finish reported while another load is running is skipped.
    m_myWebView->setLoadFinishedHandler([webView](bool) {
        if (webView && !webView->isLoading())
            webView->loadContentAllImage();
    });

    m_detailButton =
        new Button(QRectF(0, bounds.height() - kDetailButtonHeight, bounds.width(), kDetailButtonHeight));
    // The flexible top margin keeps the button at the bottom edge when the height changes, while
    // the web view above takes up the difference.
    m_detailButton->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    m_detailButton->setBackgroundColor(QVLook::tintColor());
    m_detailButton->setTitle(QStringLiteral("查看详情"));
    m_detailButton->setTitleColor(Qt::white);
    m_detailButton->addTarget(
        this, [this] { detailButtonPressed(); }, Control::TouchUpInside);
    view()->addSubview(m_detailButton);
    // Added before it is shown: a view shown without a superview opens a window of its own, whose size
    // the window system adjusts, and the button kept that size.
    m_detailButton->setHidden(!hasLink);

    // Loaded last, so that the link policy and the finish handler are already in place for this
    // first load.
    m_myWebView->loadUrl(QUrl(pageAddress()));
}

void QVActivityDetailViewController::shareButtonPressed()
{
    QVNewsBottomMenuView *menu = QVNewsBottomMenuView::create();
    menu->setDelegate(this, this);
    menu->initActivityShareView();
    menu->showWithContentView(menu);
}

void QVActivityDetailViewController::newsBottomMenuViewClickedAtIndex(QVNewsBottomMenuView *, int index)
{
    const QString root = QVConfigrationTool::educationRoot();
    // Index 3 is the browser entry and returns before any sharing, even when its link is empty.
    // Other indexes go on to the sharing code unchanged.
    if (index == 3) {
        const QString link = Tool::browserLink(root, m_activityInfo);
        if (!link.isEmpty())
            platform::UrlOpener::openUrl(QUrl(link));
        return;
    }
    QVDetailSharing::share(this, index,
                           QVDetailShareItem::activityItem(m_activityInfo,
                                                           Tool::menuLink(root, m_activityInfo),
                                                           Image::named(QStringLiteral("symbol"))));
}

void QVActivityDetailViewController::detailButtonPressed()
{
    const QString link = Tool::linkText(m_activityInfo);
    const QString userName = QVConfigrationTool::value(QVConfigrationTool::kWeChatOfficialUserName);
    // The route depends on the link and on the configured article address. Both WeChat routes then
    // open the configured account by its user name and leave the link itself unused.
    switch (Tool::detailRoute(link, QVConfigrationTool::value(QVConfigrationTool::kWeChatArticleAddress))) {
    case Tool::Route::System:
        platform::UrlOpener::openUrl(QUrl(link));
        break;
    case Tool::Route::WeChatWebPage:
        platform::WeChatBridge::instance().openWebView(userName,
                                                       platform::WeChatBridge::kOfficialAccountKind);
        break;
    case Tool::Route::WeChatProfile:
        platform::WeChatBridge::instance().openProfile(userName,
                                                       platform::WeChatBridge::kOfficialAccountKind);
        break;
    case Tool::Route::InAppWeb: {
        auto *web = new QVMyWebviewController();
        web->setUrl(QUrl(link));
        tabPushViewController(web);
        break;
    }
    case Tool::Route::None:
        break;
    }
}
