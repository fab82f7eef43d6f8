/*
 * Shows one record as a web page from the server and lets the user share it or keep it as a
 * favourite. The kind and the record must be set before viewDidLoad, which derives the address and
 * the right-hand bar button from them. The favourite star runs in a circle: the server's answer
 * sets the star, the star decides whether a tap adds or removes, and a successful change asks the
 * server again. The close button follows the web view's history and is worked out anew after a
 * page load.
 */
#include "region/QVNociceNewsWebViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/region/QVDetailAnswer.h"
#include "core/region/QVDetailShareItem.h"
#include "core/region/QVNewsWebPageTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "region/QVDetailSharing.h"
#include "region/QVNewsBottomMenuView.h"
#include "widgets/QVLook.h"
#include "widgets/QVMyWebView.h"
#include "widgets/QVWebLinkPolicy.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;
using WebPageTool = QVNewsWebPageTool;

namespace {
const char *const kWebLoadFailedText = "网络连接错误，请检查网络连接！";
const char *const kWebStoreFailedText = "收藏失败，请检查网络连接！";
const char *const kWebDeleteFailedText = "删除失败，请检查网络连接！";

// The texts above are plain char pointers, so they are decoded as UTF-8 here before they reach a
// QString parameter.
QString webText(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

QVNociceNewsWebViewController::QVNociceNewsWebViewController(QObject *parent) : ZRMyViewController(parent) {}

QVNociceNewsWebViewController::~QVNociceNewsWebViewController() = default;

// Finds the button by its tag among the bar's subviews instead of keeping a pointer, so there is
// no member to reset when showClosebutton removes it. Gives null without a bar or without such a
// button.
Button *QVNociceNewsWebViewController::closeButton() const
{
    if (!naviBar())
        return nullptr;
    for (QWidget *child : naviBar()->subviews())
        if (auto *button = qobject_cast<Button *>(child); button && button->tag() == kCloseButtonTag)
            return button;
    return nullptr;
}

void QVNociceNewsWebViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("详细信息"));
    addOnBackButtonTarget(this, [this] { backButtonPressed(); });

    const QRectF bounds = view()->bounds();
    const qreal top = QVLook::kNavigationBarHeight;
    // The web view starts below the navigation bar and loses the same height, so its lower edge
    // meets that of the view.
    m_myWebView = new QVMyWebView(QRectF(0, top, bounds.width(), bounds.height() - top));
    m_myWebView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view()->addSubview(m_myWebView);
    m_myWebView->setPViewController(this);
    m_myWebView->addTapGestureRecognizer();
    QVWebLinkPolicy::install(m_myWebView);
    // The handler holds a QPointer, so a load that finishes after the controller is gone does
    // nothing.
    QPointer<QVNociceNewsWebViewController> self(this);
    m_myWebView->setLoadFinishedHandler([self](bool) {
        if (self)
            self->webViewDidFinishLoad();
    });

    switch (WebPageTool::rightButton(m_newsType)) {
    case WebPageTool::RightButton::Menu:
        setNaviBarRightBtnWithTitle(QStringLiteral("更多"), this, [this] { moreButtonPressed(); });
        break;
    case WebPageTool::RightButton::Star:
        // The star is drawn as not stored first, so the bar has a button while the request runs.
        // It stays that way for a signed-out user, for whom no request is sent.
        setStoreButton(false);
        requestStoreState();
        break;
    case WebPageTool::RightButton::None:
        break;
    }

    const QString root = WebPageTool::usesSchoolRoot(m_newsType) ? QVConfigrationTool::schoolRoot()
                                                                 : QVConfigrationTool::educationRoot();
    // The address is kept because sharing uses it later. It is not updated as the user follows
    // links, so the menu shares the page first opened.
    m_urlPath = WebPageTool::pageAddress(root, m_newsType, m_dataInfo, QVUserTool::currentUserId());
    m_myWebView->loadUrl(QUrl(m_urlPath));
}

void QVNociceNewsWebViewController::webViewDidFinishLoad()
{
    if (!m_myWebView)
        return;
    // Pictures are collected only once the view reports that it is no longer loading; the close
    // button below is updated either way.
    if (!m_myWebView->isLoading())
        m_myWebView->loadContentAllImage();
    showClosebutton(m_myWebView->canGoBack());
}

QString QVNociceNewsWebViewController::getModuleName() const
{
    return WebPageTool::moduleName(m_newsType);
}

// Removes the old button before adding a new one, so repeated loads never stack two. The removal
// takes effect at once, which keeps closeButton() from finding the old one, while deleteLater
// leaves the object alive until control returns to the event loop.
void QVNociceNewsWebViewController::showClosebutton(bool show)
{
    if (!naviBar())
        return;
    if (Button *old = closeButton()) {
        old->removeFromSuperview();
        old->deleteLater();
    }
    if (!show)
        return;
    Button *close = CustomNaviBarView::createNormalNaviBarBtnByTitle(QStringLiteral("关闭"), this,
                                                                     [this] { closeBtnPressed(); });
    close->setFrame(QRectF(30, 22, 60, 40));
    close->setTag(kCloseButtonTag);
    naviBar()->addSubview(close);
}

// With history, one press goes back one page; at the first page, or without a web view, it leaves
// the screen.
void QVNociceNewsWebViewController::backButtonPressed()
{
    if (m_myWebView && m_myWebView->canGoBack())
        m_myWebView->goBack();
    else
        closeBtnPressed();
}

void QVNociceNewsWebViewController::closeBtnPressed()
{
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

void QVNociceNewsWebViewController::requestStoreState()
{
    if (QVUserTool::currentUserType() == QVUserTool::kUserTypeSignedOut)
        return;
    // No path means the record has no favourite to ask about, and the star stays as it was.
    const std::optional<QString> path = WebPageTool::favoritePath(m_newsType, m_dataInfo);
    if (!path)
        return;
    m_storeHttpClient = std::make_unique<HSHttpClient>();
    m_storeHttpClient->httpResqustSessionWithBaseUrl(
        QVConfigrationTool::schoolRoot(), *path, QStringLiteral("GET"), {},
        [this](const QVariant &answer) { setStoreButton(QVDetailAnswer::storedState(answer)); },
        [this](const platform::HttpError &) { showErrorMsgWithMessage(webText(kWebLoadFailedText)); });
}

// Records the state and swaps the whole bar button, since picture and action change together: a
// stored record gets the star that asks before removing, any other the star that adds. The state
// is recorded even when there is no bar.
void QVNociceNewsWebViewController::setStoreButton(bool stored)
{
    m_didStore = stored;
    if (!naviBar())
        return;
    if (stored)
        setNaviBarRightBtn(CustomNaviBarView::createImgNaviBarBtnByImgNormal(
            QStringLiteral("edc_store_s"), QStringLiteral("edc_store_s"), this,
            [this] { deleteFavotiteButtonPressed(); }));
    else
        setNaviBarRightBtn(CustomNaviBarView::createImgNaviBarBtnByImgNormal(
            QStringLiteral("edc_store_1"), QStringLiteral("edc_store_2"), this,
            [this] { storeButtonPressed(); }));
}

void QVNociceNewsWebViewController::moreButtonPressed()
{
    QVNewsBottomMenuView *menu = QVNewsBottomMenuView::create();
    menu->setDelegate(this, this);
    menu->initBaseView();
    menu->showWithContentView(menu);
}

void QVNociceNewsWebViewController::newsBottomMenuViewClickedAtIndex(QVNewsBottomMenuView *, int index)
{
    // Entry 3 of the menu is the favourite; the other indexes go on to sharing.
    if (index == 3) {
        storeButtonPressed();
        return;
    }
    QVDetailSharing::share(
        this, index,
        QVDetailShareItem::newsWebItem(m_dataInfo, m_urlPath, Image::named(QStringLiteral("symbol"))));
}

void QVNociceNewsWebViewController::storeButtonPressed()
{
    if (QVUserTool::userIsNotLoginAndToLoginView())
        return;
    const std::optional<QVariantMap> form = WebPageTool::favoriteParameters(m_newsType, m_dataInfo);
    if (!form)
        return;
    HSHttpClient *client = httpClientshowHUD(false, QStringLiteral("收藏..."));
    client->httpResqustSessionWithBaseUrl(
        QVConfigrationTool::schoolRoot(), QStringLiteral("rest/favorite"), QStringLiteral("POST"), *form,
        [this](const QVariant &answer) {
            // An answer can arrive and still be a refusal. Its own message is shown if one can be
            // read from it, else the general failure text.
            if (!QVDetailAnswer::saysSuccess(answer)) {
                showErrorMsgWithMessage(QVChangeAnswer::refusalMessage(answer, webText(kWebStoreFailedText))
                                            .value_or(webText(kWebStoreFailedText)));
                return;
            }
            // Kind 1 has the star, so its state is read again from the server and the opener is
            // told. The other kinds have no star to redraw and just show a short tip.
            if (m_newsType == 1) {
                UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("收藏成功"));
                requestStoreState();
                refresh();
            } else {
                UIViewController_ZRPOP::popTipWithText(this, QStringLiteral("收藏成功！"));
            }
        },
        [this](const platform::HttpError &error) {
            showErrorMsgWithMessage(QVChangeAnswer::failureText(error, webText(kWebStoreFailedText)));
        });
}

void QVNociceNewsWebViewController::deleteFavotiteButtonPressed()
{
    QPointer<QVNociceNewsWebViewController> self(this);
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self](int index) {
            // Index 0 is "删除", the first title in the list below; "取消" is 1 and changes nothing.
            if (self && index == 0)
                self->sureDeleteFavorite();
        },
        QStringLiteral("提示"), QStringLiteral("确定从收藏中删除吗？"), QString(),
        {QStringLiteral("删除"), QStringLiteral("取消")});
}

void QVNociceNewsWebViewController::sureDeleteFavorite()
{
    if (QVUserTool::userIsNotLoginAndToLoginView())
        return;
    const std::optional<QString> path = WebPageTool::favoritePath(m_newsType, m_dataInfo);
    if (!path)
        return;
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("收藏..."));
    client->httpResqustSessionWithBaseUrl(
        QVConfigrationTool::schoolRoot(), *path, QStringLiteral("DELETE"), {},
        [this](const QVariant &answer) {
            if (!QVDetailAnswer::saysSuccess(answer)) {
                showErrorMsgWithMessage(QVChangeAnswer::refusalMessage(answer, webText(kWebDeleteFailedText))
                                            .value_or(webText(kWebDeleteFailedText)));
                return;
            }
            // The star is not cleared here: it changes when the server answers the new state
            // request.
            requestStoreState();
            refresh();
        },
        [this](const platform::HttpError &error) {
            showErrorMsgWithMessage(QVChangeAnswer::failureText(error, webText(kWebDeleteFailedText)));
        });
}

void QVNociceNewsWebViewController::refresh()
{
    // The opener's callback is optional, so it is tested before it is called.
    if (needRefresh())
        needRefresh()();
}
