/*
 * Shows a two-section table: a school section that is only a header to press, and a course section
 * with a row for each course. Loading the view builds the table and then requests the courses,
 * whose answer fills m_courseData and reloads the table. The data source methods read
 * m_sectionData and m_courseData directly, so the table always reflects the latest list received.
 * Pressing the first header or a course row leads to pushResourceList, which opens the matching
 * resource list.
 */
#include "resources/QVSchoolResourceViewController.h"

#include "core/QVCacheNames.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "resources/QVResourceListViewController.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVSchoolResourceViewController::QVSchoolResourceViewController(QObject *parent) : ZRMyViewController(parent)
{
}

QVSchoolResourceViewController::~QVSchoolResourceViewController() = default;

// The school's id is part of the name, so the course lists of different schools are kept apart in
// the cache.
QString QVSchoolResourceViewController::cacheName()
{
    return QString::fromLatin1(QVCacheNames::kSchoolCourseCacheName).arg(QVUserTool::currentSchoolId());
}

void QVSchoolResourceViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    // The table must exist before the request is made, because the answer's handler reloads
    // m_myTableView without checking it.
    viewConfiguration();
    requestSchoolCourse();
}

void QVSchoolResourceViewController::viewConfiguration()
{
    // Reads the title once, so whoever creates this controller has to set it before the view
    // loads.
    setNaviBarTitle(title());
    const QRectF bounds = view()->bounds();
    view()->setBackgroundColor(QVLook::fieldColor());
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setRowHeight(kRowHeight);
    m_myTableView->setSectionHeaderHeight(kHeaderHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 puts the table behind the views already there, so it cannot cover them.
    view()->insertSubviewAtIndex(m_myTableView, 0);
    m_sectionData = {QStringLiteral("校级资源"), QStringLiteral("课程资源")};
}

void QVSchoolResourceViewController::requestSchoolCourse()
{
    QVListRequest::Request request;
    request.path = QStringLiteral("rest/course");
    // Asks for a single page of 100 rows; no further page is requested, so at most that many
    // courses are expected.
    request.parameters = {{QStringLiteral("page"), 0}, {QStringLiteral("rows"), 100}};
    request.cacheName = cacheName();
    QVListRequest::load(this, request, [this](const QVariant &data, bool) {
        // Each answer replaces the whole list rather than adding to it. Data that is not a list
        // converts to an empty one and leaves the course section without rows.
        m_courseData = data.toList();
        m_myTableView->reloadData();
    });
}

void QVSchoolResourceViewController::sectionViewPressed(int section)
{
    // Section 1 needs no action of its own because its courses are listed below the header.
    if (section == 0)
        pushResourceList(QVResourceListViewController::kSchoolKind, {});
}

void QVSchoolResourceViewController::pushResourceList(int kind, const QVariantMap &courseInfo)
{
    auto *list = new QVResourceListViewController;
    // The kind and course are set before the push, so the list already has them when its view
    // loads. The school kind passes an empty course.
    list->setResourceType(kind);
    list->setCourseInfo(courseInfo);
    tabPushViewController(list);
}

int QVSchoolResourceViewController::numberOfSectionsInTableView(TableView *)
{
    return int(m_sectionData.size());
}

int QVSchoolResourceViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    // Section 0 reports no rows, which leaves its header as the only thing to touch.
    return section == 1 ? int(m_courseData.size()) : 0;
}

TableViewCell *QVSchoolResourceViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                              const IndexPath &indexPath)
{
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(kReuseIdentifier));
    // A reused cell still holds another course's content, so the image, text, font and colour are
    // set below on every pass, not only for new cells.
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Subtitle, QString::fromLatin1(kReuseIdentifier));
    cell->imageView()->setImage(Image::named(QStringLiteral("school_resource_course")));
    cell->textLabel()->setText(
        VariantValue::textValue(m_courseData.value(indexPath.row()).toMap().value(QStringLiteral("name"))));
    cell->textLabel()->setFont(Label::systemFont(13));
    cell->textLabel()->setTextColor(Qt::darkGray);
    return cell;
}

std::optional<qreal> QVSchoolResourceViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                      const IndexPath &)
{
    // The same constant is given to setRowHeight in viewConfiguration; change the constant itself
    // so that the two agree.
    return kRowHeight;
}

std::optional<qreal> QVSchoolResourceViewController::tableViewHeightForHeaderInSection(TableView *, int)
{
    return kHeaderHeight;
}

QWidget *QVSchoolResourceViewController::tableViewViewForHeaderInSection(TableView *, int section)
{
    // The header is a full-width button, so a touch anywhere along it counts.
    auto *header = new Button(QRectF(0, 0, UtilityFunc::mainScreenSize().width(), kHeaderHeight));
    header->setBackgroundColor(Qt::white);
    header->setBorderWidth(0.5);
    header->setBorderColor(QColor(219, 219, 219));
    header->setTag(section);
    header->setTitle(m_sectionData.value(section));
    header->setTitleColor(Qt::black);
    header->titleLabel()->setFont(QVLook::bodyFont());
    header->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Left);
    header->setTitleEdgeInsets(EdgeInsets{0, 20, 0, 0});
    header->addTarget(
        this, [this, section] { sectionViewPressed(section); }, Control::TouchUpInside);
    return header;
}

void QVSchoolResourceViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                      const IndexPath &indexPath)
{
    // Comes before the checks so that the highlight is cleared even when the touch opens nothing.
    tableView->deselectRowAtIndexPath(indexPath, true);
    // Protects the at() call below, which needs a valid index: with 3 courses, rows 0 to 2 pass
    // and row 3 is ignored.
    if (indexPath.section() != 1 || indexPath.row() >= m_courseData.size())
        return;
    pushResourceList(QVResourceListViewController::kSchoolCourseKind,
                     m_courseData.at(indexPath.row()).toMap());
}
