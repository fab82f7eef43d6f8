#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/TableView.h"
#include "widgets/QVTopSelectView.h"

class HSHttpClient;

namespace platform::ui {
class Label;
}

// The drop-down picker with which a parent says where a child belongs, in one of two kinds:
// type 0 (kRegionType) three columns of regions (province, city, district) read from the bureau
// server, opening on the path of the bureau's own region (QVRegionCascade); type 1 (kSchoolType) the
// schools under one region code and the classes of the chosen school. The last column's tap reports
// the records chosen or preselected in the columns (region: first, second, tapped; school: school,
// tapped class, none) through didSelectWithInfo and closes the picker; a tap outside the panel only
// closes it. The picker runs one request at a time: a new one cancels the one in flight. Answers that
// are not lists and failures change nothing; an empty list empties its column and stops there.
class QVTopSelectRegionView : public QVTopSelectView,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kRegionType = 0;
    static constexpr int kSchoolType = 1;
    static constexpr qreal kTitleHeight = 35;
    static constexpr int kRegionRows = 100;
    static constexpr int kSchoolRows = 500;
    static constexpr int kClassRows = 100;
    // The delay before a preselected row shows as selected.
    static constexpr qint64 kPreselectDelayMSecs = 10;

    using DidSelectWithInfo =
        std::function<void(const QVariantMap &first, const QVariantMap &second, const QVariantMap &third)>;

    QVTopSelectRegionView(const QRectF &frame, int type, QWidget *parent = nullptr);
    ~QVTopSelectRegionView() override;

    int type() const { return m_type; }
    void setDidSelectWithInfo(DidSelectWithInfo block) { m_didSelectWithInfo = std::move(block); }

    // Drops the panel and loads: the level-1 regions (type 0) or the schools of region 0 (type 1).
    void showFromTop() override;
    // The same with the school list's region code.
    void showFromTopWithDataId(qint64 dataId);

    qint64 dataId() const { return m_dataId; }
    QVariantList firstFieldData() const { return m_firstFieldData; }
    QVariantList secondFieldData() const { return m_secondFieldData; }
    // Absent until the third column's first answer.
    std::optional<QVariantList> thirdFieldData() const { return m_thirdFieldData; }
    QVariantMap firstSelectData() const { return m_firstSelectData; }
    QVariantMap secondSelectData() const { return m_secondSelectData; }
    platform::ui::TableView *leftTableView() const { return m_leftTableView; }
    platform::ui::TableView *rightTableView() const { return m_rightTableView; }
    // None for type 1.
    platform::ui::TableView *thirdTableView() const { return m_thirdTableView; }
    platform::ui::Label *titleLabel() const { return m_titleLabel; }
    HSHttpClient *httpClient() const { return m_httpClient.get(); }

    // What the picker does with a list answer (the request blocks call these): the column of that
    // level, or the school column, takes the list and the cascade goes on from its preselected record.
    void regionAnswer(int level, const QVariantList &records);
    void schoolAnswer(const QVariantList &schools);

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    void build();
    platform::ui::TableView *addColumn(qreal x, qreal width, const QColor &background);
    HSHttpClient *createHttpClient();
    void requestRegionDataWithLevel(int level, qint64 code);
    void requestSchoolData();
    void requestClassDataWithSchoolId(const QVariant &schoolId);
    // Shows `row` of `table` selected after the short delay.
    void selectRowLater(platform::ui::TableView *table, int row);
    QVariantList *rowsOf(platform::ui::TableView *tableView);
    void report(const QVariantMap &first, const QVariantMap &second, const QVariantMap &third);

    int m_type;
    QVariantList m_firstFieldData;
    QVariantList m_secondFieldData;
    std::optional<QVariantList> m_thirdFieldData;
    QVariantList m_noRows;
    qint64 m_dataId = 0;
    QVariantMap m_firstSelectData;
    QVariantMap m_secondSelectData;
    platform::ui::TableView *m_leftTableView = nullptr;
    platform::ui::TableView *m_rightTableView = nullptr;
    platform::ui::TableView *m_thirdTableView = nullptr;
    platform::ui::Label *m_titleLabel = nullptr;
    DidSelectWithInfo m_didSelectWithInfo;
    std::unique_ptr<HSHttpClient> m_httpClient;
};
