#pragma once

#include <QPointer>
#include <QStringList>

#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// New-message and push settings: whether the system allows the app's notifications (shown, not
// switched), the push switch (only while the system allows them), the chat-notification detail, and
// sound and vibration. Rebuilt each time the page shows, so a change in the system settings shows on
// return. A switch's tag is section × 10 + row; the handler finds the row's title from it.
class QVPushSettingViewController : public ZRMyViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    explicit QVPushSettingViewController(QObject *parent = nullptr);
    ~QVPushSettingViewController() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QList<QStringList> titles() const { return m_titles; }
    QStringList descs() const { return m_descs; }

    void setSourceData();
    bool getSettingStateWithTag(int tag) const;
    void switchButtonPressed(platform::ui::Switch *button);
    // The switch shown for a tag, if its row is in view.
    platform::ui::Switch *switchWithTag(int tag) const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *, int) override
    {
        return 15;
    }
    std::optional<qreal> tableViewHeightForFooterInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    QWidget *tableViewViewForFooterInSection(platform::ui::TableView *tableView, int section) override;

private:
    QString titleForTag(int tag) const;
    qreal footerTextHeight(int section) const;

    QPointer<platform::ui::TableView> m_myTableView;
    QList<QStringList> m_titles;
    QStringList m_descs;
};
