#pragma once

#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class View;
} // namespace platform::ui

// The stars of the current class as picture cards, two to a row. A card opens the star's detail; a
// teacher adds a star with "添加". The list loads when the view loads (the cached copy first) and again
// only when the add form or the detail reports a change.
class QVClassStarViewController : public ZRMyViewController,
                                  public platform::ui::TableViewDataSource,
                                  public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    explicit QVClassStarViewController(QObject *parent = nullptr);
    ~QVClassStarViewController() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::Button *addButton() const { return m_addButton; }
    QVariantList starData() const { return m_starData; }

    void viewDidLoad() override;

    void requestClassStarViewInfo();
    // "添加": the add form, whose successful post reloads this list.
    void addClassStarButtonPressed();
    // A card's tap: the detail of the record at the card's tag.
    void starViewPressed(platform::ui::View *card);

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;

private:
    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::Button *m_addButton = nullptr;
    QVariantList m_starData;
};
