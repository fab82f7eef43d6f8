#pragma once

#include <functional>

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include "platform/layout/IndexPath.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

class IMChooseViewDelegate;

// A list screen for choosing several records: the delegate's records filed into the sections "A" to
// "Z" and "#" (IndexedCollation) by the text objectComparisonStringBlock gives each, ordered inside a
// section by comparisonObjectSelector, with a grey header and an index title for every section that
// holds records (for every section with showAllIndex). The bar button ("choose") puts the list into
// choosing mode, where every row shows a round mark and taps toggle rows; tapped again ("down") it
// leaves choosing mode and hands the chosen records, in the order chosen, to the delegate, whose true
// answer (or no answer) closes the screen. With defaultEditing the list opens in choosing mode and the
// button only finishes. The creator sets the delegate, the flags and the blocks before the view loads.
class IMChooseViewController : public ZRMyViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(bool defaultEditing READ defaultEditing WRITE setDefaultEditing)
    Q_PROPERTY(bool showAllIndex READ showAllIndex WRITE setShowAllIndex)

public:
    static constexpr qreal kRowHeight = 50;
    static constexpr qreal kHeaderHeight = 22;
    static constexpr qreal kBarButtonWidth = 60;
    static constexpr qreal kBarButtonHeight = 40;
    static constexpr const char *kCellIdentifier = "Cell";

    using StringBlock = std::function<QString(const QVariant &record)>;
    // True when the first record goes before the second.
    using ComparisonBlock = std::function<bool(const QVariant &first, const QVariant &second)>;
    using ViewDidLoadBlock = std::function<void(IMChooseViewController *screen)>;
    using CellBlock = std::function<platform::ui::TableViewCell *(platform::ui::TableView *,
                                                                  const platform::ui::IndexPath &)>;
    using HeightBlock = std::function<qreal(const QVariant &record)>;
    using SelectBlock = std::function<void(const QVariant &record)>;

    explicit IMChooseViewController(QObject *parent = nullptr);
    ~IMChooseViewController() override;

    IMChooseViewDelegate *delegate() const { return m_delegate; }
    // Not owned.
    void setDelegate(IMChooseViewDelegate *delegate) { m_delegate = delegate; }
    bool defaultEditing() const { return m_defaultEditing; }
    void setDefaultEditing(bool editing) { m_defaultEditing = editing; }
    bool showAllIndex() const { return m_showAllIndex; }
    void setShowAllIndex(bool show) { m_showAllIndex = show; }

    StringBlock objectComparisonStringBlock;
    ComparisonBlock comparisonObjectSelector;
    ViewDidLoadBlock viewDidLoadBlock;
    CellBlock cellForRowAtIndexPath;
    HeightBlock heightForRowAtIndexPathCompletion;
    SelectBlock didSelectRowAtIndexPathCompletion;

    // The sections of records shown, the index titles of the collation and the chosen rows.
    const QList<QVariantList> &dataSource() const { return m_dataSource; }
    const QStringList &sectionTitles() const { return m_sectionTitles; }
    const QList<platform::ui::IndexPath> &selectedIndexPaths() const { return m_selectedIndexPaths; }
    // The record at a row; an invalid QVariant outside the list.
    QVariant recordAtIndexPath(const platform::ui::IndexPath &indexPath) const;
    // Made at load; none before.
    platform::ui::TableView *tableView() const { return m_tableView; }
    platform::ui::Button *chooseButton() const { return m_chooseButton; }

    // Takes the delegate's records and shows them in place of what the list held (the choice goes with
    // them); nothing without a delegate that answers.
    void loadDataSource();
    // The records filed into one list per section title.
    QList<QVariantList> sortRecords(const QVariantList &records);
    // The section of a text; -1 for an empty one.
    int sectionForString(const QString &text) const;
    // The bar button's actions.
    void chooseAction(platform::ui::Button *sender);
    void doneAction();

    void viewDidLoad() override;

    // The list's data source and delegate.
    bool responds(platform::ui::DelegateOperation operation) const override;
    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    QStringList sectionIndexTitlesForTableView(platform::ui::TableView *tableView) override;
    int tableViewSectionForSectionIndexTitle(platform::ui::TableView *tableView, const QString &title,
                                             int index) override;
    bool tableViewCanEditRowAtIndexPath(platform::ui::TableView *tableView,
                                        const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    QWidget *tableViewViewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell::EditingStyle
    tableViewEditingStyleForRowAtIndexPath(platform::ui::TableView *tableView,
                                           const platform::ui::IndexPath &indexPath) override;
    // Rows take the app's tint for their choice marks.
    void tableViewWillDisplayCell(platform::ui::TableView *tableView, platform::ui::TableViewCell *cell,
                                  const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidDeselectRowAtIndexPath(platform::ui::TableView *tableView,
                                            const platform::ui::IndexPath &indexPath) override;

private:
    bool showsSection(int section) const;

    IMChooseViewDelegate *m_delegate = nullptr;
    bool m_defaultEditing = false;
    bool m_showAllIndex = false;
    QList<QVariantList> m_dataSource;
    QStringList m_sectionTitles;
    QList<platform::ui::IndexPath> m_selectedIndexPaths;
    QPointer<platform::ui::TableView> m_tableView;
    QPointer<platform::ui::Button> m_chooseButton;
};
