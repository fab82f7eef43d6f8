/*
 * Lays out a header above a web view inside one scroll view and fills them up to twice, first from
 * the local cache and then from the server. Both passes go through dealViewWithData, which sets
 * the labels, swaps the reply button once the end date has passed and loads the description. When
 * that load finishes, the page is measured and the web view and the scrolling area are resized to
 * fit. The advice id must be set before the view loads, because the request address and the cache
 * name are built from it.
 */
#include "region/QVAdviceDetailViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/VariantValue.h"
#include "core/region/QVAdviceExpiry.h"
#include "core/region/QVRegionListCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WebView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

QVAdviceDetailViewController::QVAdviceDetailViewController(QObject *parent) : ZRMyViewController(parent) {}

QVAdviceDetailViewController::~QVAdviceDetailViewController() = default;

void QVAdviceDetailViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("征求详情"));
    const QRectF bounds = view()->bounds();
    const qreal width = bounds.width();
    m_replyButton = CustomNaviBarView::createNormalNaviBarBtnByTitle(
        QString::fromUtf8(QVAdviceExpiry::kOpenTitle), this, [this] { replyAdviceButtonPressed(); });
    // The button sits flush with the right edge: at a width of 375 it spans 320 to 375.
    setNaviBarRightBtn(m_replyButton, QRectF(width - 55, 22, 55, 40));

    m_contentScrollView = new ScrollView(
        QRectF(0, QVLook::kNavigationBarHeight, width, bounds.height() - QVLook::kNavigationBarHeight));
    m_contentScrollView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_contentScrollView->setBackgroundColor(Qt::white);
    // Inserted at index 0, so the content lies beneath whatever the view already holds.
    view()->insertSubviewAtIndex(m_contentScrollView, 0);

    auto *header = new View(QRectF(0, 0, width, kHeaderHeight));
    header->setTag(kHeaderTag);
    m_titleLabel = new Label(QRectF(10, 4, width - 20, 24));
    m_titleLabel->setFont(Label::systemFont(16, true));
    m_titleLabel->setTextColor(QVLook::titleTextColor());
    header->addSubview(m_titleLabel);
    // Publisher and end date share one row: at a width of 320 the name takes 10 to 160 and the
    // date 160 to 310.
    m_createUserNameLabel = new Label(QRectF(10, 28, (width - 20) / 2, 18));
    m_createUserNameLabel->setFont(Label::systemFont(12));
    m_createUserNameLabel->setTextColor(Qt::gray);
    header->addSubview(m_createUserNameLabel);
    m_timeLabel = new Label(QRectF(width / 2, 28, width / 2 - 10, 18));
    m_timeLabel->setFont(Label::systemFont(12));
    m_timeLabel->setTextColor(Qt::gray);
    m_timeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    header->addSubview(m_timeLabel);
    // The line ends at 49.5 + 0.5 = 50, exactly at kHeaderHeight, where the web view begins.
    header->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 49.5, width, 0.5)));
    m_contentScrollView->addSubview(header);

    // This height only fills the rest of the screen until webViewDidFinishLoad sets the measured
    // one.
    m_contentWebView =
        new WebView(QRectF(0, kHeaderHeight, width, m_contentScrollView->height() - kHeaderHeight));
    // Set before the request below, because a cached copy starts loading its description within
    // that call.
    m_contentWebView->setLoadFinishedHandler([this](bool) { webViewDidFinishLoad(); });
    m_contentScrollView->addSubview(m_contentWebView);
    requestAdviceDetailInfo();
}

void QVAdviceDetailViewController::requestAdviceDetailInfo()
{
    const QString id = VariantValue::textValue(m_adviceId);
    const QString cacheName = QVRegionListCache::adviceDetail(id);
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    // Only a cached map counts as a copy. With one on screen the request runs without the loading
    // indicator; without one the indicator is shown.
    const bool hasCache = cached.typeId() == QMetaType::QVariantMap;
    if (hasCache)
        dealViewWithData(cached);
    HSHttpClient *client = httpClientshowHUD(!hasCache, QString::fromUtf8(QVListRequest::kLoadingText));
    client->httpResqustSessionWithBaseUrl(
        QVConfigrationTool::educationRoot(), QStringLiteral("%1/%2").arg(QStringLiteral("rest/advice"), id),
        QStringLiteral("GET"), {},
        [this, cacheName](const QVariant &answer) {
            // An answer of another type neither reaches the labels nor replaces the cache file, so
            // a copy already shown stays behind the alert.
            if (answer.typeId() != QMetaType::QVariantMap) {
                UIViewController_ZRPOP::popAlertWithTitle(this, QString(), QString::fromUtf8(kMissingText),
                                                          kMissingAlertTag);
                return;
            }
            dealViewWithData(answer);
            creatCache(answer, cacheName);
        },
        [this](const platform::HttpError &) {
            showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
        });
}

void QVAdviceDetailViewController::dealViewWithData(const QVariant &data)
{
    if (data.typeId() != QMetaType::QVariantMap)
        return;
    m_adviceContentInfo = data.toMap();
    m_titleLabel->setText(VariantValue::textValue(m_adviceContentInfo.value(QStringLiteral("title"))));
    m_createUserNameLabel->setText(
        VariantValue::textValue(m_adviceContentInfo.value(QStringLiteral("userName"))));
    const QVariant endDate = m_adviceContentInfo.value(QStringLiteral("endDate"));
    m_timeLabel->setText(QStringLiteral("截止时间：%1").arg(VariantValue::textValue(endDate)));
    // Checked for the cached and the fresh record alike, so an expired one may replace the button
    // twice, each time in the same place.
    if (QVAdviceExpiry::isExpired(endDate) && m_replyButton) {
        // Read before m_replyButton is reassigned, since the new button takes over the old one's
        // frame.
        const QRectF frame = m_replyButton->frame();
        m_replyButton = CustomNaviBarView::createNormalNaviBarBtnByTitle(
            QString::fromUtf8(QVAdviceExpiry::kExpiredTitle), nullptr, [] {});
        // No action at all: an expired consultation takes no opinions.
        m_replyButton->removeTarget(nullptr);
        setNaviBarRightBtn(m_replyButton, frame);
    }
    // The description is the server's text: its scripts never run here.
    m_contentWebView->loadHtmlString(
        VariantValue::textValue(m_adviceContentInfo.value(QStringLiteral("description"))), QUrl(),
        WebView::PageScripts::Off);
}

void QVAdviceDetailViewController::webViewDidFinishLoad()
{
    // The height arrives through a callback, which may come after this screen is gone; the guarded
    // pointer is then null and nothing is touched.
    const QPointer<QVAdviceDetailViewController> self(this);
    m_contentWebView->measureContentHeight([self](qreal height) {
        // A height of zero or less counts as no measurement and leaves the current frame and
        // content size alone.
        if (!self || height <= 0)
            return;
        QRectF frame = self->m_contentWebView->frame();
        frame.setHeight(height);
        self->m_contentWebView->setFrame(frame);
        // A page 600 high starts at 50 and ends at 650, so the scroll view gets a content height
        // of 694, with 44 of space below the text.
        self->m_contentScrollView->setContentSize(
            QSizeF(self->view()->bounds().width(), frame.bottom() + 44));
    });
}

void QVAdviceDetailViewController::replyAdviceButtonPressed()
{
    // The form is created by its class name, so this file needs no header of it, and the keys are
    // the names by which it gets its values. A null result leaves the user on this screen.
    if (ZRMyViewController *feedback = QVScreenRegistry::createByClassName(
            QStringLiteral("QVFeedbackViewController"),
            {{QStringLiteral("dataId"), m_adviceId}, {QStringLiteral("feedbackType"), 1}}))
        tabPushViewController(feedback);
}
