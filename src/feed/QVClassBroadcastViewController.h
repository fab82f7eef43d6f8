#pragma once

#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// The current class's broadcasts, newest first, one notice row each; a row opens the broadcast's
// detail, and a teacher's "添加" opens the composer for a class broadcast. Both call the list back
// after a change. The cached list shows first, under a cache name of its own (the class tab keeps its
// mixed list of notices and broadcasts apart); every answer from the server stores the read time of
// the notices.
class QVClassBroadcastViewController : public ZRMyViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 80;
    static constexpr int kReadTimeContentType = 1;
    static constexpr const char *kNoneDataText = "暂无班级广播";

    explicit QVClassBroadcastViewController(QObject *parent = nullptr);
    ~QVClassBroadcastViewController() override;

    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList noticeData() const { return m_noticeData; }

    void viewDidLoad() override;

    void requestClassBroadcastViewInfo();
    void addClassBroadcastButtonPressed();

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_noticeData;
};
