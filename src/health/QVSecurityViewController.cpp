/*
 * Lists a class's check-in records in sections by pupil, of which at most one is unfolded. Loading
 * builds the table, takes the cached list if there is one and then fetches the pages; both lists
 * go through dealTeacherSecurityWithData, which groups them into m_securityData. The table
 * callbacks draw from that array and from m_openIndex. A tap on a header comes back through
 * teacherSectionViewPressedWithSection, which changes the index and reloads the table.
 */
#include "health/QVSecurityViewController.h"

#include "core/HSHttpClient.h"
#include "core/QVCacheNames.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/health/QVSecurityTool.h"
#include "health/QVSecurityTeacherCell.h"
#include "health/QVTeacherSectionView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVSecurityViewController::QVSecurityViewController(QObject *parent) : ZRMyViewController(parent)
{
    setTitle(QStringLiteral("平安校园"));
}

QVSecurityViewController::~QVSecurityViewController() = default;

void QVSecurityViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(title());
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(QVSecurityTeacherCell::kHeight);
    m_myTableView->setSectionHeaderHeight(QVTeacherSectionView::kHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->addSubview(m_myTableView);
    requestSecurityViewInfo();
    m_openIndex = kNoneOpen;
}

void QVSecurityViewController::requestSecurityViewInfo()
{
    const QString cacheName = QString::fromLatin1(QVCacheNames::kTeacherSecurityCacheName)
                                  .arg(VariantValue::textValue(QVUserTool::currentClassId()));
    const QVariant cached = cacheWithLocalCacheFileName(cacheName);
    // This flag travels with the page requests, and the loading HUD is asked for only when there
    // is no cached list to show.
    const bool hasCache = cached.typeId() == QMetaType::QVariantList;
    if (hasCache)
        dealTeacherSecurityWithData(cached);
    requestPage(0, {}, hasCache);
}

// A full page cannot tell whether more records follow, so it leads to a request for the next one,
// and a shorter page ends the chain. At 100 a page, 250 records take pages 0 to 2, while exactly
// 100 take a second, empty page.
void QVSecurityViewController::requestPage(int page, QVariantList received, bool hasCache)
{
    const QString classId = VariantValue::textValue(QVUserTool::currentClassId());
    HSHttpClient *client =
        httpClientshowHUD(page == 0 && !hasCache, QString::fromUtf8(QVListRequest::kLoadingText));
    client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/security/classes"), QStringLiteral("GET"),
        {{QStringLiteral("classesId"), QVUserTool::currentClassId()},
         {QStringLiteral("page"), page},
         {QStringLiteral("rows"), QVSecurityTool::kPageRows}},
        [this, page, received, hasCache, classId](const QVariant &answer) mutable {
            if (answer.typeId() != QMetaType::QVariantList)
                return;
            const QVariantList records = answer.toList();
            received += records;
            if (records.size() >= QVSecurityTool::kPageRows) {
                requestPage(page + 1, received, hasCache);
                return;
            }
            // Grouping waits for the whole list, since the headers count late arrivals and early
            // leavings from the groups and a partial list could make those counts too low.
            dealTeacherSecurityWithData(received);
            m_myTableView->reloadData();
            creatCache(received, QString::fromLatin1(QVCacheNames::kTeacherSecurityCacheName).arg(classId));
        },
        [this](const platform::HttpError &) {
            showErrorMsgWithMessage(QString::fromUtf8(QVListRequest::kLoadFailedText));
        });
}

// Regroups from scratch, so the list must be complete; a value that is not a list leaves the
// present groups alone. The caller reloads the table.
void QVSecurityViewController::dealTeacherSecurityWithData(const QVariant &data)
{
    if (data.typeId() != QMetaType::QVariantList)
        return;
    m_securityData = QVSecurityTool::groupByStudent(data.toList());
}

int QVSecurityViewController::numberOfSectionsInTableView(TableView *)
{
    return int(m_securityData.size());
}

int QVSecurityViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    // Folding works by reporting no rows for a closed section. kNoneOpen is the largest int, so in
    // practice no section index equals it.
    return section == m_openIndex ? int(m_securityData.value(section).size()) : 0;
}

std::optional<qreal> QVSecurityViewController::tableViewHeightForHeaderInSection(TableView *, int)
{
    return QVTeacherSectionView::kHeight;
}

QWidget *QVSecurityViewController::tableViewViewForHeaderInSection(TableView *, int section)
{
    const QVariantList group = m_securityData.value(section);
    const qreal width = view()->bounds().width();
    auto *header = new QVTeacherSectionView(QRectF(0, 0, width, QVTeacherSectionView::kHeight));
    // A group holds the records of a single pupil, so its first record is enough to supply the
    // name.
    header->setViewWithName(
        VariantValue::textValue(group.value(0).toMap().value(QStringLiteral("studentName"))),
        QVSecurityTool::lateCount(group), QVSecurityTool::earlyCount(group), m_openIndex == section, section);
    // The header keeps a plain pointer to this controller and hands back the section number given
    // above when it is tapped.
    header->setDelegate(this);
    auto *line = new View(QRectF(8, 43, width, 0.5));
    line->setBackgroundColor(QVLook::lineColor());
    header->addSubview(line);
    return header;
}

TableViewCell *QVSecurityViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                        const IndexPath &indexPath)
{
    const QString identifier = QStringLiteral("QVSecurityTeacherCell");
    auto *cell =
        static_cast<QVSecurityTeacherCell *>(tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = new QVSecurityTeacherCell(identifier, view()->bounds().width());
    // Both value() calls fall back to an empty result for an index out of range, so the cell is
    // then filled from an empty record.
    cell->setViewWithInfo(m_securityData.value(indexPath.section()).value(indexPath.row()).toMap());
    return cell;
}

void QVSecurityViewController::teacherSectionViewPressedWithSection(int section)
{
    // Keeping a single index is what limits the list to one open section: with section 2 open, a
    // press on 2 closes it and a press on 4 closes 2 and opens 4. The full reload redraws both the
    // rows and the header arrows.
    m_openIndex = section == m_openIndex ? kNoneOpen : section;
    m_myTableView->reloadData();
}
