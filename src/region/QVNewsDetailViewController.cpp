/*
 * Shows one news record as a title, a time and an HTML body, first from the cache and then from
 * the server. The news type is resolved once to a kind, which then decides the paths, the server
 * root, the fields read and whether "收藏" is offered. Cached and fresh records both pass through
 * dealViewWithData(), and the last one is kept for the favourite form. The bottom menu reports
 * back by index, for sharing or storing, and deleting goes through a confirmation before the page
 * is left.
 */
#include "region/QVNewsDetailViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"
#include "core/region/QVDetailAnswer.h"
#include "core/region/QVDetailShareItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "region/QVDetailSharing.h"
#include "region/QVNewsBottomMenuView.h"
#include "widgets/QVLook.h"
#include "widgets/QVMyWebView.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;
using Loader = QVNewsDetailKind::Loader;

namespace {
const char *const kLoadFailedText = "网络连接错误，请检查网络连接！";
const char *const kStoreFailedText = "收藏失败，请检查网络连接！";
const char *const kDeleteFailedText = "删除失败，请检查网络连接！";
const char *const kGoneText = "数据不存在或已被删除";

QString text(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

QVNewsDetailViewController::QVNewsDetailViewController(QObject *parent) : ZRMyViewController(parent) {}

QVNewsDetailViewController::~QVNewsDetailViewController() = default;

void QVNewsDetailViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("详细信息"));
    // Looked up before anything uses it. For a type without a kind it stays empty: the page is
    // still built, but nothing is requested and the menu comes without "收藏".
    m_kind = QVNewsDetailKind::kind(m_newsType);
    buildViews();
    setNaviBarRightBtnWithTitle(QStringLiteral("更多"), this, [this] { moreButtonPressed(); });
    // Must follow buildViews(), because a cached record is put into the views straight away,
    // within this call.
    requestData();
}

void QVNewsDetailViewController::buildViews()
{
    const QRectF bounds = view()->bounds();
    const qreal width = bounds.width();
    const qreal top = QVLook::kNavigationBarHeight;

    m_headerView = new View(QRectF(0, top, width, kHeaderHeight));
    m_headerView->setTag(kHeaderTag);
    m_headerView->setAutoresizingMask(View::FlexibleWidth);
    m_headerView->setBackgroundColor(Qt::white);
    view()->addSubview(m_headerView);

    m_titleLabel = new Label(QRectF(8, 8, width - 16, 26));
    m_titleLabel->setFont(QVLook::headingFont(true));
    m_titleLabel->setTextColor(QVLook::titleTextColor());
    m_titleLabel->setAutoresizingMask(View::FlexibleWidth);
    m_titleLabel->setMinimumScaleFactor(0.7);
    m_titleLabel->setAdjustsFontSizeToFitWidth(true);
    m_headerView->addSubview(m_titleLabel);

    m_timeLabel = new Label(QRectF(8, 36, width - 16, 18));
    m_timeLabel->setFont(QVLook::captionFont());
    m_timeLabel->setTextColor(QVLook::mutedColor());
    m_timeLabel->setAutoresizingMask(View::FlexibleWidth);
    m_headerView->addSubview(m_timeLabel);

    View *line = QVUserToolView::createLineWithFrame(QRectF(8, 59.5, width - 16, 0.5));
    line->setAutoresizingMask(View::FlexibleWidth);
    m_headerView->addSubview(line);

    // Evaluated once while the views are built, so the news type and m_canShowDelete have to be
    // set before the page loads.
    const bool showsDelete =
        QVNewsDetailKind::showsDelete(m_newsType, m_canShowDelete, QVUserTool::currentUserType());
    const qreal webTop = top + kHeaderHeight;
    // The web view gives up the button's height only when the button shows; otherwise it reaches
    // the bottom of the page.
    const qreal webHeight = bounds.height() - webTop - (showsDelete ? kDeleteButtonHeight : 0);
    m_contentWebView = new QVMyWebView(QRectF(0, webTop, width, webHeight));
    m_contentWebView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view()->addSubview(m_contentWebView);
    m_contentWebView->setPViewController(this);
    m_contentWebView->addTapGestureRecognizer();
    // The handler is held by the web view itself, so it keeps a guarded pointer that turns null
    // when the view goes.
    QPointer<QVMyWebView> webView(m_contentWebView);
    // The result flag is ignored. What counts is that no load is running: a cached body quickly
    // replaced by the fresh one can report an end while the second load is still under way.
    m_contentWebView->setLoadFinishedHandler([webView](bool) {
        if (webView && !webView->isLoading())
            webView->loadContentAllImage();
    });

    m_deleteButton = new Button(QRectF(0, bounds.height() - kDeleteButtonHeight, width, kDeleteButtonHeight));
    m_deleteButton->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    m_deleteButton->setBackgroundColor(QVLook::tintColor());
    m_deleteButton->setTitle(QStringLiteral("删除"));
    m_deleteButton->setTitleColor(Qt::white);
    m_deleteButton->addTarget(
        this, [this] { deleteButtonPressed(); }, Control::TouchUpInside);
    view()->addSubview(m_deleteButton);
    // Added before it is shown: a view shown without a superview opens a window of its own, whose size
    // the window system adjusts, and the button kept that size.
    m_deleteButton->setHidden(!showsDelete);
}

void QVNewsDetailViewController::requestData()
{
    if (!m_kind)
        return;
    // The callback below gets its own copy of the kind and cache name, so an answer is read and
    // stored under the terms it was requested with.
    const QVNewsDetailKind::Kind kind = *m_kind;
    const QString cacheName = QVNewsDetailKind::cacheName(kind, m_dataId);
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    // Anything but a map counts as no cache. With a usable record the page is filled at once and
    // the request runs without the loading HUD; without one the HUD covers the wait.
    const bool hasCache = cached.typeId() == QMetaType::QVariantMap;
    if (hasCache) {
        m_newsContentInfo = cached.toMap();
        dealViewWithData(m_newsContentInfo);
    }
    HSHttpClient *client = httpClientshowHUD(!hasCache, QStringLiteral("加载..."));
    const QString root =
        kind.educationRequest ? QVConfigrationTool::educationRoot() : QVConfigrationTool::schoolRoot();
    client->httpResqustSessionWithBaseUrl(
        root, QVNewsDetailKind::detailPath(kind, m_dataId), QStringLiteral("GET"), {},
        [this, kind, cacheName](const QVariant &answer) {
            // An answer that is not a map carries no record. For the Base loader this is reported
            // as deleted data and the page is left once the alert is answered; for other loaders
            // the page stays as it is, with the cached record if there was one. The cache is not
            // rewritten in either case.
            if (answer.typeId() != QMetaType::QVariantMap) {
                if (kind.loader != Loader::Base)
                    return;
                // The alert can outlast the page, so its callback checks that the page still
                // exists.
                QPointer<QVNewsDetailViewController> self(this);
                UIAlertView_CallBackBlock::alertWithDefaultsActionsWithCallBackBlock(
                    [self](int) {
                        if (self)
                            self->refreshAndGoBack();
                    },
                    text(kGoneText));
                return;
            }
            m_newsContentInfo = answer.toMap();
            dealViewWithData(m_newsContentInfo);
            creatCache(answer, cacheName);
        },
        [this](const platform::HttpError &) { showErrorMsgWithMessage(text(kLoadFailedText)); });
}

void QVNewsDetailViewController::dealViewWithData(const QVariantMap &data)
{
    // Needs both a kind, to know which fields to read, and the labels made by buildViews().
    if (!m_kind || !m_titleLabel)
        return;
    m_titleLabel->setText(QVNewsDetailKind::title(*m_kind, data));
    m_timeLabel->setText(
        TimeSeparate::timeAllWithTimeIntervalSince1970(QVNewsDetailKind::timeMSecs(*m_kind, data)));
    m_shownHtml = VariantValue::textValue(data.value(QStringLiteral("description")));
    // Relative addresses in the HTML resolve against this root. It has its own flag, apart from
    // the one that picks the request's root, so a record and the images in its body may come from
    // different servers.
    m_shownBaseUrl =
        QUrl(m_kind->educationBody ? QVConfigrationTool::educationRoot() : QVConfigrationTool::schoolRoot());
    // The body is markup from the server, shown with page scripts switched off.
    if (m_contentWebView)
        m_contentWebView->loadHtmlString(m_shownHtml, m_shownBaseUrl, WebView::PageScripts::Off);
}

void QVNewsDetailViewController::moreButtonPressed()
{
    QVNewsBottomMenuView *menu = QVNewsBottomMenuView::create();
    // The page is both delegate and owner, so a menu that outlives it no longer calls it.
    menu->setDelegate(this, this);
    if (m_kind && m_kind->offersFavorite)
        menu->initBaseView();
    else
        menu->initBaseViewWithoutStore();
    // The menu is its own content view.
    menu->showWithContentView(menu);
}

void QVNewsDetailViewController::newsBottomMenuViewClickedAtIndex(QVNewsBottomMenuView *, int index)
{
    // Index 3 is "收藏", the item after the three sharing targets. It returns in any case, so only
    // the other indexes reach the sharing code.
    if (index == 3) {
        if (m_kind && m_kind->offersFavorite)
            storeButtonPressed();
        return;
    }
    // The shared item is made from the install page's address and the app's symbol, not from the
    // record on screen.
    const QString install =
        QVConfigrationTool::educationRoot() + QVConfigrationTool::value(QVConfigrationTool::kInstallPage);
    QVDetailSharing::share(
        this, index, QVDetailShareItem::newsDetailItem(install, Image::named(QStringLiteral("symbol"))));
}

void QVNewsDetailViewController::storeButtonPressed()
{
    // The login test comes first, so it runs even for a page without a kind.
    if (QVUserTool::userIsNotLoginAndToLoginView() || !m_kind)
        return;
    // Built from the record last shown. Without a form nothing is posted and no message appears.
    const std::optional<QVariantMap> form = QVNewsDetailKind::favoriteParameters(*m_kind, m_newsContentInfo);
    if (!form)
        return;
    // A client of its own, apart from the one used for loading and deleting. The page owns it, and
    // storing again destroys the previous one.
    m_storeHttpClient = std::make_unique<HSHttpClient>();
    m_storeHttpClient->httpResqustSessionWithBaseUrl(
        QVConfigrationTool::schoolRoot(), QStringLiteral("rest/favorite"), QStringLiteral("POST"), *form,
        [this](const QVariant &answer) {
            // A refusal also arrives here, as an answer that does not say success. The server's
            // reason is shown if one can be read, otherwise the general text; the error handler
            // below deals with requests that failed outright.
            if (QVDetailAnswer::saysSuccess(answer)) {
                UIViewController_ZRPOP::popTipWithText(this, QStringLiteral("已收藏"));
                return;
            }
            showErrorMsgWithMessage(QVChangeAnswer::refusalMessage(answer, text(kStoreFailedText))
                                        .value_or(text(kStoreFailedText)));
        },
        [this](const platform::HttpError &error) {
            showErrorMsgWithMessage(QVChangeAnswer::failureText(error, text(kStoreFailedText)));
        });
}

void QVNewsDetailViewController::deleteFavotiteButtonPressed()
{
    UIAlertView_CallBackBlock::alertWithCallBackBlock([](int) {}, QStringLiteral("提示"),
                                                      QStringLiteral("确定从取消收藏吗？"), QString(),
                                                      {QStringLiteral("删除"), QStringLiteral("取消")});
}

void QVNewsDetailViewController::deleteButtonPressed()
{
    QPointer<QVNewsDetailViewController> self(this);
    UIAlertView_CallBackBlock::alertWithCallBackBlock(
        [self](int index) {
            // Index 0 is "删除", the first title in the list below; "取消" is 1 and changes nothing.
            if (self && index == 0)
                self->sureDelete();
        },
        QStringLiteral("提示"), QStringLiteral("确定删除吗？"), QString(),
        {QStringLiteral("删除"), QStringLiteral("取消")});
}

void QVNewsDetailViewController::sureDelete()
{
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("删除..."));
    client->httpResqustSessionWithBaseUrl(
        QVConfigrationTool::schoolRoot(), QVNewsDetailKind::deletePath(m_dataId), QStringLiteral("DELETE"),
        {},
        [this](const QVariant &answer) {
            // Only a confirmed deletion leaves the page. A refusal or a failed request shows an
            // alert and keeps the record on screen, so the user can try again.
            if (!QVDetailAnswer::saysSuccess(answer)) {
                UIViewController_ZRPOP::popAlertWithInfo(
                    this, QVChangeAnswer::refusalMessage(answer, text(kDeleteFailedText))
                              .value_or(text(kDeleteFailedText)));
                return;
            }
            refreshAndGoBack();
        },
        [this](const platform::HttpError &error) {
            UIViewController_ZRPOP::popAlertWithInfo(
                this, QVChangeAnswer::failureText(error, text(kDeleteFailedText)));
        });
}
