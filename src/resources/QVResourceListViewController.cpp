#include "resources/QVResourceListViewController.h"

#include <QFileInfo>

#include "app/QVScreenRegistry.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/VariantValue.h"
#include "core/resources/QVResourceListQuery.h"
#include "core/resources/QVResourceTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "resources/QVDrawerView.h"
#include "resources/QVResourceMenu.h"
#include "resources/QVResourceTableViewCell.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/QVSubMenuView.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

QVResourceListViewController::QVResourceListViewController(QObject *parent) : ZRMyViewController(parent) {}

QVResourceListViewController::~QVResourceListViewController() = default;

QVResourceMenu *QVResourceListViewController::menuView()
{
    return qobject_cast<QVResourceMenu *>(view()->viewWithTag(kMenuTag));
}

QVSubMenuView *QVResourceListViewController::tagStrip()
{
    return qobject_cast<QVSubMenuView *>(view()->viewWithTag(kMenuTag));
}

void QVResourceListViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    m_query = std::make_unique<QVResourceListQuery>(m_resourceType, m_courseInfo);
    view()->setBackgroundColor(Qt::white);
    setNaviBarView();
    setTableView();
    setSourceData();
}

void QVResourceListViewController::setNaviBarView()
{
    setNaviBarRightBtn(CustomNaviBarView::createImgNaviBarBtnByImgNormal(
        QStringLiteral("source_download"), QStringLiteral("source_download"), this,
        [this] { downloadButtonPressed(); }));
    m_menuHeight = m_query->menuHeight();
    if (m_resourceType != kSchoolCourseKind || !m_courseInfo.isEmpty())
        setNaviBarTitle(m_query->title());
    if (m_query->showsAddButton())
        setRightTwoButton();
}

void QVResourceListViewController::setRightTwoButton()
{
    m_addButton = CustomNaviBarView::createImgNaviBarBtnByImgNormal(
        QStringLiteral("source_add"), QStringLiteral("source_add"), this, [this] { addButtonPressed(); });
    setNaviBarRightBtn(m_addButton);
    m_downloadButton = CustomNaviBarView::createImgNaviBarBtnByImgNormal(
        QStringLiteral("source_download"), QStringLiteral("source_download"), this,
        [this] { downloadButtonPressed(); });
    m_downloadButton->setFrame(QRectF(UtilityFunc::mainScreenSize().width() - 80, 22, 50, 40));
    naviBar()->addSubview(m_downloadButton);
}

void QVResourceListViewController::setTableView()
{
    const QRectF bounds = view()->bounds();
    m_curFrame = QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                        bounds.height() - QVLook::kNavigationBarHeight);
    m_myTableView = new TableView(m_curFrame, TableView::Style::Plain);
    m_myTableView->setRowHeight(QVResourceTableViewCell::kRowHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->insertSubviewAtIndex(m_myTableView, 0);
}

void QVResourceListViewController::setSourceData()
{
    if (m_query->requestsTagsFirst())
        requestResourceTag();
    else
        requestResourceData();
}

void QVResourceListViewController::setMenuView()
{
    if (QWidget *old = view()->viewWithTag(kMenuTag)) {
        old->hide();
        if (auto *oldView = qobject_cast<View *>(old))
            oldView->setTag(0);
        old->deleteLater();
    }
    if (m_classBar) {
        m_classBar->hide();
        m_classBar->deleteLater();
    }
    if (m_resourceType == kSchoolCourseKind || m_resourceType == kBureauKind)
        setSchoolCourseResourceMenuView();
    else if (m_resourceType == kClassCourseKind)
        setClassResourceMenuView();
}

void QVResourceListViewController::setSchoolCourseResourceMenuView()
{
    const qreal width = view()->bounds().width();
    auto *menu = new QVResourceMenu(QRectF(0, QVLook::kNavigationBarHeight, width, m_menuHeight), 1,
                                    m_query->menuItems(m_resourceTag));
    menu->setDelegate(this);
    menu->setTag(kMenuTag);
    view()->addSubview(menu);
    m_curFrame = QRectF(0, menu->maxY(), width, view()->bounds().height() - menu->maxY());
    m_myTableView->setFrame(m_curFrame);
}

void QVResourceListViewController::setClassResourceMenuView()
{
    const qreal width = view()->bounds().width();
    const qreal top = QVLook::kNavigationBarHeight;
    auto *bar = new View(QRectF(0, top, width, m_menuHeight));
    bar->setBackgroundColor(Qt::white);
    bar->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, m_menuHeight - 1, width, 1)));
    view()->addSubview(bar);
    m_classBar = bar;
    m_selectedInfo.clear();
    m_resourceTag.prepend(QVariantMap{{QStringLiteral("name"), QStringLiteral("全部")}});
    auto *strip = new QVSubMenuView(QRectF(0, top, width - width / 6, m_menuHeight), m_resourceTag);
    strip->setClipsToBounds(true);
    strip->setDirectiontype(1);
    strip->setMenuDic(QVResourceTool::getLandResourceTagSubPraDic());
    strip->setValuesForKeysWithDictionary({{QStringLiteral("isAverage"), false},
                                           {QStringLiteral("topDistanceH"), 10},
                                           {QStringLiteral("maxHeight"), m_menuHeight},
                                           {QStringLiteral("menuDistanceH"), 0}});
    strip->setTag(kMenuTag);
    strip->setDelegate(this);
    strip->showInView(view());
    auto *arrow = new Button(QRectF(width - width / 6, 0, width / 6, m_menuHeight - 1));
    arrow->setImage(Image::named(QStringLiteral("wrong_arrow_down_gray")));
    arrow->addTarget(
        this, [this] { classButtonPressed(); }, Control::TouchUpInside);
    bar->addSubview(arrow);
    m_curFrame = QRectF(0, top + m_menuHeight, width, view()->bounds().height() - (top + m_menuHeight));
    m_myTableView->setFrame(m_curFrame);
}

void QVResourceListViewController::classButtonPressed()
{
    auto *drawer =
        new QVDrawerView(view()->bounds(), QVResourceListQuery::Tag, m_selectedInfo, m_resourceTag, true);
    drawer->setDelegate(this);
    drawer->showInView(view());
}

void QVResourceListViewController::requestResourceTag()
{
    const QString cacheName = QVResourceListQuery::tagCacheName();
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    if (cached.isValid()) {
        m_resourceTag = cached.toList();
        setMenuView();
    }
    QPointer<QVResourceListViewController> self(this);
    httpClientshowHUD(false, QString())
        ->httpResqustSessionWithUrlString(
            QStringLiteral("rest/value/list"), QStringLiteral("GET"), QVResourceListQuery::tagParameters(),
            [self, cacheName](const QVariant &answer) {
                if (!self)
                    return;
                // A failed or odd tag answer leaves the filter bar as it is, but the list still loads.
                if (answer.typeId() == QMetaType::QVariantList) {
                    self->m_resourceTag = answer.toList();
                    self->creatCache(answer, cacheName);
                    self->setMenuView();
                }
                self->requestResourceData();
            },
            [self](const platform::HttpError &) {
                if (self)
                    self->requestResourceData();
            });
}

void QVResourceListViewController::requestResourceData()
{
    const QString cacheName = m_query->listCacheName();
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    if (cached.isValid()) {
        m_resourceData = cached.toList();
        m_myTableView->reloadData();
    }
    QPointer<QVResourceListViewController> self(this);
    const auto success = [self, cacheName](const QVariant &answer) {
        if (self)
            self->showResourceAnswer(answer, cacheName);
    };
    const auto failure = [self](const platform::HttpError &) {
        if (self)
            UIViewController_ZRPOP::popAlertWithInfo(self, QString::fromUtf8(kNetworkFailedText));
    };
    const QString root =
        m_query->usesBureauRoot() ? QVConfigrationTool::educationRoot() : QVConfigrationTool::schoolRoot();
    httpClientshowHUD(!cached.isValid(), QString::fromUtf8(kLoadingText))
        ->httpResqustWithBaseUrl(root, QStringLiteral("rest/resourceAttachment"), QStringLiteral("GET"), true,
                                 m_query->listParameters(), success, failure);
}

void QVResourceListViewController::showResourceAnswer(const QVariant &answer, const QString &cacheName)
{
    if (answer.typeId() != QMetaType::QVariantList) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QString::fromUtf8(kServerFailedText));
        return;
    }
    m_resourceData = QVResourceTool::dealTopDataWithResourceData(answer.toList());
    m_myTableView->reloadData();
    creatCache(m_resourceData, cacheName);
}

void QVResourceListViewController::reloadRecourceData()
{
    if (m_query->takeChange())
        requestResourceData();
}

void QVResourceListViewController::pushStandIn(const QString &className)
{
    if (ZRMyViewController *screen =
            QVScreenRegistry::createByClassName(className, {{QStringLiteral("type"), m_resourceType}}))
        tabPushViewController(screen);
}

void QVResourceListViewController::downloadButtonPressed()
{
    pushStandIn(QStringLiteral("QVLocalDownResourceViewController"));
}

void QVResourceListViewController::addButtonPressed()
{
    pushStandIn(QStringLiteral("QVUploadListViewController"));
}

int QVResourceListViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_resourceData.size());
}

TableViewCell *QVResourceListViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                            const IndexPath &indexPath)
{
    auto *cell = qobject_cast<QVResourceTableViewCell *>(tableView->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(QVResourceTableViewCell::kReuseIdentifier)));
    if (!cell)
        cell = new QVResourceTableViewCell(tableView->bounds().width());
    cell->setDelegate(this);
    const QVariantMap item = m_resourceData.value(indexPath.row()).toMap();
    cell->setViewValueWith(item, indexPath.row(), m_resourceType, false);
    showViewWithCell(cell, item);
    return cell;
}

void QVResourceListViewController::showViewWithCell(QVResourceTableViewCell *cell, const QVariantMap &item)
{
    const QString fileName = getFileNameWithDic(item);
    if (QFileInfo::exists(QVResourceTool::getResourcePathWithFileName(fileName))) {
        cell->setProgressValue(1.0);
        return;
    }
    const QFileInfo temporary(QVResourceTool::getResourceTempPathWithFileName(fileName));
    if (temporary.exists()) {
        const float size = float(VariantValue::doubleValue(
            item.value(QStringLiteral("attachment")).toMap().value(QStringLiteral("attachmentSize"))));
        cell->setProgressValue(size > 0 ? float(temporary.size()) / size : 0, false);
        // No download runs for it: the partial file shows as paused.
        cell->setProgressValue(-1);
        return;
    }
    cell->setProgressValue(0);
}

QString QVResourceListViewController::getFileNameWithDic(const QVariantMap &item) const
{
    return QStringLiteral("%1_%2.%3")
        .arg(m_resourceType)
        .arg(VariantValue::textValue(item.value(QStringLiteral("resourceId"))),
             VariantValue::textValue(
                 item.value(QStringLiteral("attachment")).toMap().value(QStringLiteral("attachmentSuffix"))));
}

std::optional<qreal> QVResourceListViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                    const IndexPath &)
{
    return QVResourceTableViewCell::kRowHeight;
}

void QVResourceListViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                    const IndexPath &indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
}

void QVResourceListViewController::selectedMenuDataClickWithType(int filterKind, int index,
                                                                 const QVariantMap &entry)
{
    m_query->setChoice(filterKind, index, entry);
}

void QVResourceListViewController::selectedMenuClickDismiss()
{
    reloadRecourceData();
}

void QVResourceListViewController::resourceTypeDramerDidClickedWithType(int filterKind, int index,
                                                                        const QVariantMap &entry)
{
    m_selectedInfo.insert(QString::number(filterKind), index);
    if (filterKind == QVResourceListQuery::Tag)
        if (QVSubMenuView *strip = tagStrip())
            strip->scrollButtonToVisibleWithIndex(index);
    m_query->setChoice(filterKind, index, entry);
}

void QVResourceListViewController::resourceTypeDramerViewDismiss()
{
    reloadRecourceData();
}

void QVResourceListViewController::subMenuSelectedClickWithView(QVSubMenuView *, int index,
                                                                const QVariantMap &data)
{
    m_selectedInfo.insert(QStringLiteral("2"), index);
    m_query->setTag(index == 0 ? QVariantMap() : data);
    requestResourceData();
}
