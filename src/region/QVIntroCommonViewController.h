#pragma once

#include <QVariant>
#include <QVariantList>

#include "platform/ui/TableView.h"
#include "widgets/QVHomeSecondParentViewController.h"

namespace platform::ui {
class TextField;
class View;
} // namespace platform::ui

// The school pages of the region walk, in four modes (aType): the school types of a region (0), all
// its schools (1), the schools of one type (2) and a search by name (3). A type opens its schools, a
// school its introduction. A search on a school page turns the page itself into the search, keeping
// its type and "global"; on the types page it opens a new page. "没有数据" stands over an empty answer.
class QVIntroCommonViewController : public QVHomeSecondParentViewController,
                                    public platform::ui::TableViewDataSource,
                                    public platform::ui::TableViewDelegate
{
    Q_OBJECT
    Q_PROPERTY(int aType READ aType WRITE setAType)
    Q_PROPERTY(qint64 regionCode READ regionCode WRITE setRegionCode)
    Q_PROPERTY(QVariant schoolType READ schoolType WRITE setSchoolType)
    Q_PROPERTY(QString byName READ byName WRITE setByName)
    Q_PROPERTY(bool global READ global WRITE setGlobal)

public:
    explicit QVIntroCommonViewController(QObject *parent = nullptr);
    ~QVIntroCommonViewController() override;

    int aType() const { return m_aType; }
    void setAType(int type) { m_aType = type; }
    qint64 regionCode() const { return m_regionCode; }
    void setRegionCode(qint64 code) { m_regionCode = code; }
    QVariant schoolType() const { return m_schoolType; }
    void setSchoolType(const QVariant &type) { m_schoolType = type; }
    QString byName() const { return m_byName; }
    void setByName(const QString &name) { m_byName = name; }
    bool global() const { return m_global; }
    void setGlobal(bool global) { m_global = global; }
    platform::ui::TextField *searchText() const { return m_searchText; }
    platform::ui::TableView *myTableView() const { return m_myTableView; }
    QVariantList dataArr() const { return m_dataArr; }
    int finishedLoads() const { return m_finishedLoads; }

    void viewDidLoad() override;

    // The white search band of the region walk's pages, at the top of an embedded page and under the
    // bar of a pushed one, with its field (in `field`) and a separator `lineWidth` thick.
    static platform::ui::View *makeSearchBand(platform::ui::View *root, bool embedded, qreal lineWidth,
                                              platform::ui::TextField **field);

    void layoutContentView();
    void requestSchoolDataWithType();
    // A list answer of the server: "没有数据" over an empty one, the rows without null elements, the
    // cache (under `cacheName` unless empty) written, the table reloaded.
    void showSchoolAnswer(const QVariantList &answer, const QString &cacheName);
    bool textFieldShouldReturn(platform::ui::TextField *textField);

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;
    void scrollViewWillBeginDragging(platform::ui::ScrollView *scrollView) override;

private:
    int m_aType = 0;
    qint64 m_regionCode = 0;
    QVariant m_schoolType;
    QString m_byName;
    bool m_global = false;
    platform::ui::TextField *m_searchText = nullptr;
    platform::ui::TableView *m_myTableView = nullptr;
    QVariantList m_dataArr;
    int m_finishedLoads = 0;
};
