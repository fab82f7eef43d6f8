#pragma once

#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include "messages/QVMainContactCellDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "widgets/ZRMyViewController.h"

class QVMySearchDisplayController;

// The whole school's contacts, grouped by the letter of the surname with an index down the side and a
// search over the names; a row's phone button calls the contact. It has no bar of its own: the
// address book page embeds it.
class QVSchoolContactViewController : public ZRMyViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate,
                                      public QVMainContactCellDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kSearchPlaceholder = "搜索";
    static constexpr const char *kNoPhoneText = "暂无电话号码";
    static constexpr qreal kSearchBarHeight = 44;
    static constexpr qreal kSectionHeaderHeight = 25;
    static constexpr int kAddressRows = 1000;

    explicit QVSchoolContactViewController(QObject *parent = nullptr);
    ~QVSchoolContactViewController() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::TextField *searchBar() const { return m_searchBar; }
    QVMySearchDisplayController *searchController() const { return m_searchController; }
    platform::ui::TableView *searchResultsTableView() const;
    // The groups ({"name", "data"}) in display order, and their titles (the side index).
    QVariantList allContacts() const { return m_allContacts; }
    QStringList searchIndexes() const { return m_searchIndexes; }
    // The server's list as it came, and the records the current search text finds.
    QVariantList contactsSearch() const { return m_contactsSearch; }
    QVariantList contactsDidSearch() const { return m_contactsDidSearch; }

    // "get_class_contents_address_<current class id>".
    static QString cacheName();

    void requestSchoolContactDataInfo();
    void dealContactData(const QVariantList &answer);
    void addContactsWithType(const QString &title, const QVariantList &data);
    void addSearchBar();
    void hideSearchBar();

    void viewDidLoad() override;

    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    QStringList sectionIndexTitlesForTableView(platform::ui::TableView *tableView) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    QWidget *tableViewViewForHeaderInSection(platform::ui::TableView *tableView, int section) override;

    void contactCellClickedAtIndexWithInfo(QVMainContactCell *cell, int index,
                                           const QVariantMap &info) override;

private:
    bool isResults(platform::ui::TableView *tableView) const;
    void search();

    QPointer<platform::ui::TableView> m_myTableView;
    QPointer<platform::ui::TableView> m_results;
    QPointer<platform::ui::TextField> m_searchBar;
    QVMySearchDisplayController *m_searchController = nullptr;
    QVariantList m_allContacts;
    QStringList m_searchIndexes;
    QVariantList m_contactsSearch;
    QStringList m_searchKeys; // the names of m_contactsSearch in the form the search compares
    QVariantList m_contactsDidSearch;
};
