/*
 * Shows a grouped contact list and a search over it, with one object serving both tables as data
 * source and delegate. Loading builds the main table, puts the search field in its header and then
 * requests the list. The answer is kept twice: flat for searching, and in titled groups for the
 * sections and the side index. Each table callback first asks isResults which table is calling,
 * then reads the matches or the groups. The matches are refreshed when the results table asks for
 * its row count.
 */
#include "school/QVSchoolContactViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVContactGroupTool.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/school/QVSchoolNewsTool.h"
#include "messages/QVMainContactCell.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/QVMySearchDisplayController.h"
#include "widgets/QVSearchBar.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

namespace {
constexpr qreal kHeaderLabelHeight = 35;
} // namespace

QVSchoolContactViewController::QVSchoolContactViewController(QObject *parent) : ZRMyViewController(parent) {}

QVSchoolContactViewController::~QVSchoolContactViewController()
{
    // The results table belongs to the view, which may outlive the screen (or be gone already): it
    // must not ask a screen that is going away.
    if (m_results) {
        m_results->setDataSource(nullptr);
        m_results->setDelegate(nullptr);
    }
    // Both tables are held in QPointers, which turn null once a table is deleted, so a null here
    // means there is nothing left to detach.
    if (m_myTableView) {
        m_myTableView->setDataSource(nullptr);
        m_myTableView->setDelegate(nullptr);
    }
}

QString QVSchoolContactViewController::cacheName()
{
    return QStringLiteral("get_class_contents_address_%1")
        .arg(VariantValue::textValue(QVUserTool::currentClassId()));
}

void QVSchoolContactViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    hideNaviBar(true);
    showBarShadowView(false);
    m_myTableView = new TableView(view()->bounds(), TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(QVMainContactCell::kRowHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, view()->bounds().width(), 0)));
    m_myTableView->setSectionIndexColor(QVLook::tintColor());
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->insertSubviewAtIndex(m_myTableView, 0);
    addSearchBar();
    hideSearchBar();
    // dealContactData and addContactsWithType append to these lists, so both are emptied before
    // the request whose answer fills them.
    m_contactsSearch.clear();
    m_allContacts.clear();
    requestSchoolContactDataInfo();
}

void QVSchoolContactViewController::addSearchBar()
{
    auto *bar = new QVSearchBar(QRectF(0, 0, UtilityFunc::mainScreenSize().width(), kSearchBarHeight));
    bar->setPlaceholder(QString::fromUtf8(kSearchPlaceholder));
    m_searchBar = bar->textField();
    m_myTableView->setTableHeaderView(bar);
    m_searchController = new QVMySearchDisplayController(m_searchBar, this);
    TableView *results = m_searchController->searchResultsTableView();
    m_results = results;
    results->setRowHeight(QVMainContactCell::kRowHeight);
    results->setSeparatorStyle(TableView::SeparatorStyle::None);
    results->setTableFooterView(new View(QRectF(0, 0, view()->bounds().width(), 0)));
    // The results table gets the same data source and delegate as the main one, which is why the
    // callbacks have to tell the two apart.
    results->setDataSource(this);
    results->setDelegate(this);
}

TableView *QVSchoolContactViewController::searchResultsTableView() const
{
    return m_results;
}

// Acts only on content shorter than the screen height less 20. On a screen 667 high the limit is
// 647: content of 300 is enlarged to 647 and scrolled by 44, the bar's height, while content of
// 900 keeps its size and offset. The answer's handler calls it again because the list is measured
// anew with its rows.
void QVSchoolContactViewController::hideSearchBar()
{
    // A short list is stretched so that the bar can start scrolled out of sight above the first row.
    const QSizeF screen = UtilityFunc::mainScreenSize();
    if (m_myTableView->contentSize().height() < screen.height() - 20) {
        m_myTableView->setContentSize(QSizeF(screen.width(), screen.height() - 20));
        m_myTableView->setContentOffset(QPointF(0, kSearchBarHeight));
    }
}

void QVSchoolContactViewController::requestSchoolContactDataInfo()
{
    // The name is fixed here and captured by value, so the answer is stored under the class that
    // was current at the request, even if the current class changes meanwhile.
    const QString name = cacheName();
    // The cache only decides whether the loading indicator shows; its content is not displayed
    // here, and the request is sent either way.
    const bool cached = cacheWithLocalCacheFileName(name).isValid();
    HSHttpClient *client = httpClientshowHUD(!cached, QString::fromUtf8(QVSchoolNewsTool::kLoadingText));
    client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/address"), QStringLiteral("GET"),
        {{QStringLiteral("page"), 0}, {QStringLiteral("rows"), kAddressRows}},
        [this, name](const QVariant &answer) {
            // An answer that is not a list is dropped silently: the table and the cache stay as
            // they were.
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            dealContactData(answer.toList());
            m_myTableView->reloadData();
            hideSearchBar();
            creatCache(answer, name);
        },
        [this](const platform::HttpError &) {
            showErrorMsgWithMessage(QString::fromUtf8(QVSchoolNewsTool::kLoadFailedText));
        });
}

void QVSchoolContactViewController::dealContactData(const QVariantList &answer)
{
    m_contactsSearch.append(answer);
    // The rows show the records' names and departments, never their letters: they are grouped as they came.
    const QVContactGroupTool::Grouping grouping =
        QVContactGroupTool::groupContacts(answer, QVContactGroupTool::Letters::Unmarked);
    m_searchIndexes.clear();
    for (const QVariant &group : grouping.groups) {
        const QVariantMap map = group.toMap();
        addContactsWithType(map.value(QStringLiteral("name")).toString(),
                            map.value(QStringLiteral("data")).toList());
    }
}

// Starting from empty lists, the group and its title get the same position, so an entry of the
// side index stands for the section with that number.
void QVSchoolContactViewController::addContactsWithType(const QString &title, const QVariantList &data)
{
    m_allContacts.append(QVariantMap{{QStringLiteral("name"), title}, {QStringLiteral("data"), data}});
    m_searchIndexes.append(title);
}

// A table other than the main one counts as the results; a null pointer does not, and is served
// from the groups.
bool QVSchoolContactViewController::isResults(TableView *tableView) const
{
    return tableView && tableView != m_myTableView;
}

// Filters the flat list into m_contactsDidSearch. The keys run parallel to m_contactsSearch: with
// 300 contacts and no keys yet the counts differ and the keys are made, while the next keystroke
// finds equal counts and reuses them.
void QVSchoolContactViewController::search()
{
    // The names are put in the search's form at the first keystroke, not before the list shows.
    if (m_searchKeys.size() != m_contactsSearch.size())
        m_searchKeys = QVContactGroupTool::searchKeys(m_contactsSearch);
    m_contactsDidSearch = QVContactGroupTool::searchContacts(m_contactsSearch, m_searchKeys,
                                                             m_searchBar ? m_searchBar->text() : QString());
}

int QVSchoolContactViewController::numberOfSectionsInTableView(TableView *tableView)
{
    return isResults(tableView) ? 1 : int(m_allContacts.size());
}

int QVSchoolContactViewController::tableViewNumberOfRowsInSection(TableView *tableView, int section)
{
    if (isResults(tableView)) {
        // The search has to run before the count is taken. The cells read the same
        // m_contactsDidSearch, so the count and the rows stem from one search.
        search();
        return int(m_contactsDidSearch.size());
    }
    return int(m_allContacts.value(section).toMap().value(QStringLiteral("data")).toList().size());
}

TableViewCell *QVSchoolContactViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                             const IndexPath &indexPath)
{
    // The cast is unchecked, so this identifier must stay reserved for QVMainContactCell in both
    // tables.
    auto *cell = static_cast<QVMainContactCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVMainContactCell")));
    if (!cell) {
        cell = new QVMainContactCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        // The white of the cell shows through its content: painting the content white again over it
        // would fill every row twice.
        cell->setBackgroundColor(Qt::white);
        cell->setDelegate(this);
    }
    // In the results a row points straight into the matches; in the main table section 2, row 0 is
    // the first record in the "data" of the third group. An index past the end gives an empty
    // record, because value() returns a default instead of failing.
    const QVariantMap record = isResults(tableView) ? m_contactsDidSearch.value(indexPath.row()).toMap()
                                                    : m_allContacts.value(indexPath.section())
                                                          .toMap()
                                                          .value(QStringLiteral("data"))
                                                          .toList()
                                                          .value(indexPath.row())
                                                          .toMap();
    cell->setViewWithSchoolContactInfo(record);
    return cell;
}

QStringList QVSchoolContactViewController::sectionIndexTitlesForTableView(TableView *tableView)
{
    return isResults(tableView) ? QStringList() : m_searchIndexes;
}

std::optional<qreal> QVSchoolContactViewController::tableViewHeightForHeaderInSection(TableView *tableView,
                                                                                      int)
{
    return isResults(tableView) ? 0 : kSectionHeaderHeight;
}

QWidget *QVSchoolContactViewController::tableViewViewForHeaderInSection(TableView *tableView, int section)
{
    if (isResults(tableView))
        return nullptr;
    auto *label = new Label(QRectF(0, 0, UtilityFunc::mainScreenSize().width(), kHeaderLabelHeight));
    label->setBackgroundColor(QColor(240, 240, 240));
    // The three leading spaces indent the title, as the label itself starts at the left edge.
    label->setText(QStringLiteral("   %1").arg(
        m_allContacts.value(section).toMap().value(QStringLiteral("name")).toString()));
    label->setFont(QVLook::captionFont());
    label->setTextColor(QVLook::tintColor());
    return label;
}

void QVSchoolContactViewController::contactCellClickedAtIndexWithInfo(QVMainContactCell *, int index,
                                                                      const QVariantMap &info)
{
    if (index != QVMainContactCell::kPhoneButton)
        return;
    const QString mobile = VariantValue::textValue(info.value(QStringLiteral("mobile")));
    if (mobile.isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QString::fromUtf8(kNoPhoneText));
        return;
    }
    QVUserToolView::callPhone(mobile);
}
