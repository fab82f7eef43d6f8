/*
 * Loads and shows the public content of one education bureau, with startLoadInitData as the hub:
 * the first load, both notifications, a choice in the chooser and the retry button all end there.
 * It starts separate requests for logo, carousel, module strip and latest list, and each answer
 * rebuilds only its own part of the screen. The current bureau is not passed along but asked of
 * QVUserTool where it is needed, so a new choice has to be stored before the reload. Taps on rows
 * and pictures meet in pushDetailViewWithDictionary, taps on modules in enterMenuViewWithData.
 */
#include "region/QVRegionEducationViewController.h"

#include <QCoreApplication>
#include <QUrl>

#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVMenuDataTool.h"
#include "core/QVNotificationNames.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/region/QVHomeMenuLayout.h"
#include "core/region/QVRegionHomeTool.h"
#include "core/region/QVRegionMenuRoute.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "region/QVHomeEduMenuView.h"
#include "region/QVHomeMenuView.h"
#include "region/QVHomePublicViewController.h"
#include "region/QVRegionNewsCell.h"
#include "region/QVSexondDefaultViewController.h"
#include "widgets/LoopScrollView/QVFocusImageFrame.h"
#include "widgets/QVAppNavigation.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UITableView_Pull.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

namespace {
const QString kStartLoadInitDataWhenLogin =
    QString::fromLatin1(QVNotificationNames::kStartLoadInitDataWhenLoginNotification);
const QString kStartLoadInitData = QString::fromLatin1(QVNotificationNames::kStartLoadInitDataNotification);

// Holds the one router shared by all instances of the controller. As a function-local static it is
// built on first use, so it does not depend on the order in which global objects are initialised.
std::function<void(QVRegionEducationViewController *, const QVariantMap &)> &regionMenuRouter()
{
    static std::function<void(QVRegionEducationViewController *, const QVariantMap &)> router;
    return router;
}
} // namespace

QVRegionEducationViewController::QVRegionEducationViewController(QObject *parent) : ZRMyViewController(parent)
{
}

QVRegionEducationViewController::~QVRegionEducationViewController()
{
    // The observers registered in viewDidLoad capture a plain this, so they must be gone before
    // the object is; a later notification would otherwise call into a destroyed controller.
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_newsImageHttpClient)
        m_newsImageHttpClient->cancelHTTPRequest();
}

// Takes effect for every controller at once, since the router is not a member. An empty function
// makes the test in enterMenuViewWithData false, which restores the built-in routing.
void QVRegionEducationViewController::setMenuRouter(
    std::function<void(QVRegionEducationViewController *, const QVariantMap &)> router)
{
    regionMenuRouter() = std::move(router);
}

// The open chooser is not kept in a member; the view tree is asked for its tag each time. The
// result is null when no view carries the tag or when the tagged view is of another class, so
// callers test it first.
QVHomeEduMenuView *QVRegionEducationViewController::chooser()
{
    return qobject_cast<QVHomeEduMenuView *>(view()->viewWithTag(kChooserTag));
}

// Each call cancels the request before it and replaces the client, so a slow answer for the former
// bureau does not compete with the new one. The returned pointer stays owned by the member and is
// valid only until the next call; use it at once and do not keep it.
HSHttpClient *QVRegionEducationViewController::newsImageHttpClient()
{
    if (m_newsImageHttpClient)
        m_newsImageHttpClient->cancelHTTPRequest();
    m_newsImageHttpClient = std::make_unique<HSHttpClient>();
    return m_newsImageHttpClient.get();
}

// Works like newsImageHttpClient but on a client of its own, so opening the chooser does not
// cancel a carousel request that is still running.
HSHttpClient *QVRegionEducationViewController::edcListHttpClient()
{
    if (m_edcListHttpClient)
        m_edcListHttpClient->cancelHTTPRequest();
    m_edcListHttpClient = std::make_unique<HSHttpClient>();
    return m_edcListHttpClient.get();
}

// Unlike the two clients above, the tool is created once and then reused for every menu request.
QVMenuDataTool *QVRegionEducationViewController::menuTool()
{
    if (!m_menuTool)
        m_menuTool = std::make_unique<QVMenuDataTool>();
    return m_menuTool.get();
}

// The order matters: the table must exist before the header is attached to it, and the header
// before startLoadInitData, because the carousel and strip layouts return without doing anything
// while there is no header.
void QVRegionEducationViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, kStartLoadInitDataWhenLogin,
                       [this](const platform::Notification &) { startLoadInitDataWhenLogin(); });
    center.addObserver(this, kStartLoadInitData,
                       [this](const platform::Notification &) { startLoadInitData(); });

    // The text title is emptied because naviBarTitleView places its own view with the logo or the
    // name in the middle of the bar.
    setNaviBarTitle(QString());
    naviBarTitleView();
    setNaviBarLeftBtn(CustomNaviBarView::createImgNaviBarBtnByImgNormal(
        QStringLiteral("region_map"), QStringLiteral("region_map"), this,
        [this] { naviBarTitleButtonPressed(); }));

    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(kRowHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 puts the table beneath the subviews that are already there, so it does not cover
    // them.
    view()->insertSubviewAtIndex(m_myTableView, 0);

    m_pageRows = QVRegionHomeTool::kFirstRows;
    const QPointer<QVRegionEducationViewController> self(this);
    m_myTableView->addInfiniteScroll([self] {
        if (self)
            self->requestFoodDataWhenPullUp();
    });
    layoutTableHeadView();
    startLoadInitData();
}

// Can be called any number of times: the title view is built once, and the strip and carousel
// replace their predecessors by tag. The requests run side by side, so their answers may arrive in
// any order.
void QVRegionEducationViewController::startLoadInitData()
{
    naviBarTitleView();
    requestTopScrollNewsInfo();
    requestEdcMenuInfo();
    requestRegionLatestNewsInfo();
    // A signed-in user has no use for a button on the right of the bar, so it is taken away.
    // Nothing here puts it back when the user is signed out.
    if (QVUserTool::currentUserType() != QVUserTool::kUserTypeSignedOut)
        setNaviBarRightBtn(nullptr);
}

// Decides by user type and, for a teacher, by the class list: an empty list gives 1, a list with
// one class gives 2. A parent gets 2 without a look at the classes, and any other type gets no
// tab.
std::optional<int> QVRegionEducationViewController::tabAfterSignIn()
{
    switch (QVUserTool::currentUserType()) {
    case QVUserTool::kUserTypeTeacher:
        return QVUserTool::currentAllClasses().isEmpty() ? 1 : 2;
    case QVUserTool::kUserTypeParent:
        return 2;
    default:
        return std::nullopt;
    }
}

void QVRegionEducationViewController::startLoadInitDataWhenLogin()
{
    // The test asks whether a tab was chosen, not whether its number is nonzero, so index 0 would
    // count as a choice too. Without an installed navigation the switch is skipped, but the reload
    // below still happens.
    if (const std::optional<int> tab = tabAfterSignIn()) {
        if (QVAppNavigation *navigation = QVAppNavigation::installed())
            navigation->setTabSelectAtIndex(*tab);
    }
    startLoadInitData();
}

void QVRegionEducationViewController::loginButtonPressed()
{
    if (QVAppNavigation *navigation = QVAppNavigation::installed())
        navigation->popLoginView();
}

// ----- Title and bureau chooser

void QVRegionEducationViewController::naviBarTitleView()
{
    if (!naviBar())
        return;
    const QUrl logo(
        QVRegionHomeTool::logoUrl(QVConfigrationTool::educationRoot(), QVUserTool::currentEducationId()));
    // Built on the first call only; later calls keep the views and just start another logo load.
    // The 160 wide box is centred with the width known at that moment, for example at x = 80 in a
    // view 320 wide.
    if (!m_titleEdcNameView) {
        const qreal width = view()->bounds().width();
        m_titleEdcNameView = new View(QRectF((width - 160) / 2, 20, 160, 44));
        m_titleEdcNameView->setBackgroundColor(Qt::transparent);
        auto *tap = new TapGestureRecognizer;
        tap->addTarget(this, [this](TapGestureRecognizer *) { naviBarTitleButtonPressed(); });
        platform::ui::addGestureRecognizer(m_titleEdcNameView, tap);
        m_logoView = new ImageView(QRectF(0, 0, 160, 44));
        m_logoView->setBackgroundColor(Qt::transparent);
        m_logoView->setClipsToBounds(true);
        m_logoView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
        m_logoView->setTag(kLogoTag);
        // The picture takes no touches itself, so that a tap on it goes to the recognizer of the
        // surrounding title view.
        m_logoView->setUserInteractionEnabled(false);
        m_titleEdcNameView->addSubview(m_logoView);
        naviBar()->addSubview(m_titleEdcNameView);
    }
    // The load may finish after the controller is gone, so the callback holds a QPointer and
    // checks it instead of relying on this.
    const QPointer<QVRegionEducationViewController> self(this);
    m_logoLoad.start(logo, [self](const QImage &image) {
        if (!self || !self->m_titleEdcNameView)
            return;
        // Any name label from an earlier answer goes first; otherwise a bureau with a logo would
        // show the old name over it, and repeated failures would stack labels.
        if (QWidget *label = self->m_titleEdcNameView->viewWithTag(kNameLabelTag))
            static_cast<View *>(label)->removeFromSuperview();
        // Set even when the image is null, which clears the former bureau's logo before the name
        // takes its place.
        self->m_logoView->setImage(image);
        if (image.isNull())
            self->addDefaultTitleNameLabel();
    });
}

// Expects m_titleEdcNameView to exist, which the logo callback checks before it calls. A long name
// shrinks to at most 0.7 of the font size, that is from 19 down to 13.3. The tag is what lets the
// next logo answer find and remove the label.
void QVRegionEducationViewController::addDefaultTitleNameLabel()
{
    auto *label = new Label(QRectF(0, 0, 160, 44));
    label->setFont(Label::systemFont(19));
    label->setTextAlignment(Qt::AlignCenter);
    label->setTextColor(QVLook::tintColor());
    label->setBackgroundColor(Qt::transparent);
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.7);
    label->setText(QVUserTool::currentEducationName());
    label->setTag(kNameLabelTag);
    label->setUserInteractionEnabled(false);
    m_titleEdcNameView->addSubview(label);
}

void QVRegionEducationViewController::naviBarTitleButtonPressed()
{
    // A second tap while the chooser is open does nothing. One that is already closing may still
    // be found by its tag, so it does not stop a new one from opening.
    if (QVHomeEduMenuView *open = chooser(); open && !open->isClosing())
        return;
    const QRectF bounds = view()->bounds();
    auto *menu = new QVHomeEduMenuView(QRectF(0, 0, bounds.width(), bounds.height()));
    menu->setTag(kChooserTag);
    const QPointer<QVRegionEducationViewController> self(this);
    menu->setDidSelectWithData([self](const QVariantMap &bureau) {
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        // The choice is stored before the reload, which asks for the current bureau again. Storing
        // does not depend on the controller, so the choice is kept even if the controller is
        // already gone.
        defaults.setObject(bureau, QString::fromLatin1(QVDefaultsKeys::kCurrentEdcInfoKey));
        defaults.synchronize();
        if (self)
            self->startLoadInitData();
    });
    // Must come before requestEdcListData, which gives up at once when chooser() finds no view in
    // the tree.
    menu->showInView(view());
    requestEdcListData();
}

// Fills the chooser twice where it can: at once from the cache, then from the server. An answer
// that is not a list is dropped and a failure is passed over silently, so the cached bureaus stay
// on show.
void QVRegionEducationViewController::requestEdcListData()
{
    if (!chooser())
        return;
    const QVariant cached = cacheWithLocalCacheFileName(QString::fromLatin1(kBureauListCacheName));
    if (cached.typeId() == QMetaType::QVariantList)
        chooser()->refreshViewWithData(cached.toList());
    const QPointer<QVRegionEducationViewController> self(this);
    edcListHttpClient()->httpEdcResqustSessionWithUrlString(
        QStringLiteral("rest/education/v2/available"), QStringLiteral("GET"), {},
        [self](const QVariant &answer) {
            if (!self || answer.typeId() != QMetaType::QVariantList)
                return;
            // The chooser is looked up again because the user may have closed it while the request
            // ran. The answer is cached in either case and serves the next opening.
            if (QVHomeEduMenuView *menu = self->chooser())
                menu->refreshViewWithData(answer.toList());
            self->creatCache(answer, QString::fromLatin1(kBureauListCacheName));
        },
        [](const platform::HttpError &) {});
}

// ----- Header: carousel and module strip

void QVRegionEducationViewController::layoutTableHeadView()
{
    const qreal width = view()->bounds().width();
    // The carousel takes 0.5625 of the width, so a width of 320 gives 180, and the strip starts
    // right below at y = 180. The extra 10 at the end of the header is a gap before the first row.
    const qreal carouselHeight = width * kCarouselRatio;
    const qreal menuHeight = QVHomeMenuLayout::stripHeight(width);
    auto *header = new View(QRectF(0, 0, width, carouselHeight + menuHeight + 10));
    header->setBackgroundColor(QColor(251, 248, 243));
    // Set before the strip is laid out, since layoutTopMenuViewWithData returns early without a
    // header. The empty strip holds the place until the menu arrives, so the header's height need
    // not change afterwards.
    m_tableHeadView = header;
    layoutTopMenuViewWithData(QVariantList());
    header->addSubview(
        QVUserToolView::createLine216WithFrame(QRectF(0, carouselHeight + menuHeight, width, 0.5)));
    m_myTableView->setTableHeaderView(header);
}

void QVRegionEducationViewController::requestTopScrollNewsInfo()
{
    const QVariantMap parameters{{QStringLiteral("educationId"), QVUserTool::currentEducationId()},
                                 {QStringLiteral("module"), 1},
                                 {QStringLiteral("keyword"), QString()}};
    const QPointer<QVRegionEducationViewController> self(this);
    newsImageHttpClient()->httpEdcResqustSessionWithUrlString(
        QStringLiteral("rest/activity/select"), QStringLiteral("GET"), parameters,
        [self](const QVariant &answer) {
            if (!self)
                return;
            // Counted before the content is judged, so an unusable answer counts as well, while a
            // failed request does not.
            ++self->m_focusAnswers;
            // An answer that is not a dictionary leaves the carousel as it is.
            const std::optional<QVariantList> records = QVUserTool::dealTopScrollNewsWithData(answer);
            if (!records)
                return;
            // An empty record list is a valid result: it is stored, and the layout then removes
            // the former pictures without adding new ones.
            self->m_topNewsImagesInfo = *records;
            self->layoutTopNewsScrollImagesView();
        },
        [self](const platform::HttpError &) {
            if (self)
                self->showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
        });
}

// Replaces the carousel as a whole instead of updating it. The old one is found by its tag, and
// the cast relies on that tag being given to nothing but a View.
void QVRegionEducationViewController::layoutTopNewsScrollImagesView()
{
    if (!m_tableHeadView)
        return;
    if (QWidget *old = m_tableHeadView->viewWithTag(kCarouselTag))
        static_cast<View *>(old)->removeFromSuperview();
    if (m_topNewsImagesInfo.isEmpty())
        return;
    const QVariantList items = QVRegionHomeTool::carouselItems(
        m_topNewsImagesInfo, QVConfigrationTool::educationRoot(), QVUserTool::currentEducationId());
    const qreal width = view()->bounds().width();
    auto *carousel = new QVFocusImageFrame(QRectF(0, 0, width, width * kCarouselRatio), this, items, true);
    carousel->setBackgroundColor(Qt::white);
    carousel->setTag(kCarouselTag);
    carousel->scrollToIndex(0);
    m_tableHeadView->addSubview(carousel);
    // The carousel is added after the strip and the line, so it is sent to the back to keep them
    // in front of it.
    m_tableHeadView->sendSubviewToBack(carousel);
}

void QVRegionEducationViewController::requestEdcMenuInfo()
{
    const QVariantMap parameters{{QStringLiteral("educationId"), QVUserTool::currentEducationId()},
                                 {QStringLiteral("version"), QCoreApplication::applicationVersion()}};
    const QPointer<QVRegionEducationViewController> self(this);
    menuTool()->getEdcMenuDataWithParameter(parameters, [self](const QVariantList &menu) {
        if (self)
            self->layoutTopMenuViewWithData(menu);
    });
}

// Replaces the strip found by its tag, in the place layoutTableHeadView reserved for it. The same
// height formula is used in both, and a change to one must be made in the other or the strip will
// no longer fit the header.
void QVRegionEducationViewController::layoutTopMenuViewWithData(const QVariantList &menus)
{
    if (!m_tableHeadView)
        return;
    if (QWidget *old = m_tableHeadView->viewWithTag(kMenuTag))
        static_cast<View *>(old)->removeFromSuperview();
    m_menus = menus;
    const qreal width = view()->bounds().width();
    auto *strip = new QVHomeMenuView(
        QRectF(0, width * kCarouselRatio, width, QVHomeMenuLayout::stripHeight(width)), menus);
    strip->setTag(kMenuTag);
    strip->setMenuDelegate(this);
    m_tableHeadView->addSubview(strip);
}

void QVRegionEducationViewController::homeMenuViewDidClickedWithData(QVHomeMenuView *,
                                                                     const QVariantMap &data)
{
    enterMenuViewWithData(data);
}

void QVRegionEducationViewController::enterMenuViewWithData(const QVariantMap &data)
{
    // Recorded before the routing is decided, so the entry can be read back whichever way the tap
    // goes.
    m_lastEnteredMenu = data;
    // A set router takes the tap over completely: neither the analytics event nor any of the
    // built-in pages follows.
    if (regionMenuRouter()) {
        regionMenuRouter()(this, data);
        return;
    }
    platform::Analytics::instance().event(QVRegionMenuRoute::eventName(data));
    if (QVRegionMenuRoute::opensContainer(data)) {
        auto *container = new QVHomePublicViewController();
        container->setTitle(data.value(QStringLiteral("title")).toString());
        container->setDic(data);
        tabPushViewController(container);
        return;
    }
    enterJumpToViewControllWithdata(data);
}

void QVRegionEducationViewController::enterJumpToViewControllWithdata(const QVariantMap &data)
{
    const std::optional<QVRegionMenuRoute::Page> page =
        QVRegionMenuRoute::routeFor(data, QVUserTool::currentEducationRegionId(),
                                    QVConfigrationTool::value(QVConfigrationTool::kRegionPortalAddress));
    if (page) {
        tabPushViewController(QVHomePublicViewController::makePage(*page));
        return;
    }
    // No page for this kind of module: the tap is answered as the school and class tabs answer theirs,
    // so the user does not wait for a page.
    UIViewController_ZRPOP::popTipWithText(this, QString::fromUtf8(QVSexondDefaultViewController::kMessage));
}

// ----- Latest list

void QVRegionEducationViewController::requestRegionLatestNewsInfo()
{
    const QString bureau = QVUserTool::currentEducationId();
    const QString cacheName = QVRegionHomeTool::latestListCacheName(bureau);
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    if (cached.typeId() == QMetaType::QVariantList) {
        m_newsDataInfo = cached.toList();
        m_myTableView->reloadData();
    } else if (bureau != m_listEducationId) {
        // Another bureau's rows never stand for this one's.
        m_newsDataInfo.clear();
        m_myTableView->reloadData();
    }
    // Updated only after the comparison above, which needs the bureau of the previous call.
    m_listEducationId = bureau;
    const QVariantMap parameters{{QStringLiteral("educationId"), QVUserTool::currentEducationId()},
                                 {QStringLiteral("rows"), m_pageRows}};
    httpClientInit()->httpEdcResqustSessionWithUrlString(
        QStringLiteral("rest/index"), QStringLiteral("GET"), parameters,
        [this, cacheName](const QVariant &answer) {
            // Comes before the type check, so the loading animation ends for an unusable answer
            // too.
            UITableView_Pull::stopRefreshAnimating(m_myTableView);
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            // A usable list takes away the cover left by an earlier failure. deleteLater leaves
            // the deletion to the event loop, and the QPointer turns null once it has happened.
            if (m_loadErrorView)
                m_loadErrorView->deleteLater();
            m_newsDataInfo = answer.toList();
            if (!QVRegionHomeTool::keepsLoaderAfter(m_newsDataInfo.size()))
                UITableView_Pull::setFooterScrollEnbled(m_myTableView, false);
            m_myTableView->reloadData();
            creatCache(answer, cacheName);
        },
        [this](const platform::HttpError &) {
            UITableView_Pull::stopRefreshAnimating(m_myTableView);
            showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
            // The message appears on every failure, but the cover only when there are no rows, so
            // cached news stays readable.
            if (m_newsDataInfo.isEmpty())
                showLoadErrorView();
        });
}

void QVRegionEducationViewController::showLoadErrorView()
{
    // With nothing loaded and nothing kept the tab would stay blank: it says why and offers to try again.
    if (m_loadErrorView)
        return;
    m_loadErrorView = WebLoadErrorView::cover(m_myTableView, [this] { startLoadInitData(); });
}

// Asks for a longer list from the start, not for the next page: with 20 rows on show the request
// is for 40, and the answer holds the first 20 again.
void QVRegionEducationViewController::requestFoodDataWhenPullUp()
{
    m_pageRows = QVRegionHomeTool::rowsForPullUp(m_newsDataInfo.size());
    requestRegionLatestNewsInfo();
}

int QVRegionEducationViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_newsDataInfo.size());
}

TableViewCell *QVRegionEducationViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                               const IndexPath &indexPath)
{
    auto *cell = static_cast<QVRegionNewsCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVRegionNewsCell")));
    // The fixed parts are set up only for a new cell; doing it for a reused one would add another
    // line each time. The line starts at 59.5 and is 0.5 high, so it ends exactly at the row
    // height of 60.
    if (!cell) {
        cell = new QVRegionNewsCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        cell->contentView()->addSubview(
            QVUserToolView::createLineWithFrame(QRectF(10, 59.5, view()->bounds().width(), 0.5)));
    }
    // value() gives an empty variant for an index outside the list, so such a row gets an empty
    // record instead of a failed access.
    cell->setViewWithInfo(m_newsDataInfo.value(indexPath.row()).toMap());
    return cell;
}

void QVRegionEducationViewController::tableViewDidSelectRowAtIndexPath(TableView *,
                                                                       const IndexPath &indexPath)
{
    pushDetailViewWithDictionary(m_newsDataInfo.value(indexPath.row()).toMap());
}

void QVRegionEducationViewController::focusImageFrameDidSelectItem(QVFocusImageFrame *,
                                                                   const QVFocusImageItem &item)
{
    // The item's tag serves as the index into the records the carousel was built from. With three
    // records only tags 0 to 2 open something; others are ignored.
    if (item.tag() >= 0 && item.tag() < m_topNewsImagesInfo.size())
        pushDetailViewWithDictionary(m_topNewsImagesInfo.at(item.tag()).toMap());
}

void QVRegionEducationViewController::pushPage(const QString &className, const QVariantMap &properties)
{
    // The registry may return no page for a class name, and then nothing is pushed.
    if (ZRMyViewController *page = QVScreenRegistry::createByClassName(className, properties))
        tabPushViewController(page);
}

// Notices and news share one web page class and differ only in newsType, 1 for a notice and 0 for
// news. An advice page is given just the record's moduleId, an activity page the whole record.
void QVRegionEducationViewController::pushDetailViewWithDictionary(const QVariantMap &record)
{
    switch (QVRegionHomeTool::pageFor(record)) {
    case QVRegionHomeTool::Page::NoticeWebPage:
        pushPage(QStringLiteral("QVNociceNewsWebViewController"),
                 {{QStringLiteral("newsType"), 1},
                  {QStringLiteral("dataInfo"), QVRegionHomeTool::webPageInfo(record)}});
        break;
    case QVRegionHomeTool::Page::NewsWebPage:
        pushPage(QStringLiteral("QVNociceNewsWebViewController"),
                 {{QStringLiteral("newsType"), 0},
                  {QStringLiteral("dataInfo"), QVRegionHomeTool::webPageInfo(record)}});
        break;
    case QVRegionHomeTool::Page::AdviceDetail:
        pushPage(QStringLiteral("QVAdviceDetailViewController"),
                 {{QStringLiteral("adviceId"), record.value(QStringLiteral("moduleId"))}});
        break;
    case QVRegionHomeTool::Page::ActivityDetail:
        pushPage(QStringLiteral("QVActivityDetailViewController"),
                 {{QStringLiteral("activityInfo"), record}});
        break;
    case QVRegionHomeTool::Page::None:
        break;
    }
}
