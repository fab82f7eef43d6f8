#include "class/QVMyClassViewController.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include "class/QVClassMenuView.h"
#include "class/QVClassNoticeCell.h"
#include "class/QVClassTopMenuView.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVMenuDataTool.h"
#include "core/QVPushReload.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/class/QVClassMenuLayout.h"
#include "core/class/QVClassTabTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/LoopScrollView/QVFocusImageFrame.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIButton_QVRightImage.h"
#include "widgets/UITableView_Pull.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

namespace {
platform::UserDefaults &classDefaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

bool isTeacher()
{
    return QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher;
}

constexpr qreal kClassTitleWidth = 200;
constexpr qreal kAddButtonSize = 50;
} // namespace

QVMyClassViewController::QVMyClassViewController(QObject *parent) : ZRMyViewController(parent) {}

QVMyClassViewController::~QVMyClassViewController() = default;

void QVMyClassViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QString());
    setNaviBarLeftBtn(nullptr);
    view()->setBackgroundColor(QColor(245, 245, 245));
    buildViews();
    // A tab selection shows the view again: that is an appearance of the tab, as a return from a
    // pushed page is.
    view()->installEventFilter(this);
    // A notice or broadcast pushed while the tab is open shows without a pull.
    QVPushReload::observe(this, QVClassTabTool::noticesModules(), [this] { requestWhenPullBottom(); });
    setPriMessageTip();
    initViewDidLoad();
}

void QVMyClassViewController::buildViews()
{
    const QRectF bounds = view()->bounds();
    const qreal width = bounds.width();
    const qreal itemHeight = width * QVClassMenuLayout::kHeightRatio;
    const qreal tableHeight = bounds.height() - QVLook::kNavigationBarHeight - itemHeight;
    m_myTableView =
        new TableView(QRectF(0, QVLook::kNavigationBarHeight, width, tableHeight), TableView::Style::Plain);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setRowHeight(QVClassNoticeCell::kRowHeight);
    // Clear, so that the empty-list line behind it shows.
    m_myTableView->setBackgroundColor(Qt::transparent);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, width, 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // The view may take the window's size after it was built.
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    view()->insertSubviewAtIndex(m_myTableView, 0);

    m_bottomMenuView =
        new ScrollView(QRectF(0, QVLook::kNavigationBarHeight + tableHeight, width, itemHeight));
    m_bottomMenuView->setBackgroundColor(Qt::white);
    m_bottomMenuView->setShowsHorizontalScrollIndicator(false);
    m_bottomMenuView->setShowsVerticalScrollIndicator(false);
    m_bottomMenuView->setPagingEnabled(true);
    m_bottomMenuView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    view()->addSubview(m_bottomMenuView);

    m_addBroadcastButton = new Button(QRectF(width - kAddButtonSize - 12,
                                             QVLook::kNavigationBarHeight + tableHeight - kAddButtonSize - 12,
                                             kAddButtonSize, kAddButtonSize));
    // The same round tinted button as the school tab's, not the dashed tile that adds a picture.
    m_addBroadcastButton->setBackgroundColor(QVLook::tintColor());
    m_addBroadcastButton->setCornerRadius(kAddButtonSize / 2);
    m_addBroadcastButton->setClipsToBounds(true);
    m_addBroadcastButton->setImage(Image::named(QStringLiteral("schoolNotice_add")));
    m_addBroadcastButton->setHidden(true);
    m_addBroadcastButton->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleTopMargin);
    m_addBroadcastButton->addTarget(
        this, [this] { addClassBroadcastButtonPressed(); }, Control::TouchUpInside);
    view()->addSubview(m_addBroadcastButton);

    m_navTitleButton = new Button(QRectF(0, 0, kClassTitleWidth, 44));
    m_navTitleButton->setBackgroundColor(Qt::transparent);
    m_navTitleButton->titleLabel()->setFont(QVLook::navigationTitleFont());
    m_navTitleButton->setTitleColor(QVLook::tintColor());
    m_navTitleButton->setImage(Image::named(QStringLiteral("school_arrow_down")));
    m_navTitleButton->setAdjustsImageWhenHighlighted(false);
    m_navTitleButton->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    m_navTitleButton->addTarget(
        this, [this] { currentContactNameViewPressed(); }, Control::TouchUpInside);
}

void QVMyClassViewController::initViewDidLoad()
{
    if (!m_myTableView)
        return;
    m_noticeData.clear();
    m_redStateDic.clear();
    m_pageNum = 0;
    m_myTableView->reloadData();
    layoutBottomMenuViewWithAnimation(false);
    layoutContactView();
    layCurrentNameViewWithAnimation(false);
    requestClassBroadcastViewInfo();
    requestTopScrollNewsInfo();
    requestClassMenuInfo();
    const QPointer<QVMyClassViewController> self(this);
    if (!m_myTableView->pullToRefreshControl())
        m_myTableView->addPullToRefresh([self] {
            if (self)
                self->requestWhenPullBottom();
        });
    if (!m_myTableView->infiniteScrollControl())
        m_myTableView->addInfiniteScroll([self] {
            if (self)
                self->requestWhenPullUp();
        });
}

void QVMyClassViewController::viewWillAppear(bool animated)
{
    ZRMyViewController::viewWillAppear(animated);
    requestNoReadStateInfo();
    requestGrowTreeCount();
}

void QVMyClassViewController::viewWillDisappear(bool animated)
{
    ZRMyViewController::viewWillDisappear(animated);
    if (QVClassTopMenuView *open = switcher())
        open->removeFromSuperview();
}

bool QVMyClassViewController::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view() && event->type() == QEvent::Show) {
        requestNoReadStateInfo();
        requestGrowTreeCount();
    }
    // The bar's title and button are placed by the width; the window may give the view another one.
    if (watched == view() && event->type() == QEvent::Resize) {
        layoutContactView();
        setPriMessageTip();
    }
    return ZRMyViewController::eventFilter(watched, event);
}

QVClassTopMenuView *QVMyClassViewController::switcher() const
{
    View *root = viewIfLoaded();
    return root ? qobject_cast<QVClassTopMenuView *>(root->viewWithTag(kSwitcherTag)) : nullptr;
}

QVClassMenuView *QVMyClassViewController::menuItemWithTag(int tag) const
{
    if (!m_bottomMenuView)
        return nullptr;
    return qobject_cast<QVClassMenuView *>(
        m_bottomMenuView->viewWithTag(tag + QVClassMenuLayout::kViewTagOffset));
}

// ----- Notices

void QVMyClassViewController::requestClassBroadcastViewInfo()
{
    requestNoticesPage(m_pageNum);
}

void QVMyClassViewController::requestWhenPullBottom()
{
    m_pageNum = 0;
    requestNoticesPage(0);
}

void QVMyClassViewController::requestWhenPullUp()
{
    requestNoticesPage(m_pageNum + 1);
}

void QVMyClassViewController::requestNoticesPage(int page)
{
    m_addBroadcastButton->setHidden(!isTeacher());
    const QString cacheName = QVClassTabTool::noticesCacheName();
    QVListRequest::Request request{QVClassTabTool::noticesPath(), QVClassTabTool::noticesParameters(page),
                                   cacheName, QVListRequest::Kind::List, false};
    QVListRequest::load(
        this, request,
        [this, page, cacheName](const QVariant &data, bool cached) {
            if (cached) {
                m_noticeData = data.toList();
                m_myTableView->reloadData();
                return;
            }
            const QVariantList list = data.toList();
            // The page counts only once it has arrived.
            m_pageNum = page;
            if (page == 0)
                m_noticeData.clear();
            m_noticeData += list;
            m_myTableView->reloadData();
            creatCache(m_noticeData, cacheName);
            UIViewController_ZRPOP::noneDataTipShow(this, m_noticeData.isEmpty(),
                                                    QString::fromUtf8(kNoNoticesText));
            UITableView_Pull::setFooterScrollEnbled(m_myTableView,
                                                    list.size() == QVClassTabTool::kNoticeRows);
        },
        [this](bool) { UITableView_Pull::stopRefreshAnimating(m_myTableView); },
        [this](const QString &reason) {
            // The class is closed to this user (a child's link waiting for a teacher, say): what was
            // shown of it goes, and the page says why instead of staying blank.
            m_noticeData.clear();
            m_myTableView->reloadData();
            deleteCacheWithLocalCacheFileName(QVClassTabTool::noticesCacheName());
            UITableView_Pull::setFooterScrollEnbled(m_myTableView, false);
            UIViewController_ZRPOP::noneDataTipShow(this, true, reason);
        });
}

int QVMyClassViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_noticeData.size());
}

TableViewCell *QVMyClassViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                       const IndexPath &indexPath)
{
    auto *cell = static_cast<QVClassNoticeCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVClassNoticeCell")));
    if (!cell)
        cell = new QVClassNoticeCell();
    cell->setViewWithInfo(m_noticeData.value(indexPath.row()).toMap(), indexPath.row());
    return cell;
}

void QVMyClassViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    const QVariantMap record = m_noticeData.value(indexPath.row()).toMap();
    if (record.isEmpty())
        return;
    ZRMyViewController *detail = nullptr;
    if (VariantValue::textValue(record.value(QStringLiteral("type"))) == QLatin1String("broadcast"))
        detail = QVScreenRegistry::createByClassName(QStringLiteral("QVClassBroadcastDetailView"),
                                                     {{QStringLiteral("broadcastId"), record.value("id")}});
    else
        detail = QVScreenRegistry::createByClassName(
            QStringLiteral("QVSchoolNoticeDetailViewController"),
            {{QStringLiteral("dataId"), VariantValue::integerValue(record.value(QStringLiteral("id")))}});
    if (!detail)
        return;
    const QPointer<QVMyClassViewController> self(this);
    detail->setNeedRefresh([self] {
        if (self)
            self->requestClassBroadcastViewInfo();
    });
    tabPushViewController(detail);
}

// ----- Unread counts

void QVMyClassViewController::requestNoReadStateInfo()
{
    m_tipHttpClient = std::make_unique<HSHttpClient>();
    m_tipHttpClient->httpResqustSessionWithUrlString(
        QVClassTabTool::tipPath(), QStringLiteral("GET"), QVClassTabTool::tipParameters(),
        [this](const QVariant &answer) {
            if (answer.typeId() != QMetaType::QVariantMap)
                return;
            const QVariantMap counts = answer.toMap();
            m_redStateDic.insert(2, VariantValue::integerValue(counts.value(QStringLiteral("homework"))));
            m_redStateDic.insert(8, VariantValue::integerValue(counts.value(QStringLiteral("message"))));
            m_redStateDic.insert(0, VariantValue::integerValue(counts.value(QStringLiteral("weibo"))));
            refreshReadState();
        },
        // The counts fail silently.
        [](const platform::HttpError &) {});
}

void QVMyClassViewController::requestGrowTreeCount()
{
    if (QVUserTool::currentUserType() != QVUserTool::kUserTypeParent)
        return;
    m_growHttpClient = std::make_unique<HSHttpClient>();
    m_growHttpClient->httpResqustSessionWithUrlString(
        QVClassTabTool::growTipPath(), QStringLiteral("GET"), QVClassTabTool::growTipParameters(),
        [this](const QVariant &answer) {
            m_redStateDic.insert(4, VariantValue::integerValue(answer));
            refreshReadState();
        },
        [this](const platform::HttpError &) {
            showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
        });
}

void QVMyClassViewController::refreshReadState()
{
    for (int tag : {2, 0, 4})
        setNoReadState(m_redStateDic.value(tag), tag);
}

void QVMyClassViewController::setNoReadState(qint64 value, int tag)
{
    if (QVClassMenuView *item = menuItemWithTag(tag))
        item->showNewMessageSign(value > 0);
}

// ----- Menu

void QVMyClassViewController::requestClassMenuInfo()
{
    if (!m_menuTool)
        m_menuTool = std::make_unique<QVMenuDataTool>();
    const QVariantMap parameters{{QStringLiteral("type"), QStringLiteral("classes")},
                                 {QStringLiteral("version"), QCoreApplication::applicationVersion()}};
    const QPointer<QVMyClassViewController> self(this);
    m_menuTool->getMenuDataWithParameter(parameters, [self](const QVariantList &menu) {
        if (!self)
            return;
        self->m_menuArray = menu;
        self->layoutBottomMenuViewWithAnimation(true);
    });
}

void QVMyClassViewController::layoutBottomMenuViewWithAnimation(bool)
{
    for (QWidget *old : std::as_const(m_menuRowViews))
        if (auto *oldView = qobject_cast<View *>(old))
            oldView->removeFromSuperview();
    m_menuRowViews.clear();

    const QRectF bounds = view()->bounds();
    const qreal width = bounds.width();
    const QVClassMenuLayout layout(width, m_menuArray, isTeacher());
    const qreal tableHeight = bounds.height() - QVLook::kNavigationBarHeight - layout.itemHeight();
    const QRectF table = m_myTableView->frame();
    m_myTableView->setFrame(QRectF(table.x(), table.y(), table.width(), tableHeight));
    m_bottomMenuView->setFrame(QRectF(0, table.y() + tableHeight, width, layout.itemHeight()));
    const QRectF add = m_addBroadcastButton->frame();
    m_addBroadcastButton->setFrame(
        QRectF(add.x(), table.y() + tableHeight - add.height() - 12, add.width(), add.height()));

    const QVariantList &placed = layout.placedItems();
    for (int n = 0; n < placed.size(); ++n) {
        auto *item = new QVClassMenuView(layout.itemFrame(n), placed.at(n).toMap());
        item->setTag(item->menuTag() + QVClassMenuLayout::kViewTagOffset);
        item->setDelegate(this);
        item->showNewMessageSign(m_redStateDic.value(item->menuTag()) != 0);
        m_bottomMenuView->addSubview(item);
        m_menuRowViews << item;
    }
    m_bottomMenuView->setContentSize(QSizeF(layout.contentWidth(), layout.itemHeight()));
    View *line = QVUserToolView::createLineWithFrame(QRectF(0, 0, layout.contentWidth(), 0.5),
                                                     QColor::fromRgbF(0.902f, 0.902f, 0.902f));
    m_bottomMenuView->addSubview(line);
    m_menuRowViews << line;
}

void QVMyClassViewController::classMenuViewClickedAtIndex(QVClassMenuView *, int index)
{
    platform::Analytics::instance().event(QStringLiteral("class_%1").arg(index));
    QString name;
    for (const QVariant &entry : std::as_const(m_menuArray)) {
        const QVariantMap map = entry.toMap();
        if (map.contains(QStringLiteral("tag")) && VariantValue::integerValue(map.value("tag")) == index) {
            name = VariantValue::textValue(map.value(QStringLiteral("name")));
            break;
        }
    }
    setNoReadState(0, index);
    m_redStateDic.insert(index, 0);
    QString className;
    QVariantMap properties;
    switch (index) {
    case 0:
        className = QStringLiteral("QVClassWeiboViewController");
        break;
    case 1:
        className = QStringLiteral("QVMyClassCourseViewController");
        break;
    case 2:
        className = QStringLiteral("QVHomeworkViewController");
        properties.insert(QStringLiteral("aType"), 0);
        break;
    case 3:
        className = QStringLiteral("QVClassStarViewController");
        break;
    case 4:
        className = isTeacher() ? QStringLiteral("QVClassGrowListViewController")
                                : QStringLiteral("QVGrowTreeViewController");
        break;
    default:
        // No page for this item: the tap is answered, so the user does not wait for a page.
        UIViewController_ZRPOP::popTipWithText(this, QString::fromUtf8(kNotOpenText));
        return;
    }
    pushPage(QVScreenRegistry::createByClassName(className, properties), name);
}

void QVMyClassViewController::pushPage(ZRMyViewController *page, const QString &title)
{
    if (!page)
        return;
    page->setTitle(title);
    tabPushViewController(page);
}

// ----- Banner

void QVMyClassViewController::requestTopScrollNewsInfo()
{
    m_topNewsHttpClient = std::make_unique<HSHttpClient>();
    m_topNewsHttpClient->httpEdcResqustSessionWithUrlString(
        QVClassTabTool::bannerPath(), QStringLiteral("GET"), QVClassTabTool::bannerParameters(),
        [this](const QVariant &answer) {
            m_topScrollNewsInfo = QVUserTool::dealTopScrollNewsWithData(answer).value_or(QVariantList());
            layoutTopScrollNewsView();
        },
        [this](const platform::HttpError &) {
            showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
        });
}

void QVMyClassViewController::layoutTopScrollNewsView()
{
    const QVariantList items = QVClassTabTool::bannerItems(m_topScrollNewsInfo);
    if (items.isEmpty()) {
        m_myTableView->setTableHeaderView(nullptr);
        return;
    }
    const qreal width = view()->bounds().width();
    auto *carousel = new QVFocusImageFrame(QRectF(0, 0, width, width / 3.75), this, items, true);
    m_myTableView->setTableHeaderView(carousel);
}

void QVMyClassViewController::focusImageFrameDidSelectItem(QVFocusImageFrame *, const QVFocusImageItem &item)
{
    const QVariantMap record = m_topScrollNewsInfo.value(item.tag()).toMap();
    if (VariantValue::integerValue(record.value(QStringLiteral("dataType"))) != 1)
        return;
    pushPage(QVScreenRegistry::createByClassName(QStringLiteral("QVActivityDetailViewController"),
                                                 {{QStringLiteral("activityInfo"), record}}),
             QString());
}

// ----- Title and switch

void QVMyClassViewController::layoutContactView()
{
    if (!naviBar())
        return;
    const qreal width = view()->bounds().width();
    // Moved, never taken out: a view taken out of its superview is deleted.
    if (m_navTitleButton->superview() != naviBar())
        naviBar()->addSubview(m_navTitleButton);
    m_navTitleButton->setFrame(
        QRectF((width - kClassTitleWidth) / 2, 20, kClassTitleWidth, m_navTitleButton->height()));
}

void QVMyClassViewController::layCurrentNameViewWithAnimation(bool)
{
    const QString name = isTeacher() ? VariantValue::textValue(QVUserTool::currentClassName())
                                     : VariantValue::textValue(QVUserTool::currentStudentName());
    m_navTitleButton->setTitle(name);
    UIButton_QVRightImage::setImageToRightWithSpace(m_navTitleButton, 5.0);
}

void QVMyClassViewController::currentContactNameViewPressed()
{
    if (QVClassTopMenuView *open = switcher())
        open->removeFromSuperview();
    auto *menu = new QVClassTopMenuView(QRectF(QPointF(0, 0), view()->bounds().size()));
    menu->setTag(kSwitcherTag);
    const QPointer<QVMyClassViewController> self(this);
    menu->setDidSelectWithInfo([self](const QVariantMap &, int index) {
        if (self)
            self->switchToClassIndex(index);
    });
    view()->addSubview(menu);
    menu->show();
}

void QVMyClassViewController::switchToClassIndex(int index)
{
    classDefaults().setInteger(index, QString::fromLatin1(QVDefaultsKeys::kCurrentClassIndexKey));
    classDefaults().synchronize();
    QVUserTool::settingUserTagsWithData(
        classDefaults().dictionaryForKey(QString::fromLatin1(QVDefaultsKeys::kUserAllDataKey)),
        QVUserTool::currentUserType());
    layCurrentNameViewWithAnimation(true);
    m_pageNum = 0;
    requestClassBroadcastViewInfo();
    requestTopScrollNewsInfo();
}

// ----- Publish and messages

void QVMyClassViewController::addClassBroadcastButtonPressed()
{
    if (QVUserTool::currentTeacherType() != QVUserTool::kTeacherTypeSchoolAdministrator) {
        addNoticeViewWithIndex(1);
        return;
    }
    const QPointer<QVMyClassViewController> self(this);
    ZRActionSheet::showWithTitles({QStringLiteral("学校公告"), QStringLiteral("班级通知")},
                                  [self](int index) {
                                      if (self)
                                          self->addNoticeViewWithIndex(index);
                                  });
}

void QVMyClassViewController::addNoticeViewWithIndex(int type)
{
    ZRMyViewController *composer = QVScreenRegistry::createByClassName(
        QStringLiteral("QVAddNoticeViewController"), {{QStringLiteral("addType"), type}});
    if (!composer)
        return;
    // The composer calls it after a successful post.
    const QPointer<QVMyClassViewController> self(this);
    composer->setNeedRefresh([self] {
        if (self)
            self->requestClassBroadcastViewInfo();
    });
    tabPushViewController(composer);
}

void QVMyClassViewController::setPriMessageTip()
{
    if (!naviBar())
        return;
    const qint64 count =
        classDefaults().integerForKey(QString::fromLatin1(QVDefaultsKeys::kImNewMsgCountKey));
    const QString image = count != 0 ? QStringLiteral("pri_message_yes") : QStringLiteral("pri_message_no");
    Button *button = CustomNaviBarView::createImgNaviBarBtnByImgNormal(
        image, image, this, [this] { privateMessageButtonPressed(); });
    // The bar follows the window's width; the button keeps to its right end.
    button->setAutoresizingMask(View::FlexibleLeftMargin);
    setNaviBarRightBtn(button);
}

void QVMyClassViewController::privateMessageButtonPressed()
{
    if (ZRMyViewController *messages =
            QVScreenRegistry::createByClassName(QStringLiteral("QVMessageMainViewController")))
        tabPushViewController(messages);
}
