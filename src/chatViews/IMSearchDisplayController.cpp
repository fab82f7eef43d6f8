/*
 * Drives the search results table from resultsSource and a set of optional blocks. The constructor
 * makes this object the table's data source and delegate, after which the table's questions arrive
 * at the tableView methods; each passes its question to the matching block or answers with a
 * default when that block is unset. The row count is read from resultsSource at the time of the
 * call, so the table has to be reloaded after the list changes. The destructor undoes the link to
 * the table.
 */
#include "chatViews/IMSearchDisplayController.h"

#include "chatViews/BaseTableViewCell.h"
#include "chatViews/IMSearchBar.h"
#include "core/QVLocalizedStrings.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

// The search bar may be null: the base then gets a null text field. The base is initialised before
// m_imSearchBar, which is why the parameter is used here and not the member.
IMSearchDisplayController::IMSearchDisplayController(IMSearchBar *searchBar,
                                                     platform::ui::ViewController *contentsController)
    : QVMySearchDisplayController(searchBar ? searchBar->textField() : nullptr, contentsController),
      m_imSearchBar(searchBar)
{
    m_resultsTable = searchResultsTableView();
    if (m_resultsTable) {
        m_resultsTable->setDataSource(this);
        m_resultsTable->setDelegate(this);
        // Its rows draw their own line, as the list it searches does: the table's line would be a second.
        m_resultsTable->setSeparatorStyle(TableView::SeparatorStyle::None);
    }
}

IMSearchDisplayController::~IMSearchDisplayController()
{
    // The results table outlives this controller when the screen's view keeps it.
    if (m_resultsTable) {
        // The table would otherwise go on calling a destroyed object. If the table went first, the
        // QPointer is already null and there is nothing to detach.
        m_resultsTable->setDataSource(nullptr);
        m_resultsTable->setDelegate(nullptr);
    }
}

QString IMSearchDisplayController::searchResultsTitle() const
{
    return QVLocalizedStrings::text(QStringLiteral("searchResults"));
}

int IMSearchDisplayController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(resultsSource.size());
}

TableViewCell *IMSearchDisplayController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    // The block may decline a row by returning null; the row then falls through to the default
    // cell, just as it does with no block set.
    if (cellForRowAtIndexPathCompletion)
        if (TableViewCell *cell = cellForRowAtIndexPathCompletion(tableView, indexPath))
            return cell;
    const QString identifier = QString::fromLatin1(kCellIdentifier);
    TableViewCell *cell = tableView->dequeueReusableCellWithIdentifier(identifier);
    // A new cell is made only when the table has none to reuse under this identifier. No record is
    // put into it here, so rows that must show their record need the block.
    if (!cell)
        cell = new BaseTableViewCell(TableViewCell::Style::Default, identifier);
    return cell;
}

QString IMSearchDisplayController::tableViewTitleForHeaderInSection(TableView *, int)
{
    return searchResultsTitle();
}

bool IMSearchDisplayController::tableViewCanEditRowAtIndexPath(TableView *tableView,
                                                               const IndexPath &indexPath)
{
    return canEditRowAtIndexPath ? canEditRowAtIndexPath(tableView, indexPath) : false;
}

std::optional<qreal> IMSearchDisplayController::tableViewHeightForRowAtIndexPath(TableView *tableView,
                                                                                 const IndexPath &indexPath)
{
    if (heightForRowAtIndexPathCompletion)
        return heightForRowAtIndexPathCompletion(tableView, indexPath);
    return kRowHeight;
}

TableViewCell::EditingStyle
IMSearchDisplayController::tableViewEditingStyleForRowAtIndexPath(TableView *, const IndexPath &)
{
    // Any value other than 1 or 2, such as 0 or 7, gives None. The style is the same for all rows;
    // whether a row can be edited at all is decided separately by canEditRowAtIndexPath.
    switch (editingStyle) {
    case 1:
        return TableViewCell::EditingStyle::Delete;
    case 2:
        return TableViewCell::EditingStyle::Insert;
    default:
        return TableViewCell::EditingStyle::None;
    }
}

void IMSearchDisplayController::tableViewDidSelectRowAtIndexPath(TableView *tableView,
                                                                 const IndexPath &indexPath)
{
    if (didSelectRowAtIndexPathCompletion)
        didSelectRowAtIndexPathCompletion(tableView, indexPath);
}

void IMSearchDisplayController::tableViewDidDeselectRowAtIndexPath(TableView *tableView,
                                                                   const IndexPath &indexPath)
{
    if (didDeselectRowAtIndexPathCompletion)
        didDeselectRowAtIndexPathCompletion(tableView, indexPath);
}
