#include "widgets/QVMySearchDisplayController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "widgets/QVSearchBar.h"

using platform::ui::ScrollView;
using platform::ui::TableView;
using platform::ui::TextField;

QVMySearchDisplayController::QVMySearchDisplayController(TextField *searchBar,
                                                         platform::ui::ViewController *contentsController)
    : QObject(contentsController), m_searchBar(searchBar), m_contents(contentsController)
{
    if (!searchBar)
        return;
    connect(searchBar, &TextField::editingDidBegin, this, [this] { setActive(true, true); });
    connect(searchBar, &TextField::editingChanged, this, [this] { searchTextChanged(); });
    if (QVSearchBar *bar = searchBarView())
        bar->cancelButton()->addTarget(
            this, [this] { setActive(false, true); }, platform::ui::Control::TouchUpInside);
}

QVSearchBar *QVMySearchDisplayController::searchBarView() const
{
    return m_searchBar ? qobject_cast<QVSearchBar *>(m_searchBar->parentWidget()) : nullptr;
}

QWidget *QVMySearchDisplayController::strip() const
{
    if (QVSearchBar *bar = searchBarView())
        return bar;
    return m_searchBar;
}

QVMySearchDisplayController::~QVMySearchDisplayController() = default;

TableView *QVMySearchDisplayController::searchResultsTableView()
{
    if (!m_results && m_contents) {
        m_results = new TableView(TableView::Style::Plain);
        m_results->setBackgroundColor(Qt::white);
        m_contents->view()->addSubview(m_results);
        m_results->hide();
    }
    return m_results;
}

void QVMySearchDisplayController::setActive(bool visible, bool animated)
{
    Q_UNUSED(animated)
    if (visible == m_active)
        return;
    m_active = visible;
    if (visible) {
        showSearchBar();
        if (m_searchBar && !m_searchBar->isFirstResponder())
            m_searchBar->becomeFirstResponder();
        searchTextChanged();
    } else {
        if (m_searchBar) {
            m_searchBar->setText(QString());
            m_searchBar->resignFirstResponder();
        }
        if (m_results)
            m_results->hide();
    }
    Q_EMIT activeChanged(visible);
}

void QVMySearchDisplayController::searchTextChanged()
{
    if (!m_active || !m_searchBar)
        return;
    TableView *results = searchResultsTableView();
    if (!results)
        return;
    if (m_searchBar->text().isEmpty()) {
        results->hide();
        return;
    }
    placeResults();
    results->reloadData();
    // Results that fill their frame with an opaque colour hide the list under them: Qt is told so, and
    // does not paint that list's rows again at every keystroke only to paint over them.
    results->setAttribute(Qt::WA_OpaquePaintEvent, coversWhatIsUnder(*results));
    results->show();
    results->raise();
}

bool QVMySearchDisplayController::coversWhatIsUnder(const platform::ui::View &results)
{
    return results.backgroundColor().alpha() == 255 && results.alpha() >= 1 && results.cornerRadius() <= 0 &&
           results.borderWidth() <= 0;
}

void QVMySearchDisplayController::showSearchBar()
{
    if (!m_contents || !m_searchBar)
        return;
    // A bar that heads a list scrolls away with it; the results hang below the bar, so a search started
    // in a scrolled list first brings the bar back into view, innermost list first. A field inside a
    // search bar's strip brings the whole strip: the field alone would stand against the line above it.
    platform::ui::View *root = m_contents->view();
    QWidget *bar = strip();
    for (QWidget *holder = bar->parentWidget(); holder && holder != root; holder = holder->parentWidget()) {
        auto *list = qobject_cast<ScrollView *>(holder);
        if (!list)
            continue;
        const QRectF shown(bar->mapTo(list, QPoint(0, 0)), bar->size());
        list->scrollRectToVisible(shown.translated(list->contentOffset()), false);
    }
}

void QVMySearchDisplayController::placeResults()
{
    if (!m_results || !m_contents || !m_searchBar)
        return;
    platform::ui::View *root = m_contents->view();
    // Below the bar when it sits in the screen's view; over the whole view when it sits elsewhere. A field
    // inside a search bar's strip hangs the results below the strip, not below the field.
    QWidget *bar = strip();
    const qreal top = root->isAncestorOf(bar) ? bar->mapTo(root, QPoint(0, bar->height())).y() : 0;
    m_results->setFrame(QRectF(0, top, root->width(), qMax<qreal>(0, root->height() - top)));
}
