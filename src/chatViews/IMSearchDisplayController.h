#pragma once

#include <functional>

#include <QPointer>
#include <QVariantList>

#include "chatViews/IMSearchBar.h"
#include "platform/ui/TableView.h"
#include "widgets/QVMySearchDisplayController.h"

// A search over a screen's list whose results table is driven by blocks: one section ("searchResults")
// with a row per element of resultsSource. The owner fills resultsSource as the bar's text changes and
// reloads the results table itself. Rows come from cellForRowAtIndexPathCompletion (else a sample
// contact row), heights from heightForRowAtIndexPathCompletion (else 50); a row is editable only when
// canEditRowAtIndexPath says so, with the style editingStyle. The bar's cancel button ends the search.
class IMSearchDisplayController : public QVMySearchDisplayController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 50;
    static constexpr const char *kCellIdentifier = "ContactListCell";

    using CellBlock = std::function<platform::ui::TableViewCell *(platform::ui::TableView *,
                                                                  const platform::ui::IndexPath &)>;
    using BoolBlock = std::function<bool(platform::ui::TableView *, const platform::ui::IndexPath &)>;
    using HeightBlock = std::function<qreal(platform::ui::TableView *, const platform::ui::IndexPath &)>;
    using PathBlock = std::function<void(platform::ui::TableView *, const platform::ui::IndexPath &)>;

    IMSearchDisplayController(IMSearchBar *searchBar, platform::ui::ViewController *contentsController);
    ~IMSearchDisplayController() override;

    IMSearchBar *imSearchBar() const { return m_imSearchBar; }
    // The localised "searchResults", the results' section title.
    QString searchResultsTitle() const;

    QVariantList resultsSource;
    // 0 none, 1 delete (the default), 2 insert.
    int editingStyle = 1;
    CellBlock cellForRowAtIndexPathCompletion;
    BoolBlock canEditRowAtIndexPath;
    HeightBlock heightForRowAtIndexPathCompletion;
    PathBlock didSelectRowAtIndexPathCompletion;
    PathBlock didDeselectRowAtIndexPathCompletion;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    QString tableViewTitleForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView *tableView,
                                        const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    platform::ui::TableViewCell::EditingStyle
    tableViewEditingStyleForRowAtIndexPath(platform::ui::TableView *tableView,
                                           const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(platform::ui::TableView *tableView,
                                            const platform::ui::IndexPath &indexPath) override;

private:
    QPointer<IMSearchBar> m_imSearchBar;
    QPointer<platform::ui::TableView> m_resultsTable;
};
