/*
 * Gives list pages their common course: loadView builds the table, viewDidLoad connects it and
 * starts the request, and showList turns what arrives into rows. The subclass supplies the
 * request, the row height and the cells.
 */
#include "region/QVRegionListPage.h"

#include "platform/ui/View.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"

using namespace platform::ui;

QVRegionListPage::QVRegionListPage(QObject *parent) : QVHomeSecondParentViewController(parent) {}

QVRegionListPage::~QVRegionListPage() = default;

void QVRegionListPage::loadView()
{
    QVHomeSecondParentViewController::loadView();
    View *root = view();
    m_myTableView = new TableView(
        QRectF(0, QVLook::kNavigationBarHeight, root->width(), root->height() - QVLook::kNavigationBarHeight),
        TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    root->insertSubviewAtIndex(m_myTableView, 0);
}

void QVRegionListPage::viewDidLoad()
{
    QVHomeSecondParentViewController::viewDidLoad();
    setNaviBarTitle(title());
    // rowHeight is pure virtual, so it is asked here, when the subclass is fully constructed, and
    // not in the constructor.
    m_myTableView->setRowHeight(rowHeight());
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, view()->bounds().width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    requestList();
}

void QVRegionListPage::requestList()
{
    QVListRequest::Request request = listRequest();
    // Set after the subclass has built its request, so a page cannot choose another root.
    request.educationRoot = true;
    QVListRequest::load(
        this, request, [this](const QVariant &list, bool cached) { showList(list.toList(), cached); },
        [this](bool) { ++m_finishedLoads; });
}

// An override that stores rows with setSourceData must also reload the table, since that setter
// only stores.
void QVRegionListPage::showList(const QVariantList &list, bool)
{
    m_sourceData = list;
    m_myTableView->reloadData();
}

int QVRegionListPage::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_sourceData.size());
}

void QVRegionListPage::pushPage(const QString &className, const QVariantMap &properties)
{
    if (ZRMyViewController *page = QVScreenRegistry::createByClassName(className, properties))
        tabPushViewController(page);
}
