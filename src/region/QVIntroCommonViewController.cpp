/*
 * Serves three kinds of list with one class, chosen by m_aType: the school types, the schools of
 * one type and the results of a name search. Loading shows a cached list first, where there is
 * one, and then replaces it with the server's answer. Choosing a type pushes another instance of
 * this class with a narrower request, while choosing a school opens its detail page. The search
 * field either reloads this page or pushes a new one, depending on the mode. The mode, region and
 * other request settings must be set before the view loads.
 */
#include "region/QVIntroCommonViewController.h"

#include "core/HSHttpClient.h"
#include "core/VariantValue.h"
#include "core/region/QVRegionIntroTool.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVSearchBar.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

QVIntroCommonViewController::QVIntroCommonViewController(QObject *parent)
    : QVHomeSecondParentViewController(parent)
{
}

QVIntroCommonViewController::~QVIntroCommonViewController() = default;

// Embedded, the band starts at the top of the root; on its own it starts below the navigation bar.
// The new text field is handed back through field, which must not be null, and the band is
// returned so that the caller can place its content under it.
View *QVIntroCommonViewController::makeSearchBand(View *root, bool embedded, qreal lineWidth,
                                                  TextField **field)
{
    const qreal width = root->width();
    auto *band = new View(QRectF(0, embedded ? 0 : QVLook::kNavigationBarHeight, width, 44));
    band->setBackgroundColor(Qt::white);
    band->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 43.5, width, lineWidth)));
    auto *text = new TextField(QRectF(8, 5, width - 16, 30));
    text->setBorderStyle(TextField::BorderStyle::None);
    text->setBorderWidth(0.5);
    text->setBorderColor(Qt::lightGray);
    text->setCornerRadius(4);
    text->setFont(Label::systemFont(14));
    text->setClearButtonMode(TextField::ViewMode::Always);
    text->setReturnKeyType(ReturnKeyType::Search);
    text->setPlaceholder(QString::fromUtf8(QVRegionIntroTool::kSearchPlaceholder));
    // A magnifier before the text, as in the app's search bars; it keeps the text clear of the border.
    text->setLeftView(QVSearchBar::makeMagnifierView());
    text->setLeftViewMode(TextField::ViewMode::Always);
    band->addSubview(text);
    root->addSubview(band);
    *field = text;
    return band;
}

void QVIntroCommonViewController::viewDidLoad()
{
    QVHomeSecondParentViewController::viewDidLoad();
    setNaviBarTitle(title());
    // The layout has to precede the request, because a cached list is put into the table before
    // the request call returns.
    layoutContentView();
    requestSchoolDataWithType();
}

void QVIntroCommonViewController::layoutContentView()
{
    View *root = view();
    // Having a parent page set is what marks this page as embedded, so it must be set before the
    // view loads.
    const View *band = makeSearchBand(root, pViewController() != nullptr, 1, &m_searchText);
    m_searchText->setReturnKeyAction([this](TextField *field) { textFieldShouldReturn(field); });
    const qreal top = band->frame().bottom();
    m_myTableView =
        new TableView(QRectF(0, top, root->width(), root->height() - top), TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setBackgroundColor(Qt::transparent);
    m_myTableView->setRowHeight(QVRegionIntroTool::kGridRowHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, root->width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Inserted at the bottom of the stack, so the table lies beneath the search band added
    // earlier.
    root->insertSubviewAtIndex(m_myTableView, 0);
}

// An empty cache name means this request is neither read from the cache nor written to it. The
// server is asked even when a cached list was shown; the cache only bridges the wait.
void QVIntroCommonViewController::requestSchoolDataWithType()
{
    const QVRegionIntroTool::SchoolRequest school =
        QVRegionIntroTool::schoolRequest(m_aType, m_regionCode, m_schoolType, m_byName, m_global);
    // A cached list, even an empty one, suppresses the loading message, since the page already has
    // something to stand on.
    bool shown = false;
    if (!school.cacheName.isEmpty()) {
        const QVariant cached = cacheWithLocalCacheFileName(school.cacheName);
        if (cached.typeId() == QMetaType::QVariantList) {
            m_dataArr = cached.toList();
            m_myTableView->reloadData();
            shown = true;
        }
    }
    // A failure keeps the list, quietly.
    httpClientshowHUD(!shown, QString::fromUtf8(QVListRequest::kLoadingText))
        ->httpResqustSessionWithUrlString(
            school.path, QStringLiteral("GET"), school.parameters,
            [this, cacheName = school.cacheName](const QVariant &answer) {
                // Counts each finished request, failed ones and answers that are not lists
                // included; those two leave the rows untouched.
                ++m_finishedLoads;
                if (answer.typeId() == QMetaType::QVariantList)
                    showSchoolAnswer(answer.toList(), cacheName);
            },
            [this](const platform::HttpError &) { ++m_finishedLoads; });
}

void QVIntroCommonViewController::showSchoolAnswer(const QVariantList &answer, const QString &cacheName)
{
    // The tip from an earlier empty answer is cleared first, then shown again only if this answer
    // is empty as well.
    UIViewController_ZRPOP::noneDataTipShow(this, false, QString());
    if (answer.isEmpty())
        UIViewController_ZRPOP::noneDataTipShow(this, true,
                                                QString::fromUtf8(QVRegionIntroTool::kNoDataText));
    // Null entries are dropped before the list is cached, so a later cache read can go straight
    // into the table. An empty answer overwrites the cached list too.
    m_dataArr = QVRegionIntroTool::withoutNulls(answer);
    if (!cacheName.isEmpty())
        creatCache(m_dataArr, cacheName);
    m_myTableView->reloadData();
}

// An empty text only closes the keyboard. On a page of schools the search replaces the list in
// place; on the page of school types it opens a new page, so going back returns to the types. The
// text is used as typed, without trimming.
bool QVIntroCommonViewController::textFieldShouldReturn(TextField *textField)
{
    Keyboard::endEditing(view());
    const QString text = textField->text();
    if (text.isEmpty())
        return true;
    if (m_aType != QVRegionIntroTool::SchoolTypes) {
        m_byName = text;
        // Both the old and the new mode label their rows by "name", so the rows still on screen
        // stay readable until the results arrive.
        m_aType = QVRegionIntroTool::Search;
        requestSchoolDataWithType();
        return true;
    }
    // The new page receives its settings before it is pushed, since it sends its request as soon
    // as its view loads.
    auto *search = new QVIntroCommonViewController();
    search->setRegionCode(m_regionCode);
    search->setByName(text);
    search->setAType(QVRegionIntroTool::Search);
    search->setTitle(title());
    tabPushViewController(search);
    return true;
}

int QVIntroCommonViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_dataArr.size());
}

TableViewCell *QVIntroCommonViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                           const IndexPath &indexPath)
{
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("cell"));
    // Whatever is the same for all rows is set once at creation; a reused cell only needs its text
    // replaced.
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("cell"));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        cell->textLabel()->setFont(Label::systemFont(15));
    }
    // Type records carry their label under "yearsName", school records under "name". A record
    // without the key gives whatever textValue makes of an invalid value.
    const QString key =
        m_aType == QVRegionIntroTool::SchoolTypes ? QStringLiteral("yearsName") : QStringLiteral("name");
    cell->textLabel()->setText(VariantValue::textValue(m_dataArr.value(indexPath.row()).toMap().value(key)));
    return cell;
}

void QVIntroCommonViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    Keyboard::endEditing(view());
    const QVariantMap record = m_dataArr.value(indexPath.row()).toMap();
    // For a type record, "years" becomes the filter of the next request and "yearsName" the title
    // of the next page.
    if (m_aType == QVRegionIntroTool::SchoolTypes) {
        auto *schools = new QVIntroCommonViewController();
        schools->setAType(QVRegionIntroTool::SchoolsOfType);
        schools->setRegionCode(m_regionCode);
        schools->setSchoolType(record.value(QStringLiteral("years")));
        schools->setTitle(VariantValue::textValue(record.value(QStringLiteral("yearsName"))));
        tabPushViewController(schools);
        return;
    }
    // The detail page is created by name through the registry, so this code needs no header for
    // it; the keys here must match the property names that page expects.
    tabPushViewController(QVScreenRegistry::createByClassName(
        QStringLiteral("QVSchoolIntroDetailViewController"),
        {{QStringLiteral("data"), record},
         {QStringLiteral("schoolId"), record.value(QStringLiteral("id"))}}));
}

// Dragging the list puts the keyboard away but keeps the typed text, and no search is started.
void QVIntroCommonViewController::scrollViewWillBeginDragging(ScrollView *)
{
    m_searchText->resignFirstResponder();
}
