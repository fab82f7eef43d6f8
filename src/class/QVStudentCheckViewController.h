#pragma once

#include <optional>

#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "widgets/QVChangeRequest.h"
#include "widgets/ZRMyViewController.h"

// "成员审核": the parents' pending requests to join the current class. A row asks in a sheet whether to
// approve or reject; a decision counts only when the server accepts it: then "操作成功" and the list
// loads again 0.2 s later, otherwise the failure text shows and the list stays. A decision runs on a
// client of its own, one at a time: the list loading again meanwhile (a push of a new request) neither
// cancels it nor loses its answer.
class QVStudentCheckViewController : public ZRMyViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr qint64 kReloadDelayMSecs = 200;
    static constexpr const char *kDoneText = "操作成功";
    static constexpr const char *kSubmitText = "提交...";

    explicit QVStudentCheckViewController(QObject *parent = nullptr);
    ~QVStudentCheckViewController() override;

    void requestParentsCheckDataInfo();
    void receiveParentJoinWith(const QVariantMap &request);
    void deleteParentInfoWith(const QVariantMap &request);
    // The sheet's message for a request: "<parent>:<account>".
    static QString sheetMessage(const QVariantMap &request);

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    const QVariantList &data() const { return m_data; }

    void viewDidLoad() override;

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void decided(const std::optional<QString> &problem);
    void decisionAccepted();

    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_data;
    QVChangeRequest m_decision;
};
