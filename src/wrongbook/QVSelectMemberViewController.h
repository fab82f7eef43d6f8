#pragma once

#include <functional>
#include <memory>

#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

class HSHttpClient;

// "请选择": the members of the current class for the wrong-question book's author filter: "全部" at the
// top, the teachers first, then the pupils grouped by the initial of their name (A to Z, then "其他").
// The two lists load on two clients, each from its cache first; a tap hands the member (or "全部") to
// the block and closes the picker. The index leads to the section of its title, also when there is
// no teacher section, never past the last.
class QVSelectMemberViewController : public ZRMyViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 44;
    static constexpr qreal kHeaderHeight = 35;

    explicit QVSelectMemberViewController(QObject *parent = nullptr);
    ~QVSelectMemberViewController() override;

    void setDidSelectWithInfo(std::function<void(const QVariantMap &)> block)
    {
        m_didSelectWithInfo = std::move(block);
    }

    void viewDidLoad() override;
    void requestClassTeacherDataInfo();
    void requestClassStudentDataInfo();
    void addContactsWithType(const QString &name, const QVariantList &data);
    void dealStudentData(const QVariantList &students);
    void headButtonPressed();

    const QVariantList &allContacts() const { return m_allContacts; }
    QStringList sectionTitles() const;
    const QStringList &searchIndexes() const { return m_searchIndexes; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }

    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    QStringList sectionIndexTitlesForTableView(platform::ui::TableView *tableView) override;
    int tableViewSectionForSectionIndexTitle(platform::ui::TableView *tableView, const QString &title,
                                             int index) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    QWidget *tableViewViewForHeaderInSection(platform::ui::TableView *tableView, int section) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void choose(const QVariantMap &pick);
    bool isTeacherSection(int section) const;

    std::function<void(const QVariantMap &)> m_didSelectWithInfo;
    QVariantList m_allContacts;
    QStringList m_searchIndexes;
    std::unique_ptr<HSHttpClient> m_studentHttpClient;
    platform::ui::TableView *m_myTableView = nullptr;
};
