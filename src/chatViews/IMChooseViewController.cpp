/*
 * Lists records in index sections, lets the user mark several and hands the marked ones to the
 * delegate. loadDataSource asks the delegate for the records, and sortRecords spreads them over
 * m_dataSource, whose section numbers match those of m_sectionTitles. The selection callbacks keep
 * index paths in m_selectedIndexPaths, and doneAction turns these back into records. Optional
 * blocks take over the grouping text, order, cells, row heights and reaction to a selection. Those
 * that affect loading must be set by the time viewDidLoad reaches its last step, where the data is
 * loaded.
 */
#include "chatViews/IMChooseViewController.h"

#include <algorithm>

#include "chatViews/IMChooseViewDelegate.h"
#include "chatViews/UIViewController_HUD.h"
#include "core/QVLocalizedStrings.h"
#include "core/chat/IndexedCollation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"
#include "widgets/QVLook.h"

using platform::ui::Button;
using platform::ui::DelegateOperation;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

IMChooseViewController::IMChooseViewController(QObject *parent) : ZRMyViewController(parent) {}

IMChooseViewController::~IMChooseViewController() = default;

void IMChooseViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();

    auto *button = new Button(QRectF(0, 0, kBarButtonWidth, kBarButtonHeight));
    button->setBackgroundColor(Qt::transparent);
    button->setTitleColor(QVLook::tintColor(), Button::StateNormal);
    button->setTitleColor(QVLook::tintColor(), Button::StateSelected);
    // A list that starts in editing mode needs a button just for finishing. Otherwise one button
    // does both: the first tap starts choosing and changes its title, the second finishes.
    if (m_defaultEditing) {
        button->setTitle(QVLocalizedStrings::text(QStringLiteral("down")));
        button->addTarget(
            this, [this] { doneAction(); }, platform::ui::Control::TouchUpInside);
    } else {
        button->setTitle(QVLocalizedStrings::text(QStringLiteral("choose")));
        button->setTitle(QVLocalizedStrings::text(QStringLiteral("down")), Button::StateSelected);
        button->addTarget(
            this, [this](Button *sender) { chooseAction(sender); }, platform::ui::Control::TouchUpInside);
    }
    m_chooseButton = button;
    QRectF frame = CustomNaviBarView::rightBtnFrame();
    frame.setSize(QSizeF(kBarButtonWidth, kBarButtonHeight));
    // moveRight keeps the size and shifts the left edge, so the size must be set first. The button
    // then ends 2 points before the bar's right end.
    frame.moveRight(CustomNaviBarView::barSize().width() - 2);
    setNaviBarRightBtn(button, frame);

    // Below the bar: the screen lays nothing out under it.
    const qreal top = CustomNaviBarView::kBarHeight;
    // The lower bound of 0 keeps the height from going negative while the view is shorter than the
    // bar.
    m_tableView = new TableView(QRectF(0, top, view()->width(), qMax<qreal>(0, view()->height() - top)),
                                TableView::Style::Plain);
    m_tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_tableView->setBackgroundColor(Qt::white);
    m_tableView->setAutoresizingMask(platform::ui::View::FlexibleWidth | platform::ui::View::FlexibleHeight);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    m_tableView->setTableFooterView(new platform::ui::View);
    m_tableView->setAllowsMultipleSelectionDuringEditing(true);
    view()->addSubview(m_tableView);
    m_tableView->setEditing(m_defaultEditing);

    // Runs before the data is loaded, so the block can still set the grouping and sorting blocks
    // that loadDataSource uses.
    if (viewDidLoadBlock)
        viewDidLoadBlock(this);
    loadDataSource();
}

void IMChooseViewController::loadDataSource()
{
    // Without a delegate that supplies records, the present sections and choice stay untouched and
    // no progress display appears.
    if (!m_delegate || !m_delegate->respondsToLoadDataSource())
        return;
    UIViewController_HUD::showHudInView(this, view(), QVLocalizedStrings::text(QStringLiteral("loadData")));
    // The records are returned directly by this call, so the progress display spans the delegate's
    // work and the sorting, and is hidden before the table reloads.
    const QVariantList records = m_delegate->viewControllerLoadDataSource(this);
    // A second load replaces the sections: appended ones would repeat every index title after the first
    // 27 sections and leave the choice pointing at rows that moved.
    m_dataSource = sortRecords(records);
    m_selectedIndexPaths.clear();
    UIViewController_HUD::hideHud(this);
    if (m_tableView)
        m_tableView->reloadData();
}

// Returns one list per index title, empty ones included, and refreshes m_sectionTitles on the way
// so that both have the same length. A record's section comes from the upper-cased text that
// objectComparisonStringBlock gives for it; without that block no record is placed and the
// sections stay empty.
QList<QVariantList> IMChooseViewController::sortRecords(const QVariantList &records)
{
    m_sectionTitles = IndexedCollation::sectionTitles();
    QList<QVariantList> sections(m_sectionTitles.size());
    if (objectComparisonStringBlock) {
        for (const QVariant &record : records)
            sections[IndexedCollation::sectionForString(objectComparisonStringBlock(record).toUpper())]
                .append(record);
    }
    if (comparisonObjectSelector) {
        const ComparisonBlock compare = comparisonObjectSelector;
        // Records that compare equal keep the order in which the delegate supplied them. The block
        // must act as a strict "less than": returning true for equal records would break the
        // sort's precondition.
        for (QVariantList &section : sections)
            std::stable_sort(section.begin(), section.end(), compare);
    }
    return sections;
}

int IMChooseViewController::sectionForString(const QString &text) const
{
    // Empty text has no section for callers of this method, and -1 tells them so.
    if (text.isEmpty())
        return -1;
    return IndexedCollation::sectionForString(text.toUpper());
}

QVariant IMChooseViewController::recordAtIndexPath(const IndexPath &indexPath) const
{
    // The section is checked by hand because at() requires a valid index, while value() below
    // covers a row out of range. In both cases the caller gets an invalid QVariant.
    if (indexPath.section() < 0 || indexPath.section() >= m_dataSource.size())
        return {};
    return m_dataSource.at(indexPath.section()).value(indexPath.row());
}

void IMChooseViewController::chooseAction(Button *sender)
{
    if (!sender)
        return;
    // The button's selected state doubles as the mode: selected means that choosing is in
    // progress. It is flipped first, so the test below sees the new mode.
    sender->setSelected(!sender->isSelected());
    if (sender->isSelected()) {
        if (m_tableView)
            m_tableView->setEditing(true, true);
        return;
    }
    if (m_tableView)
        m_tableView->setEditing(false, true);
    doneAction();
}

void IMChooseViewController::doneAction()
{
    // Closing is the default, so the screen also goes away when no delegate takes the result. A
    // delegate keeps it open by returning false.
    bool close = true;
    if (m_delegate && m_delegate->respondsToDidFinishSelectedSources()) {
        QVariantList chosen;
        // The records follow the order in which they were marked, not their order in the list:
        // marking the fourth row and then the first hands over the fourth one first.
        for (const IndexPath &indexPath : std::as_const(m_selectedIndexPaths))
            chosen << recordAtIndexPath(indexPath);
        close = m_delegate->viewControllerDidFinishSelectedSources(this, chosen);
    }
    if (close)
        if (platform::ui::NavigationController *navigation = navigationController())
            navigation->popViewControllerAnimated(true);
}

// ---- the list ----

bool IMChooseViewController::responds(DelegateOperation operation) const
{
    // Rows are edited only to choose them: nothing deletes.
    return operation != DelegateOperation::CommitEditingStyle;
}

// Decides header height and header view alike, so the two agree. An empty section shows its header
// only when m_showAllIndex is set; a section number out of range counts as empty.
bool IMChooseViewController::showsSection(int section) const
{
    return m_showAllIndex || !m_dataSource.value(section).isEmpty();
}

// Empty sections are counted too, which keeps the table's section numbers equal to the positions
// in m_dataSource and m_sectionTitles.
int IMChooseViewController::numberOfSectionsInTableView(TableView *)
{
    return int(m_dataSource.size());
}

int IMChooseViewController::tableViewNumberOfRowsInSection(TableView *, int section)
{
    return int(m_dataSource.value(section).size());
}

TableViewCell *IMChooseViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                      const IndexPath &indexPath)
{
    // The block has the first say; if it returns null, the plain reusable cell below is used.
    if (cellForRowAtIndexPath)
        if (TableViewCell *cell = cellForRowAtIndexPath(tableView, indexPath))
            return cell;
    const QString identifier = QString::fromLatin1(kCellIdentifier);
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = new TableViewCell(TableViewCell::Style::Subtitle, identifier);
    return cell;
}

QStringList IMChooseViewController::sectionIndexTitlesForTableView(TableView *)
{
    if (m_showAllIndex)
        return m_sectionTitles;
    // Titles of empty sections are left out: if the titles begin A, B, C and only A and C hold
    // records, the index reads A, C.
    QStringList titles;
    for (int section = 0; section < m_dataSource.size(); ++section)
        if (!m_dataSource.at(section).isEmpty())
            titles << m_sectionTitles.value(section);
    return titles;
}

int IMChooseViewController::tableViewSectionForSectionIndexTitle(TableView *, const QString &title, int index)
{
    // Without the empty sections the index is shorter than the list: a title names its own section.
    const int section = int(m_sectionTitles.indexOf(title));
    // In an index reading A, C, a tap on C arrives with index 1, but the title is found at section
    // 2 of A, B, C. A title not in the list falls back to the given index.
    return section >= 0 ? section : index;
}

bool IMChooseViewController::tableViewCanEditRowAtIndexPath(TableView *, const IndexPath &)
{
    return true;
}

std::optional<qreal> IMChooseViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                              const IndexPath &indexPath)
{
    // The block receives the record rather than its path, so a height can depend on the content.
    if (heightForRowAtIndexPathCompletion)
        return heightForRowAtIndexPathCompletion(recordAtIndexPath(indexPath));
    return kRowHeight;
}

std::optional<qreal> IMChooseViewController::tableViewHeightForHeaderInSection(TableView *, int section)
{
    // A section without a header gets height 0, matching the null view returned for it below.
    return showsSection(section) ? kHeaderHeight : 0;
}

QWidget *IMChooseViewController::tableViewViewForHeaderInSection(TableView *tableView, int section)
{
    if (!showsSection(section))
        return nullptr;
    auto *header = new platform::ui::View(QRectF(0, 0, tableView->width(), kHeaderHeight));
    header->setBackgroundColor(QColor::fromRgbF(0.88f, 0.88f, 0.88f));
    auto *label = new platform::ui::Label(QRectF(10, 0, 100, kHeaderHeight));
    label->setBackgroundColor(Qt::transparent);
    label->setText(m_sectionTitles.value(section));
    header->addSubview(label);
    return header;
}

TableViewCell::EditingStyle IMChooseViewController::tableViewEditingStyleForRowAtIndexPath(TableView *,
                                                                                           const IndexPath &)
{
    // Insert and delete together: the round marks of choosing (the table shows them in editing mode).
    return TableViewCell::EditingStyle::Insert;
}

void IMChooseViewController::tableViewWillDisplayCell(TableView *, TableViewCell *cell, const IndexPath &)
{
    cell->setTintColor(QVLook::tintColor());
}

void IMChooseViewController::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // With this block set, a selection is handed straight to it and not recorded, so
    // m_selectedIndexPaths gains nothing for doneAction to deliver.
    if (didSelectRowAtIndexPathCompletion) {
        didSelectRowAtIndexPathCompletion(recordAtIndexPath(indexPath));
        return;
    }
    // A path is kept once even if its selection is reported again; otherwise its record would be
    // handed over twice.
    if (!m_selectedIndexPaths.contains(indexPath))
        m_selectedIndexPaths.append(indexPath);
}

void IMChooseViewController::tableViewDidDeselectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // The path must equal the one stored at selection, which holds as long as the sections do not
    // change; loadDataSource clears the list when it replaces them.
    m_selectedIndexPaths.removeAll(indexPath);
}
