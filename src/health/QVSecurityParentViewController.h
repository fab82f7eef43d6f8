#pragma once

#include <optional>

#include <QColor>
#include <QDate>
#include <QList>
#include <QMap>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

// The parent's safety check-in list of the current pupil by school week: 22 weeks from the term's first
// day ("term.begin" of the sign-in's global settings), each a row of Monday to Friday with the arrival
// time above the leaving time, late arrivals and early leavings marked in colour. Weekdays come from
// each record's own calendar date and times show in the device's zone. Without a readable term start
// nothing is placed and "暂无数据" shows. The pupil's records are read 100 a page until a short page;
// the cached list (kept per pupil) shows first.
class QVSecurityParentViewController : public ZRMyViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kHeadTipHeight = 30;
    static constexpr qreal kWeekHeaderHeight = 40;
    static QColor lateColor() { return QColor(244, 88, 75); }
    static QColor earlyColor() { return QColor(105, 192, 27); }
    static QColor weekTitleColor() { return QColor(10, 78, 185); }

    explicit QVSecurityParentViewController(QObject *parent = nullptr);
    ~QVSecurityParentViewController() override;

    void viewDidLoad() override;
    void prepareData();
    void requestSecurityViewInfo();
    void dealParentSecurityWithData(const QVariant &data);

    std::optional<QDate> termBeginDate() const { return m_termBeginDate; }
    QList<QMap<int, QVariantMap>> allDataArray() const { return m_allDataArray; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    platform::ui::View *headTipView() const { return m_headTipView; }

    int numberOfSectionsInTableView(platform::ui::TableView *tableView) override;
    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForHeaderInSection(platform::ui::TableView *tableView,
                                                           int section) override;
    QWidget *tableViewViewForHeaderInSection(platform::ui::TableView *tableView, int section) override;

private:
    void requestPage(int page, QVariantList received, bool hasCache);

    platform::ui::TableView *m_myTableView = nullptr;
    platform::ui::View *m_headTipView = nullptr;
    std::optional<QDate> m_termBeginDate;
    QList<QMap<int, QVariantMap>> m_allDataArray;
};
