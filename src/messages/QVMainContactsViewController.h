#pragma once

#include <memory>

#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "core/messages/QVContactsBook.h"
#include "messages/QVMainContactCellDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;
class QVMySearchDisplayController;

// The message centre's contacts book "通讯录": the class entries first (the class group chat, and for a
// teacher the whole-school address book), then the class's teachers, then its pupils by the letter of
// their names with a side index and a search over the pupils' names. A person row calls, opens a
// private chat or opens the person's feed page; a pupil's call and chat go to the parents, looked up
// first. It has no bar of its own and pushes through the message centre (`pViewController`).
class QVMainContactsViewController : public ZRMyViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate,
                                     public QVMainContactCellDelegate
{
    Q_OBJECT

public:
    static constexpr const char *kSchoolAddressTitle = "全校通讯录";
    static constexpr const char *kSearchPlaceholder = "搜索";
    static constexpr qreal kSearchBarHeight = 44;
    static constexpr qreal kSectionHeaderHeight = 25;
    static constexpr qreal kHeaderLabelHeight = 35;
    static constexpr int kListRows = 1000;
    static constexpr int kParentsRows = 10;
    // The space above and below a refusal's reason under the book.
    static constexpr qreal kRefusalMargin = 40;

    explicit QVMainContactsViewController(QObject *parent = nullptr);
    ~QVMainContactsViewController() override;

    ZRMyViewController *pViewController() const { return m_pViewController; }
    void setPViewController(ZRMyViewController *controller) { m_pViewController = controller; }

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::TextField *searchBar() const { return m_searchBar; }
    QVMySearchDisplayController *searchController() const { return m_searchController; }
    platform::ui::TableView *searchResultsTableView() const { return m_results; }
    QVariantList allContacts() const { return m_book.sections(); }
    QStringList searchIndexes() const { return m_book.indexTitles(); }
    QVariantList contactsSearch() const { return m_book.searchPool(); }
    QVariantList contactsDidSearch() const { return m_contactsDidSearch; }
    QVariantMap selectedUserInfo() const { return m_selectedUserInfo; }

    void addSearchBar();
    void hideSearchBar();
    void requestClassTeacherDataInfo();
    void requestClassStudentDataInfo();
    void requestParentsInfoWithOprationType(int type);
    void operationWithResult(const QVariant &answer, int type);
    // A list of the book that failed: the notice says why, and a refusal's reason stays under the book.
    void listRequestFailed(const platform::HttpError &error);
    void enterChatViewWithInfo(const QVariantMap &info, bool isTeacher);
    void callParentWithInfo(const QVariantMap &info);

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
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

    void contactCellClickedAtIndexWithInfo(QVMainContactCell *cell, int index,
                                           const QVariantMap &info) override;

private:
    bool isResults(platform::ui::TableView *tableView) const;
    bool isSchoolAddressRow(const platform::ui::IndexPath &indexPath) const;
    QVariantList sectionRows(int section) const;
    void push(platform::ui::ViewController *screen);

    QPointer<ZRMyViewController> m_pViewController;
    QPointer<platform::ui::TableView> m_myTableView;
    QPointer<platform::ui::TableView> m_results;
    QPointer<platform::ui::TextField> m_searchBar;
    QVMySearchDisplayController *m_searchController = nullptr;
    QVContactsBook m_book;
    QVariantList m_contactsDidSearch;
    QVariantMap m_selectedUserInfo;
    std::unique_ptr<HSHttpClient> m_studentHttpClient;
    std::unique_ptr<HSHttpClient> m_parentsHttpClient;
};
