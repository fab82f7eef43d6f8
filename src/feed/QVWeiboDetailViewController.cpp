/*
 * Shows one feed post through an embedded feed list and keeps a star button in step with whether
 * the server holds the post as a favourite. Adding and removing do not flip the star themselves:
 * they ask the server for the state again, and that answer redraws it. The list reports back
 * through delegate calls: a loaded post can enable the star, a deleted one closes the page, and a
 * vanished one has its favourite removed. QVWeiboFavorite decides which ways of leaving run the
 * opener's refresh callback. The page's own request callbacks hold it through a QPointer and do
 * nothing once it is destroyed.
 */
#include "feed/QVWeiboDetailViewController.h"

#include <QCoreApplication>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/feed/QVWeiboFavorite.h"
#include "feed/QVSchoolWeiBoViewController.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVLook.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

namespace {
QString weiboDetailText(const char *text)
{
    return QString::fromUtf8(text);
}

// Runs one request on a client of its own that outlives the screen that started it; the client goes
// once its answer has been handled.
void runDetachedWeiboRequest(const QString &path, const QString &method, std::function<void()> done)
{
    // The client has no parent and no screen owns it, so closing the page cannot cancel the
    // request. Both the answer and the error handler run the same finish step, so `done` is called
    // whether or not the request succeeded.
    auto *client = new HSHttpClient();
    auto finish = [client, done] {
        if (done)
            done();
        // Deletion is queued on the application object because finish runs inside one of the
        // client's own callbacks; deleting it there would destroy the object whose code is still
        // on the stack.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [client] { delete client; }, Qt::QueuedConnection);
    };
    client->httpResqustSessionWithUrlString(
        path, method, {}, [finish](const QVariant &) { finish(); },
        [finish](const platform::HttpError &) { finish(); });
}
} // namespace

QVWeiboDetailViewController::QVWeiboDetailViewController(QObject *parent) : ZRMyViewController(parent) {}

QVWeiboDetailViewController::~QVWeiboDetailViewController() = default;

void QVWeiboDetailViewController::setWeiboData(const QVariantMap &weiboData)
{
    m_weiboData = weiboData;
    // The star depends on the post's record, so new data can turn a disabled star into an enabled
    // one. Before the bar exists this does nothing, which lets openers set the property early.
    refreshStar();
}

Button *QVWeiboDetailViewController::storeButton() const
{
    return naviBar() ? naviBar()->rightBtn() : nullptr;
}

void QVWeiboDetailViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(weiboDetailText(QVWeiboFavorite::kTitle));
    addOnBackButtonTarget(this, [this] { back(); });
    // Needed here although setWeiboData already refreshes: a post handed over before loading found
    // no bar to put a star in.
    refreshStar();

    const QRectF bounds = view()->bounds();
    m_contentView = new View(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                    bounds.height() - QVLook::kNavigationBarHeight));
    m_contentView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    // Index 0 puts the content beneath the page's other subviews, so it cannot cover them.
    view()->insertSubviewAtIndex(m_contentView, 0);

    m_weiBoViewController = new QVSchoolWeiBoViewController();
    // Host, delegate, mode and post id are all set before the list's view is first asked for
    // below, so whatever the list does on loading already has them and can report to this page.
    m_weiBoViewController->setPViewController(this);
    m_weiBoViewController->setDelegate(this);
    m_weiBoViewController->setWeiboType(QVWeiboFavorite::feedType(m_detailType));
    m_weiBoViewController->setWeiboUserId(m_weiboId);
    addChildViewController(m_weiBoViewController);
    View *list = m_weiBoViewController->view();
    // The list is placed in its container's coordinates, hence bounds and not frame, which would
    // add the navigation bar's offset a second time.
    list->setFrame(m_contentView->bounds());
    list->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_contentView->addSubview(list);

    requestStoreState();
}

// ----- The star

void QVWeiboDetailViewController::setDidStore(bool didStore)
{
    m_didStore = didStore;
    refreshStar();
}

void QVWeiboDetailViewController::refreshStar()
{
    // Builds a new button for each state instead of changing the old one, since image and tap
    // action differ together: a stored post offers removal, any other offers adding. Without a bar
    // there is nothing to update.
    if (!naviBar())
        return;
    Button *star = nullptr;
    if (m_didStore) {
        star = CustomNaviBarView::createImgNaviBarBtnByImgNormal(QStringLiteral("edc_store_s"),
                                                                 QStringLiteral("edc_store_s"), this,
                                                                 [this] { deleteFavoriteButtonPressed(); });
    } else {
        star = CustomNaviBarView::createImgNaviBarBtnByImgNormal(QStringLiteral("edc_store_1"),
                                                                 QStringLiteral("edc_store_2"), this,
                                                                 [this] { storeButtonPressed(); });
        // Signed in, the favourite waits for the post's record; signed out a tap leads to the sign-in.
        star->setEnabled(QVUserTool::currentUserType() == QVUserTool::kUserTypeSignedOut ||
                         !QVWeiboFavorite::favoriteRecord(m_weiboData).isEmpty());
    }
    setNaviBarRightBtn(star);
}

void QVWeiboDetailViewController::storeHttpClientInit()
{
    // The older query is cancelled before its client is replaced, so a late answer from it cannot
    // overwrite the state the newer one reports.
    if (m_storeHttpClient)
        m_storeHttpClient->cancelHTTPRequest();
    m_storeHttpClient = std::make_unique<HSHttpClient>();
}

void QVWeiboDetailViewController::requestStoreState()
{
    if (QVUserTool::currentUserType() == QVUserTool::kUserTypeSignedOut)
        return;
    storeHttpClientInit();
    // The callbacks hold a guarded pointer, which turns null if the page is destroyed while the
    // request runs.
    const QPointer<QVWeiboDetailViewController> self(this);
    m_storeHttpClient->httpResqustSessionWithUrlString(
        QVWeiboFavorite::statePath(m_weiboId), QStringLiteral("GET"), {},
        [self](const QVariant &answer) {
            if (self)
                self->setDidStore(VariantValue::boolValue(answer));
        },
        [self](const platform::HttpError &) {
            if (self)
                self->showErrorMsgWithMessage(weiboDetailText(QVWeiboFavorite::kStateFailedText));
        });
}

void QVWeiboDetailViewController::storeButtonPressed()
{
    if (QVUserTool::userIsNotLoginAndToLoginView())
        return;
    // The star is enabled while signed out even without a record, so the record is checked again
    // here; with none there is nothing to send.
    const QVariantMap record = QVWeiboFavorite::favoriteRecord(m_weiboData);
    if (record.isEmpty())
        return;
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("收藏..."));
    const QPointer<QVWeiboDetailViewController> self(this);
    client->httpResqustSessionWithUrlString(
        QString::fromLatin1(QVWeiboFavorite::kAddPath), QStringLiteral("POST"), record,
        [self](const QVariant &answer) {
            if (!self)
                return;
            // Only a map can carry the fields read below, so any other answer counts as a failed
            // add with the general message.
            if (answer.typeId() != QMetaType::QVariantMap) {
                UIViewController_ZRPOP::popAlertWithInfo(self, QStringLiteral("收藏失败"));
                return;
            }
            // Three outcomes, in order: a refusal shows its reason, a true "success" field
            // confirms the add, and anything else shows the answer's "message" text.
            if (const auto refusal = QVChangeAnswer::refusalMessage(answer, QStringLiteral("收藏失败")))
                UIViewController_ZRPOP::popAlertWithTitle(self, QStringLiteral("收藏失败"), *refusal);
            else if (VariantValue::boolValue(answer.toMap().value(QStringLiteral("success"))))
                UIViewController_ZRPOP::popAlertWithInfo(self, QStringLiteral("收藏成功"));
            else
                UIViewController_ZRPOP::popAlertWithTitle(
                    self, QStringLiteral("收藏失败"),
                    VariantValue::textValue(answer.toMap().value(QStringLiteral("message"))));
            // Runs after success and failure alike, so the star shows what the server holds and
            // not what this tap hoped for.
            self->requestStoreState();
        },
        [self](const platform::HttpError &error) {
            if (!self)
                return;
            // A refusal comes with a refusal status: the user reads the server's reason.
            if (const auto refusal = QVChangeAnswer::refusalMessage(error, QStringLiteral("收藏失败"))) {
                UIViewController_ZRPOP::popAlertWithTitle(self, QStringLiteral("收藏失败"), *refusal);
                self->requestStoreState();
                return;
            }
            // An error that is no refusal says nothing about the favourite, so only a message is
            // shown and the star stays as it was.
            self->showErrorMsgWithMessage(weiboDetailText(QVWeiboFavorite::kStoreFailedText));
        });
}

void QVWeiboDetailViewController::deleteFavoriteButtonPressed()
{
    const QPointer<QVWeiboDetailViewController> self(this);
    UIAlertView_CallBackBlock::alertWithCallBackBlock(
        [self](int index) {
            // Index 0 is the first title in the list below, the delete button; any other index
            // leaves the favourite alone.
            if (self && index == 0)
                self->removeFavorite();
        },
        QStringLiteral("提示"), weiboDetailText(QVWeiboFavorite::kDeleteQuestion), QString(),
        {QStringLiteral("删除"), QStringLiteral("取消")});
}

void QVWeiboDetailViewController::removeFavorite()
{
    if (QVUserTool::userIsNotLoginAndToLoginView())
        return;
    HSHttpClient *client = httpClientshowHUD(true, QStringLiteral("删除..."));
    const QPointer<QVWeiboDetailViewController> self(this);
    client->httpResqustSessionWithUrlString(
        QVWeiboFavorite::statePath(m_weiboId), QStringLiteral("DELETE"), {},
        [self](const QVariant &answer) {
            if (!self)
                return;
            const QString fallback = weiboDetailText(QVWeiboFavorite::kDeleteFailedText);
            // A refusal can also come inside an ordinary answer. It ends here, before the opener
            // is told of a removal that did not happen.
            if (const auto refusal = QVChangeAnswer::refusalMessage(answer, fallback)) {
                self->showErrorMsgWithMessage(*refusal);
                return;
            }
            // The opener's list is told first, if the rules for this kind of leaving allow it; the
            // star changes only when the new state query answers.
            self->callRefresh(QVWeiboFavorite::Leave::FavoriteRemoved);
            self->requestStoreState();
        },
        [self](const platform::HttpError &error) {
            if (self)
                self->showErrorMsgWithMessage(
                    QVChangeAnswer::failureText(error, weiboDetailText(QVWeiboFavorite::kDeleteFailedText)));
        });
}

void QVWeiboDetailViewController::sureDeleteFavorite()
{
    // The feed list found the post gone and closes the page: the removal outlives it.
    if (QVUserTool::currentUserType() == QVUserTool::kUserTypeSignedOut)
        return;
    // The callback is copied out of the page and handed to the detached request, which therefore
    // needs nothing from the page once started. It stays empty when this way of leaving calls for
    // no refresh, and the request then just removes the favourite.
    std::function<void()> refresh;
    if (QVWeiboFavorite::callsRefresh(QVWeiboFavorite::Leave::PostGone, m_isFromFavorite))
        refresh = needRefresh();
    runDetachedWeiboRequest(QVWeiboFavorite::statePath(m_weiboId), QStringLiteral("DELETE"), refresh);
}

// ----- Leaving

void QVWeiboDetailViewController::callRefresh(QVWeiboFavorite::Leave leave)
{
    // The callback is tested before the call because calling an empty std::function throws.
    if (QVWeiboFavorite::callsRefresh(leave, m_isFromFavorite) && needRefresh())
        needRefresh()();
}

void QVWeiboDetailViewController::back()
{
    // The callback outlives the page, which the pop may drop.
    const std::function<void()> refresh =
        QVWeiboFavorite::callsRefresh(QVWeiboFavorite::Leave::Back, m_isFromFavorite) ? needRefresh()
                                                                                      : nullptr;
    // The pop comes first and the refresh second, using only the local copy; after the pop no
    // member may be touched.
    if (NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    if (refresh)
        refresh();
}

void QVWeiboDetailViewController::weiBoViewControllerOperateWithData(QVSchoolWeiBoViewController *,
                                                                     const QVariantMap &data)
{
    // Passes the loaded post on to the star, which is how a page opened with only an id gets a
    // record to store.
    setWeiboData(data);
}

void QVWeiboDetailViewController::weiBoViewControllerOperateWithType(QVSchoolWeiBoViewController *, int type)
{
    // Only code 0, the deleted post, closes the page. As in back(), the callback is copied before
    // the pop and run after it.
    if (type != 0)
        return;
    const std::function<void()> refresh =
        QVWeiboFavorite::callsRefresh(QVWeiboFavorite::Leave::PostDeleted, m_isFromFavorite) ? needRefresh()
                                                                                             : nullptr;
    if (NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
    if (refresh)
        refresh();
}
