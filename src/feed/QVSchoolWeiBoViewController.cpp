/*
 * Shows a list of weibo posts and carries out what the user does to them. QVWeiboFeed holds the
 * posts, makes the requests and judges the answers; the controller sends them and turns each
 * outcome into table changes, from load() through takeAnswer() to applyOutcome(). Taps on a cell
 * go to weiBoCell(), and changes on the server pass through runWrite(), which can reload the list
 * afterwards. Row heights are cached by position, so the cache must be emptied whenever the list
 * is replaced. viewDidLoad() creates the feed and the table that loading depends on.
 */
#include "feed/QVSchoolWeiBoViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVCommentRule.h"
#include "core/QVPageMeasurer.h"
#include "core/QVPushReload.h"
#include "core/QVPushRouteTable.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/feed/QVWeiboPostLayout.h"
#include "feed/QVAddWeiboViewController.h"
#include "feed/QVWeiBoCell.h"
#include "feed/WeiBoViewControllerDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InfiniteScrollControl.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PullToRefreshControl.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVInputBarView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIAlertView_CallBackBlock.h"
#include "widgets/UITableView_Pull.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {
// The teacher type that gets to see the add button when m_weiboType is 0.
constexpr qint64 kSchoolWeiBoAdministratorType = 6;
constexpr qreal kSchoolWeiBoAddButtonSide = 50;

QString schoolWeiBoText(const char *text)
{
    return QString::fromUtf8(text);
}
} // namespace

QVSchoolWeiBoViewController::QVSchoolWeiBoViewController(QObject *parent) : ZRMyViewController(parent) {}

QVSchoolWeiBoViewController::~QVSchoolWeiBoViewController()
{
    // A bar still on the host hears nothing more from this list.
    if (m_inputBarView)
        m_inputBarView->setDelegate(nullptr);
}

// m_weiboType and m_weiboUserId have to be set before the view loads, because the feed is built
// from them once, here. The feed and the table must both exist before load() is called, as it uses
// them unchecked.
void QVSchoolWeiBoViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    // The host's bar is the one shown.
    hideNaviBar(true);
    showBarShadowView(false);
    m_feed = std::make_unique<QVWeiboFeed>(m_weiboType, m_weiboUserId, QVUserTool::currentClassId(),
                                           QVUserTool::currentSchoolId());

    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(bounds, TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::SingleLine);
    m_myTableView->setBackgroundColor(QColor(240, 240, 240));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);

    // Sits 15 points from the right and bottom edges: in a view 375 wide, x is 375 - 50 - 15 =
    // 310. The flexible left and top margins keep those distances when the view is resized.
    m_addWeiboButton = new Button(QRectF(bounds.width() - kSchoolWeiBoAddButtonSide - 15,
                                         bounds.height() - kSchoolWeiBoAddButtonSide - 15,
                                         kSchoolWeiBoAddButtonSide, kSchoolWeiBoAddButtonSide));
    m_addWeiboButton->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleTopMargin);
    m_addWeiboButton->setBackgroundColor(QVLook::tintColor());
    // Half the side, 25 of 50, makes the square button a circle.
    m_addWeiboButton->setCornerRadius(kSchoolWeiBoAddButtonSide / 2);
    m_addWeiboButton->setClipsToBounds(true);
    m_addWeiboButton->setTitle(QStringLiteral("+"));
    m_addWeiboButton->setTitleColor(Qt::white);
    m_addWeiboButton->titleLabel()->setFont(Label::systemFont(30));
    m_addWeiboButton->addTarget(
        this, [this] { addWeibobuttonPressed(); }, Control::TouchUpInside);
    // Hidden unless the branch for type 0 below finds the administrator type, so the other lists
    // never offer it from here.
    m_addWeiboButton->setHidden(true);
    view()->addSubview(m_addWeiboButton);

    if (m_weiboType == 0) {
        m_myTableView->setTableHeaderView(QVUserToolView::headerClearViewHeight(10));
        m_addWeiboButton->setHidden(QVUserTool::currentTeacherType() != kSchoolWeiBoAdministratorType);
    }
    // A footer of no height stands in until applyOutcome() chooses one.
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));

    load(QVWeiboFeed::Load::First);

    // The table keeps these closures, so they hold the controller weakly and do nothing once it is
    // gone.
    const QPointer<QVSchoolWeiBoViewController> self(this);
    m_myTableView->addPullToRefresh([self] {
        if (self)
            self->requestWeiboDataWhenPullTop();
    });
    m_myTableView->addInfiniteScroll([self] {
        if (self)
            self->requestWeiboDataWhenPullBottom();
    });
    // There is no page to continue from yet; each applied answer decides anew through
    // outcome.loadMoreEnabled.
    m_myTableView->infiniteScrollControl()->setLoadMoreEnabled(false);
    // Only makes the control invisible on a person's page; the handler added above stays
    // installed.
    if (m_feed->isPersonWeiboView())
        m_myTableView->pullToRefreshControl()->setAlpha(0);
    // Just the school and class feeds reload on a push for the weibo module; the other kinds do
    // not register.
    if (m_feed->isSchoolOrClassFeed())
        QVPushReload::observe(this, {QString::fromLatin1(QVPushRouteTable::kWeiboModule)},
                              [this] { refreshCurrentWeiBoList(); });
}

void QVSchoolWeiBoViewController::setTableHeadView(QWidget *headView)
{
    // Asking for the view is what loads it, and viewDidLoad() then creates the table used below. A
    // header set this way replaces the clear one that type 0 starts with.
    if (!m_myTableView)
        view();
    m_myTableView->setTableHeaderView(headView);
}

void QVSchoolWeiBoViewController::scrollToTop()
{
    // A one point rectangle at the origin is enough: making it visible brings the list to its top.
    if (m_myTableView)
        m_myTableView->scrollRectToVisible(QRectF(0, 0, 1, 1), true);
}

// ----- Loading

void QVSchoolWeiBoViewController::requestWeiboDataWhenPullTop()
{
    load(QVWeiboFeed::Load::PullDown);
}

void QVSchoolWeiBoViewController::requestWeiboDataWhenPullBottom()
{
    load(QVWeiboFeed::Load::PullUp);
}

void QVSchoolWeiBoViewController::refreshCurrentWeiBoList()
{
    // A push, a finished write or another screen may ask for this; before the view has loaded
    // there is no feed, and the first load will fetch the posts anyway.
    if (m_feed)
        load(QVWeiboFeed::Load::Refresh);
}

// Shows cached posts first if the request allows it, then always asks the server. The request
// travels with its callbacks, so an answer is judged by the request that caused it and not by a
// later one.
void QVSchoolWeiBoViewController::load(QVWeiboFeed::Load kind)
{
    const QVWeiboFeed::Request request = m_feed->request(kind);
    bool cachedShown = false;
    if (request.useCache && m_feed->showCached(cacheWithLocalCacheFileName(request.cacheName))) {
        // Heights are stored by row number and would belong to the previous posts, so they go
        // before the table asks again.
        m_cellHeightCache.clear();
        m_myTableView->reloadData();
        cachedShown = true;
    }
    // The loading sign is for a screen with nothing to show: a request that may use the cache gets
    // it only if the cache had no posts, and one that may not use the cache never gets it.
    HSHttpClient *client =
        httpClientshowHUD(request.useCache && !cachedShown, QString::fromUtf8(QVListRequest::kLoadingText));
    const QPointer<QVSchoolWeiBoViewController> self(this);
    client->httpResqustSessionWithUrlString(
        request.path, QStringLiteral("GET"), request.parameters,
        [self, request](const QVariant &answer) {
            if (!self)
                return;
            // An appended page's rows are measured on a worker before they are shown: laying out the
            // texts of a whole page in one frame stalled the scroll the page arrived on.
            if (!request.topPush && answer.typeId() == QMetaType::QVariantList) {
                // Must be the same width as in tableViewHeightForRowAtIndexPath(), since both fill
                // one cache. It is read here so that the measuring closure carries a plain number.
                const qreal width = UtilityFunc::mainScreenSize().width();
                QVPageMeasurer::measure(
                    self, answer.toList(),
                    [width](const QVariant &post) {
                        return QVWeiboPostLayout(post.toMap(), width).rowHeight();
                    },
                    [self, request, answer](const QList<qreal> &heights) {
                        self->takeAnswer(request, answer, heights);
                    });
                return;
            }
            // Replacing answers and answers that are not a list bring no heights; their rows are
            // measured when the table asks.
            self->takeAnswer(request, answer, {});
        },
        [self](const platform::HttpError &) {
            if (!self)
                return;
            // A failed load leaves the posts and the cached heights as they were; only the message
            // appears and the pull controls stop.
            self->showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
            self->stopPullControls();
        });
}

void QVSchoolWeiBoViewController::takeAnswer(const QVWeiboFeed::Request &request, const QVariant &answer,
                                             const QList<qreal> &heights)
{
    // Has to be read before applyAnswer(), which changes the posts; it is the row number of the
    // first appended post.
    const int shownBefore = int(m_feed->posts().size());
    const QVWeiboFeed::Outcome outcome = m_feed->applyAnswer(request, answer);
    if (outcome.vanished) {
        stopPullControls();
        showVanishedAlert();
        return;
    }
    // An answer the feed did not take changes nothing in the table, but the pull controls still
    // have to stop.
    if (!outcome.applied) {
        stopPullControls();
        return;
    }
    // On the detail screen the delegate gets the post's data before the table is updated.
    if (m_feed->isWeiboDetailView() && m_delegate)
        m_delegate->weiBoViewControllerOperateWithData(this, outcome.detail);
    // Read time moves only with an applied answer that replaces the top of the list, not with
    // older pages.
    if (request.topPush)
        QVUserTool::saveReadTimeWithContentDataType(QVWeiboFeed::kReadTimeKind);
    // Stored under the name load() looks up, so the next opening can start from it.
    if (outcome.cache)
        creatCache(*outcome.cache, request.cacheName);
    // Measured heights are kept only if each belongs to one new row. With 20 rows shown, 10
    // heights and 30 posts afterwards, they go to rows 20 to 29. If the feed ended up with 29
    // posts, the positions could no longer be matched, so none is kept and the rows are measured
    // on demand.
    if (!request.topPush && shownBefore + heights.size() == m_feed->posts().size())
        for (int i = 0; i < heights.size(); ++i)
            m_cellHeightCache.insert(rowKey(IndexPath(0, shownBefore + i)), heights.at(i));
    applyOutcome(outcome, request.topPush, shownBefore);
}

void QVSchoolWeiBoViewController::applyOutcome(const QVWeiboFeed::Outcome &outcome, bool replaced,
                                               int shownBefore)
{
    // A replaced list may have another post in any row, so all heights are dropped before the
    // reload asks for them.
    if (replaced) {
        m_cellHeightCache.clear();
        m_myTableView->reloadData();
    } else {
        // An appended page only adds its rows: the rows above keep their cells, pictures and heights,
        // so the page costs its own rows and not a refill of the screen.
        QList<IndexPath> added;
        // The feed already holds the new posts, so the row count the table asks for agrees with
        // this insertion: going from 20 to 30 posts adds rows 20 to 29. An answer that added none
        // skips the insertion.
        for (int row = shownBefore; row < int(m_feed->posts().size()); ++row)
            added << IndexPath(0, row);
        if (!added.isEmpty())
            m_myTableView->insertRowsAtIndexPaths(added);
    }
    stopPullControls();
    UITableView_Pull::setFooterScrollEnbled(m_myTableView, outcome.loadMoreEnabled);
    // Passed on with either value, so the tip follows the latest answer.
    UIViewController_ZRPOP::noneDataTipShow(this, outcome.showNoData,
                                            schoolWeiBoText(QVWeiboFeed::kNoDataText));
    const qreal width = view()->bounds().width();
    // Both branches set a footer, so the last page tip disappears when a later answer has more to
    // load.
    if (outcome.footer == QVWeiboFeed::Footer::LastPage)
        m_myTableView->setTableFooterView(QVUserToolView::lastPageTipViewColor(Qt::white));
    else
        m_myTableView->setTableFooterView(new View(QRectF(0, 0, width, 0)));
}

void QVSchoolWeiBoViewController::stopPullControls()
{
    // Answers to a load end here whether it succeeded, failed or was not applied; otherwise the
    // pull controls would keep spinning.
    if (m_myTableView)
        UITableView_Pull::stopRefreshAnimating(m_myTableView);
}

void QVSchoolWeiBoViewController::showVanishedAlert()
{
    const QPointer<QVSchoolWeiBoViewController> self(this);
    UIAlertView_CallBackBlock::alertWithDefaultsActionsWithCallBackBlock(
        [self](int index) {
            if (!self || index != 0)
                return;
            // The delegate is told before the screen is popped, while the controller is still in
            // its navigation stack.
            if (self->m_delegate)
                self->m_delegate->sureDeleteFavorite();
            if (NavigationController *navigation = self->navigationController())
                navigation->popViewControllerAnimated(true);
        },
        QString(), schoolWeiBoText(QVWeiboFeed::kVanishedText));
}

// ----- Table

bool QVSchoolWeiBoViewController::hasCachedHeight(int row) const
{
    // Only looks the row up; nothing is measured by asking. The list has a single section, 0.
    return m_cellHeightCache.contains(rowKey(IndexPath(0, row)));
}

QString QVSchoolWeiBoViewController::rowKey(const IndexPath &indexPath) const
{
    // Row 12 of section 0 becomes "0-12". The dash keeps section 1, row 11 apart from section 11,
    // row 1.
    return QStringLiteral("%1-%2").arg(indexPath.section()).arg(indexPath.row());
}

int QVSchoolWeiBoViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    // The table may ask before the feed exists, and an empty list is the answer then.
    return m_feed ? int(m_feed->posts().size()) : 0;
}

// Measures a post the first time its row is asked for and returns the stored height until the
// cache is emptied.
std::optional<qreal> QVSchoolWeiBoViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                   const IndexPath &indexPath)
{
    const QString key = rowKey(indexPath);
    const auto kept = m_cellHeightCache.constFind(key);
    if (kept != m_cellHeightCache.constEnd())
        return *kept;
    const qreal height =
        QVWeiboPostLayout(m_feed->postAt(indexPath.row()), UtilityFunc::mainScreenSize().width()).rowHeight();
    // Counts only heights measured here, on a cache miss; those prepared by QVPageMeasurer are not
    // included.
    ++m_rowHeightsMeasured;
    m_cellHeightCache.insert(key, height);
    return height;
}

TableViewCell *QVSchoolWeiBoViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                           const IndexPath &indexPath)
{
    // The cast relies on this identifier being used for QVWeiBoCell alone. With no cell free for
    // reuse, the result is null and a new one is made.
    auto *cell = static_cast<QVWeiBoCell *>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(QVWeiBoCell::kReuseIdentifier)));
    if (!cell) {
        cell = new QVWeiBoCell();
        // Set once when the cell is made: a reused cell keeps this delegate and the host it was
        // given then.
        cell->setDelegate(this);
        cell->setPViewController(m_pViewController);
        cell->setViewRound();
    }
    // Always filled for this row's post: a reused row may have shown any other.
    cell->setViewWithInfo(m_feed->postAt(indexPath.row()), m_formatter, m_weiboType);
    return cell;
}

void QVSchoolWeiBoViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                   const IndexPath &indexPath)
{
    // Done first, so the highlight goes away even when the selection opens nothing.
    tableView->deselectRowAtIndexPath(indexPath, true);
    const std::optional<int> detailType = m_feed->detailTypeForSelection();
    if (!detailType)
        return;
    const QVariantMap post = m_feed->postAt(indexPath.row());
    // The detail screen is created by its class name and set up through the property map, so these
    // keys must match the names it expects. It gets the whole post as well as the id.
    ZRMyViewController *detail =
        QVScreenRegistry::createByClassName(QStringLiteral("QVWeiboDetailViewController"),
                                            {{QStringLiteral("weiboId"), post.value(QStringLiteral("id"))},
                                             {QStringLiteral("weiboData"), post},
                                             {QStringLiteral("detailType"), *detailType},
                                             {QStringLiteral("isFromFavorite"), false}});
    if (!detail)
        return;
    const QPointer<QVSchoolWeiBoViewController> self(this);
    // Lets the detail screen ask for a reload of this list, which may be gone by then.
    detail->setNeedRefresh([self] {
        if (self)
            self->refreshCurrentWeiBoList();
    });
    pushOnHost(detail);
}

void QVSchoolWeiBoViewController::scrollViewDidScroll(ScrollView *scrollView)
{
    if (m_delegate)
        m_delegate->weiBoViewControllerScrollInView(this, scrollView);
}

void QVSchoolWeiBoViewController::scrollViewWillBeginDragging(ScrollView *)
{
    dismissInputView();
}

// Takes over the screen: without a host to push it on, the screen is deleted here, so callers must
// not use it afterwards.
void QVSchoolWeiBoViewController::pushOnHost(ZRMyViewController *screen)
{
    if (!m_pViewController) {
        delete screen;
        return;
    }
    m_pViewController->tabPushViewController(screen);
}

// ----- Actions

void QVSchoolWeiBoViewController::weiBoCell(QVWeiBoCell *cell, const QVariantMap &withData,
                                            int operateWithType)
{
    // The post the row shows at the moment of the tap; the action keeps it whatever the table shows later.
    const QVariantMap post = cell->post();
    // The cell's operation codes: 0 deletes the post, 1 toggles its zan, 2 only closes the input,
    // 3 comments on the post, 4 deletes the comment in withData, 5 replies to that comment, 6
    // opens the author's page. Other codes are ignored.
    switch (operateWithType) {
    case 0:
        dismissInputView();
        askToDeletePost(post);
        break;
    case 1:
        // One path serves both directions: DELETE takes back a zan already given, POST gives one.
        runWrite(QVWeiboFeed::zanPath(post),
                 cell->didZan() ? QStringLiteral("DELETE") : QStringLiteral("POST"), {}, QString(),
                 QString::fromUtf8(QVListRequest::kLoadFailedText), {});
        break;
    case 2:
        dismissInputView();
        break;
    case 3:
        openInputBar(post, {});
        break;
    case 4:
        dismissInputView();
        deleteCommentWithData(withData);
        break;
    case 5:
        openInputBar(post, withData);
        break;
    case 6:
        openAuthorPage(post);
        break;
    default:
        break;
    }
}

// Sends one change to the server. Whichever callback arrives shows any error message and then
// calls finish(), which passes the result to done and reloads the list only if the change was
// taken and refresh is set.
void QVSchoolWeiBoViewController::runWrite(const QString &path, const QString &method,
                                           const QVariantMap &parameters, const QString &progressText,
                                           const QString &failureText, std::function<void(bool)> done,
                                           bool refresh)
{
    // Each write has a client of its own, so several can run at once. The list owns them; the raw
    // pointer below serves the call and later identifies the entry to remove.
    m_writeClients.push_back(std::make_unique<HSHttpClient>(view(), true, progressText));
    HSHttpClient *client = m_writeClients.back().get();
    ++m_runningWrites;
    const QPointer<QVSchoolWeiBoViewController> self(this);
    // The finished client goes once its own call has returned.
    auto release = [self, client] {
        // Queued because finish() runs inside a callback of this very client: erasing it directly
        // would destroy the object whose code is still running.
        QMetaObject::invokeMethod(
            self.data(),
            [self, client] {
                if (!self)
                    return;
                // Found by address, not by position, as other writes may have been added or
                // finished in the meantime.
                std::erase_if(self->m_writeClients,
                              [client](const auto &kept) { return kept.get() == client; });
            },
            Qt::QueuedConnection);
    };
    auto finish = [self, done, release, refresh](bool taken) {
        if (!self)
            return;
        --self->m_runningWrites;
        release();
        if (done)
            done(taken);
        // Checked again because done may have led to the controller being destroyed.
        if (self && taken && refresh)
            self->refreshCurrentWeiBoList();
    };
    client->httpResqustSessionWithUrlString(
        path, method, parameters,
        [self, failureText, finish](const QVariant &answer) {
            if (!self)
                return;
            // A request that got through can still be refused in its answer. The refusal is shown
            // and counts as not taken, so no reload follows.
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failureText)) {
                self->showErrorMsgWithMessage(*refusal);
                finish(false);
                return;
            }
            finish(true);
        },
        [self, failureText, finish](const platform::HttpError &error) {
            if (!self)
                return;
            self->showErrorMsgWithMessage(QVChangeAnswer::failureText(error, failureText));
            finish(false);
        });
}

void QVSchoolWeiBoViewController::askToDeletePost(const QVariantMap &post)
{
    const QPointer<QVSchoolWeiBoViewController> self(this);
    UIAlertView_CallBackBlock::alertWithArrayCallBackBlock(
        [self, post](int index) {
            // Index 0 is the delete button and 1 is cancel, in the order of the titles given
            // below.
            if (!self || index != 0)
                return;
            // Decides what follows a successful deletion: the detail screen tells its delegate,
            // with operation 0, and does not reload, while a list reloads so that the deleted post
            // drops out.
            const bool detail = self->m_feed->isWeiboDetailView();
            self->runWrite(
                QVWeiboFeed::postPath(post.value(QStringLiteral("id"))), QStringLiteral("DELETE"), {},
                QStringLiteral("删除..."), QString::fromUtf8(QVListRequest::kLoadFailedText),
                [self, detail](bool taken) {
                    if (self && taken && detail && self->m_delegate)
                        self->m_delegate->weiBoViewControllerOperateWithType(self, 0);
                },
                !detail);
        },
        QString(), schoolWeiBoText(kDeleteQuestion), QString(),
        {QStringLiteral("删除"), QStringLiteral("取消")});
}

void QVSchoolWeiBoViewController::deleteCommentWithData(const QVariantMap &comment)
{
    const QPointer<QVSchoolWeiBoViewController> self(this);
    ZRActionSheet::showWithTitles({QStringLiteral("删除")}, 0, [self, comment](int index) {
        // The sheet has one title, so only index 0 confirms; anything else leaves the comment
        // alone.
        if (!self || index != 0)
            return;
        self->runWrite(QVWeiboFeed::commentDeletePath(comment), QStringLiteral("DELETE"), {},
                       QStringLiteral("删除"), QString::fromUtf8(QVListRequest::kLoadFailedText), {});
    });
}

void QVSchoolWeiBoViewController::openAuthorPage(const QVariantMap &post)
{
    const std::optional<int> type = m_feed->authorPageType(post);
    // Without a type the feed offers no author page for this post. The host is checked before the
    // page is made, so nothing has to be cleaned up here.
    if (!type || !m_pViewController)
        return;
    ZRMyViewController *page = QVScreenRegistry::createByClassName(
        QStringLiteral("QVUserWeiboViewController"),
        {{QStringLiteral("weiboUserId"), post.value(QStringLiteral("createUserId"))},
         {QStringLiteral("userNickName"), post.value(QStringLiteral("createUserName"))},
         {QStringLiteral("weiboType"), *type}});
    if (!page)
        return;
    // Pushed on the host's own navigation controller and not through pushOnHost(), so the page
    // must be deleted here if there is none to take it.
    if (NavigationController *navigation = m_pViewController->navigationController())
        navigation->pushViewController(page, true);
    else
        delete page;
}

void QVSchoolWeiBoViewController::addWeibobuttonPressed()
{
    // The list reloads once the composer reports a successful post. Without a host, pushOnHost()
    // deletes the composer again.
    auto *composer = new QVAddWeiboViewController();
    composer->setWeiboType(1);
    const QPointer<QVSchoolWeiBoViewController> self(this);
    composer->setDidSuccessPost([self] {
        if (self)
            self->refreshCurrentWeiBoList();
    });
    pushOnHost(composer);
}

// ----- The comment bar

void QVSchoolWeiBoViewController::openInputBar(const QVariantMap &post, const QVariantMap &comment)
{
    // An empty comment means the bar is for the post itself; otherwise it is a reply to that
    // comment. The tag, the placeholder and the draft all follow from this.
    if (!m_pViewController)
        return;
    const QSizeF screen = UtilityFunc::mainScreenSize();
    // Starts with its top edge at the bottom of the screen: at a height of 667, y is 667, so it is
    // out of sight at first.
    auto *bar = new QVInputBarView(QRectF(0, screen.height(), screen.width(), kInputBarHeight));
    bar->setTag(comment.isEmpty() ? kCommentBarTag : kReplyBarTag);
    bar->setPlaceholder(comment.isEmpty() ? QStringLiteral("评论")
                                          : QStringLiteral("回复%1").arg(VariantValue::textValue(
                                                comment.value(QStringLiteral("userName")))));
    bar->setDelegate(this);
    bar->setAutomaticHidden(true);
    bar->setBackgroundColor(QColor::fromRgbF(0.921f, 0.921f, 0.921f));
    // What is being answered is stored per bar, so a late callback from an earlier bar still finds
    // its own post after a newer one has opened.
    m_barActions.insert(bar, BarAction{post, comment});
    const QPointer<QVSchoolWeiBoViewController> self(this);
    // The address serves only as a key here, as the bar is already being destroyed. Without the
    // removal, a later bar at the same address could find an old entry.
    connect(bar, &QObject::destroyed, this, [self, bar] {
        if (self)
            self->m_barActions.remove(bar);
    });
    m_inputBarView = bar;
    m_pViewController->view()->addSubview(bar);
    bar->textBecomeFirstResponder();
    // The key comes from the same post and comment as when the draft was stored, so unsent text
    // returns to the target it was written for.
    const QString draft = m_feed->draft(QVWeiboFeed::draftKey(post, comment));
    if (!draft.isEmpty())
        bar->setDefaultText(draft);
}

void QVSchoolWeiBoViewController::dismissInputView()
{
    // Only gives up the keyboard focus; the bar is not deleted here, and its action stays until it
    // is destroyed.
    if (m_inputBarView)
        m_inputBarView->textResignFirstResponder();
}

void QVSchoolWeiBoViewController::inputBarViewDismiss(QVInputBarView *inputBarView,
                                                      const QString &withContent)
{
    const auto action = m_barActions.constFind(inputBarView);
    // Empty text does not overwrite a stored draft. This matters after a refused comment, whose
    // text was saved while the bar emptied itself.
    if (withContent.isEmpty() || action == m_barActions.constEnd())
        return;
    m_feed->storeDraft(QVWeiboFeed::draftKey(action->post, action->comment), withContent);
}

void QVSchoolWeiBoViewController::inputBarView(QVInputBarView *inputBarView, const QString &sendWithText)
{
    const auto action = m_barActions.constFind(inputBarView);
    if (action == m_barActions.constEnd())
        return;
    // The verdict has three ways out: nothing to send ends quietly, a refusal shows its alert and
    // saves the text, and the rest is sent.
    const QVCommentRule::Verdict verdict =
        QVCommentRule::verdict(sendWithText, schoolWeiBoText(kTooLongText));
    if (verdict.outcome == QVCommentRule::Outcome::Nothing)
        return;
    if (verdict.outcome == QVCommentRule::Outcome::Refused) {
        UIViewController_ZRPOP::popAlertWithTitle(this, verdict.alertTitle, verdict.alertText);
        // The bar empties itself; the text waits for the next opening.
        m_feed->storeDraft(QVWeiboFeed::draftKey(action->post, action->comment), sendWithText);
        return;
    }
    sendComment(*action, sendWithText);
}

void QVSchoolWeiBoViewController::sendComment(const BarAction &action, const QString &text)
{
    QVariantMap parameters{{QStringLiteral("weiboId"), action.post.value(QStringLiteral("id"))},
                           {QStringLiteral("description"), text}};
    // Only a reply names a recipient; a comment on the post itself goes without these two
    // parameters.
    if (!action.comment.isEmpty()) {
        parameters.insert(QStringLiteral("toUserId"), action.comment.value(QStringLiteral("userId")));
        parameters.insert(QStringLiteral("toUserName"), action.comment.value(QStringLiteral("userName")));
    }
    // Worked out before sending: the action belongs to the bar's entry and may be gone with the
    // bar when the answer comes, so the callback carries the key and the text instead.
    const QString key = QVWeiboFeed::draftKey(action.post, action.comment);
    const QPointer<QVSchoolWeiBoViewController> self(this);
    runWrite(QVWeiboFeed::commentPath(), QStringLiteral("POST"), parameters, QStringLiteral("发送..."),
             schoolWeiBoText(kCommentFailedText), [self, key, text](bool taken) {
                 if (!self)
                     return;
                 // Kept until the server took it: a refused or failed comment comes back at the next opening.
                 if (taken)
                     self->m_feed->removeDraft(key);
                 else
                     self->m_feed->storeDraft(key, text);
             });
}
