#pragma once

#include <QObject>
#include <QPointer>

#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewController.h"

class QVSearchBar;

// A search bar over a results list, for a screen's own list: while active and the bar holds text, the
// results table covers the screen below the bar; the screen sets the table's data source and delegate
// and answers from searchBar()->text(). A field inside a QVSearchBar takes the bar's cancel button as
// the way out of the search. Editing in the bar makes it active; a bar inside a scrolled list
// is scrolled back into view when the search starts. Switching never animates.
//
// Ownership: the controller belongs to its contents screen; the results table to the screen's view.
class QVMySearchDisplayController : public QObject
{
    Q_OBJECT

public:
    QVMySearchDisplayController(platform::ui::TextField *searchBar,
                                platform::ui::ViewController *contentsController);
    ~QVMySearchDisplayController() override;

    platform::ui::TextField *searchBar() const { return m_searchBar; }
    platform::ui::ViewController *searchContentsController() const { return m_contents; }
    // Made on first use, in the screen's view; hidden while there is nothing to show.
    platform::ui::TableView *searchResultsTableView();

    bool isActive() const { return m_active; }
    // Activates (the bar takes the keyboard) or deactivates (the bar is emptied, the results go), at
    // once whatever `animated` says.
    void setActive(bool visible, bool animated);

    // Whether `results` paints every pixel of its frame itself (an opaque background, no rounded
    // corners, no border, no transparency), so that nothing under it need be painted.
    static bool coversWhatIsUnder(const platform::ui::View &results);

Q_SIGNALS:
    void activeChanged(bool active);

private:
    // The bar around the field, when the field sits in one.
    QVSearchBar *searchBarView() const;
    // What shows the search: the bar around the field, else the field.
    QWidget *strip() const;
    void searchTextChanged();
    void showSearchBar();
    void placeResults();

    QPointer<platform::ui::TextField> m_searchBar;
    QPointer<platform::ui::ViewController> m_contents;
    QPointer<platform::ui::TableView> m_results;
    bool m_active = false;
};
