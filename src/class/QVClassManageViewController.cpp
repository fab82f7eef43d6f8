/*
 * Shows a fixed two-row menu and pushes the matching screen when a row is tapped. viewDidLoad
 * fills two parallel lists, titles and images, and the table then asks this controller for its
 * rows by index. The tap handler uses the same row numbers, so the order of the lists and its
 * branches must stay in step.
 */
#include "class/QVClassManageViewController.h"

#include "class/QVParentsManageViewController.h"
#include "class/QVStudentCheckViewController.h"
#include "platform/ui/CellImageView.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

QVClassManageViewController::QVClassManageViewController(QObject *parent) : ZRMyViewController(parent) {}

QVClassManageViewController::~QVClassManageViewController() = default;

void QVClassManageViewController::viewDidLoad()
{
    // The base class sets up first, since the title and the table below build on its view.
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("班级管理"));
    // Entry n of one list belongs to entry n of the other. A third row needs a title, an image and
    // a branch in tableViewDidSelectRowAtIndexPath; without the branch its tap would only flash
    // the highlight.
    m_titles = {QStringLiteral("成员审核"), QStringLiteral("成员管理")};
    m_images = {QStringLiteral("set_class_manage_1"), QStringLiteral("set_class_manage_2")};
    const QRectF bounds = view()->bounds();
    m_myTableView = new TableView(QRectF(0, QVLook::kNavigationBarHeight, bounds.width(),
                                         bounds.height() - QVLook::kNavigationBarHeight),
                                  TableView::Style::Plain);
    m_myTableView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setRowHeight(kRowHeight);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, bounds.width(), 0)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    // Index 0 puts the table beneath the views already there, so it cannot cover them.
    view()->insertSubviewAtIndex(m_myTableView, 0);
}

int QVClassManageViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_titles.size());
}

// The font, colours, arrow and separator are set once, when a cell is created; adding the
// separator on each reuse would pile up lines. Text and image depend on the row and are set every
// time.
TableViewCell *QVClassManageViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                           const IndexPath &indexPath)
{
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(QStringLiteral("MyNewsCell"));
    if (!cell) {
        cell = new TableViewCell(TableViewCell::Style::Subtitle, QStringLiteral("MyNewsCell"));
        cell->setSelectionStyle(TableViewCell::SelectionStyle::Gray);
        cell->contentView()->setBackgroundColor(Qt::white);
        cell->setAccessoryType(TableViewCell::AccessoryType::DisclosureIndicator);
        // The hairline fills the last half point of the row, from y = 49.5 to 50, and starts 15 in
        // from the left.
        cell->contentView()->addSubview(QVUserToolView::createLine216WithFrame(
            QRectF(15, kRowHeight - 0.5, UtilityFunc::mainScreenSize().width(), 0.5)));
        cell->textLabel()->setFont(Label::systemFont(14));
        cell->textLabel()->setTextColor(Qt::darkGray);
    }
    // value() yields an empty string for a row outside the list instead of failing.
    cell->textLabel()->setText(m_titles.value(indexPath.row()));
    cell->imageView()->setImage(Image::named(m_images.value(indexPath.row())));
    return cell;
}

void QVClassManageViewController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                   const IndexPath &indexPath)
{
    // Deselecting comes before the navigation check, so the grey highlight fades even when there
    // is nowhere to push.
    tableView->deselectRowAtIndexPath(indexPath, true);
    NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    if (indexPath.row() == 0)
        navigation->pushViewController(new QVStudentCheckViewController(), true);
    else if (indexPath.row() == 1)
        navigation->pushViewController(new QVParentsManageViewController(), true);
}
