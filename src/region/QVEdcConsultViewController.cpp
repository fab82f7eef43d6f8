/*
 * Lists a bureau's questions in two sections, the user's own and the others, and leads to the
 * detail page and the ask form. Each list that arrives is split by dealConsultData into the two
 * member lists, which all the row methods read, with section 0 meaning the user's own. The sign-in
 * state is looked up afresh for requests, splitting and headers rather than stored. New pages go
 * onto the navigation controller if there is one, or through tabPushViewController if not.
 */
#include "region/QVEdcConsultViewController.h"

#include <QPointer>

#include "core/QVUserTool.h"
#include "core/region/QVConsultTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "region/QVAddEdcQuestionView.h"
#include "region/QVConsultCell.h"
#include "region/QVEdcConsultDetailView.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVListRequest.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

QVEdcConsultViewController::QVEdcConsultViewController(QObject *parent)
    : QVHomeSecondParentViewController(parent)
{
}

QVEdcConsultViewController::~QVEdcConsultViewController() = default;

bool QVEdcConsultViewController::signedIn()
{
    return QVUserTool::currentUserType() != QVUserTool::kUserTypeSignedOut;
}

void QVEdcConsultViewController::loadView()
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

void QVEdcConsultViewController::viewDidLoad()
{
    QVHomeSecondParentViewController::viewDidLoad();
    setNaviBarTitle(title());
    setNaviBarRightBtn(CustomNaviBarView::createNormalNaviBarBtnByTitle(
        QString::fromUtf8(kAddTitle), this, [this] { addConsultButtonPressed(); }));
    // Must equal the height QVConsultCell lays its labels out for and the one the separator is
    // placed by.
    m_myTableView->setRowHeight(QVConsultTool::kRowHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, view()->bounds().width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    requestRegionConsultInfo();
}

void QVEdcConsultViewController::requestRegionConsultInfo()
{
    // The bureau id selects both the questions asked for and the cache entry, so it is read anew
    // for each request.
    const QString bureau = QVUserTool::currentEducationId();
    QVListRequest::Request request{
        QStringLiteral("rest/question"),
        QVConsultTool::listParameters(bureau, signedIn(), QVUserTool::currentUserId()),
        QVConsultTool::listCacheName(bureau)};
    request.educationRoot = true;
    // Cached and fresh lists are treated alike: whichever arrives replaces the rows and reloads
    // the table.
    QVListRequest::load(
        this, request,
        [this](const QVariant &list, bool) {
            dealConsultData(list);
            m_myTableView->reloadData();
        },
        [this](bool) { ++m_finishedLoads; });
}

void QVEdcConsultViewController::dealConsultData(const QVariant &data)
{
    // An answer that is not a list leaves the rows already shown as they are, instead of emptying
    // the page.
    if (data.typeId() != QMetaType::QVariantList)
        return;
    const QVConsultTool::Sections sections =
        QVConsultTool::split(data, signedIn(), QVUserTool::currentUserId());
    m_myConsultData = sections.mine;
    m_allConsultData = sections.others;
}

void QVEdcConsultViewController::addConsultButtonPressed()
{
    // The check also takes a signed-out user to the sign-in screen, so there is nothing more to do
    // here.
    if (QVUserTool::userIsNotLoginAndToLoginView())
        return;
    auto *form = new QVAddEdcQuestionView();
    // The form may report its success after this page is gone; the guarded pointer then turns the
    // reload into nothing.
    const QPointer<QVEdcConsultViewController> self(this);
    form->setDidSuccessPost([self] {
        if (self)
            self->requestRegionConsultInfo();
    });
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(form, true);
    else
        tabPushViewController(form);
}

int QVEdcConsultViewController::numberOfSectionsInTableView(TableView *)
{
    // There are two sections even for a signed-out user, who merely gets no header views, so
    // section numbers keep their meaning in both states.
    return 2;
}

int QVEdcConsultViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    return int(section == 0 ? m_myConsultData.size() : m_allConsultData.size());
}

TableViewCell *QVEdcConsultViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                          const IndexPath &indexPath)
{
    auto *cell = static_cast<QVConsultCell *>(
        tableView->dequeueReusableCellWithIdentifier(QStringLiteral("QVConsultCell")));
    if (!cell) {
        cell = new QVConsultCell();
        cell->setSelectionStyle(TableViewCell::SelectionStyle::None);
        cell->setBackgroundColor(Qt::white);
        // The rows have one fixed height, so the separator can be placed once at creation and
        // needs no update on reuse.
        cell->contentView()->addSubview(QVUserToolView::createLineWithFrame(
            QRectF(10, QVConsultTool::kRowHeight - 0.5, QVUserToolView::mainScreenSize().width(), 0.5)));
    }
    const QVariantList &rows = indexPath.section() == 0 ? m_myConsultData : m_allConsultData;
    // A row outside the list gives an empty map, not a failed access.
    cell->setViewWithInfo(rows.value(indexPath.row()).toMap());
    return cell;
}

std::optional<qreal> QVEdcConsultViewController::tableViewHeightForHeaderInSection(TableView *, int)
{
    // The height follows the same sign-in check as the header view below, so that space and view
    // come and go together.
    return QVConsultTool::headerHeight(signedIn());
}

QWidget *QVEdcConsultViewController::tableViewViewForHeaderInSection(TableView *, int section)
{
    if (!signedIn())
        return nullptr;
    const qreal width = QVUserToolView::mainScreenSize().width();
    auto *header = new View(QRectF(0, 0, width, 35));
    header->setBackgroundColor(Qt::transparent);
    auto *label = new Label(QRectF(0, 0, width, 35));
    label->setBackgroundColor(Qt::white);
    label->setText(QStringLiteral("   %1").arg(QVConsultTool::sectionTitle(section)));
    label->setFont(Label::systemFont(15, true));
    label->setTextColor(Qt::darkGray);
    header->addSubview(label);
    // Only the first header of a page with a parent controller gets the button, at the right edge:
    // on a width of 320 it covers 270 to 320. It is added after the label so that it lies on top
    // and receives the touch.
    if (section == 0 && pViewController()) {
        auto *add = new Button(QRectF(width - 50, 0, 50, 35));
        add->setBackgroundColor(Qt::transparent);
        add->setTitle(QString::fromUtf8(kAddTitle));
        add->setTitleColor(Qt::darkGray);
        add->titleLabel()->setFont(Label::systemFont(13));
        add->addTarget(
            this, [this] { addConsultButtonPressed(); }, Control::TouchUpInside);
        header->addSubview(add);
    }
    return header;
}

void QVEdcConsultViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The list is chosen by the same rule as in the cell method; if the two differed, a tap would
    // open another question than the one shown.
    const QVariantList &rows = indexPath.section() == 0 ? m_myConsultData : m_allConsultData;
    auto *detail = new QVEdcConsultDetailView();
    // Set before the push because the detail page requests its question as soon as its view loads.
    // A row without an id gives 0.
    detail->setQuestionId(rows.value(indexPath.row()).toMap().value(QStringLiteral("id")).toLongLong());
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(detail, true);
    else
        tabPushViewController(detail);
}
