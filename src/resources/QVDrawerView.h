#pragma once

#include <QPointer>
#include <QVariantList>
#include <QVariantMap>

#include "LevelGradeDelegate.h"
#include "platform/ui/TableView.h"
#include "platform/ui/View.h"
#include "widgets/SubMenuViewDelegate.h"

class DrawerViewDelegate;
class QVSubMenuView;

// The panel that slides down under a filter bar over a dimmed background: a plain list (kind 0), an
// option grid (1), a tag grid with the file-type row below it (2; the row reports kind 3), or the table
// of school levels and their grades (4). A touch on the dimmed area, or above the panel, closes it.
// Kind 2 stays open after a choice, so a tag and a file type can be set in one visit; the others close.
// The remembered selection (filter kind as text to index) marks the entry chosen last.
class QVDrawerView : public platform::ui::View,
                     public platform::ui::TableViewDataSource,
                     public platform::ui::TableViewDelegate,
                     public SubMenuViewDelegate,
                     public LevelGradeDelegate
{
    Q_OBJECT

public:
    static constexpr double kAnimationSeconds = 0.15;
    static constexpr int kFileTypeRowTag = 2000;

    QVDrawerView(const QRectF &frame, int viewType, const QVariantMap &selectedInfo, const QVariantList &data,
                 bool isClassResource, QWidget *parent = nullptr);
    ~QVDrawerView() override;

    void showInView(platform::ui::View *host);
    void dismissView();
    // A touch at `point` (in the drawer) closes it unless it falls in the panel's band.
    void touchAt(const QPointF &point);

    DrawerViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(DrawerViewDelegate *delegate) { m_delegate = delegate; }
    QVariantMap selectedInfo() const { return m_selectedInfo; }
    void setSelectedInfo(const QVariantMap &info) { m_selectedInfo = info; }

    int viewType() const { return m_viewType; }
    qreal topHeight() const { return m_topHeight; }
    qreal contentHeight() const { return m_contentHeight; }
    platform::ui::View *contentView() const { return m_contentView; }
    platform::ui::TableView *tableView() const { return m_tableView; }
    QVSubMenuView *gridView() const { return m_gridView; }
    QVSubMenuView *fileTypeView() const { return m_fileTypeView; }

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    std::optional<qreal> tableViewHeightForRowAtIndexPath(platform::ui::TableView *tableView,
                                                          const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;
    void subMenuSelectedClickWithView(QVSubMenuView *view, int index, const QVariantMap &data) override;
    void gradeButtonPressedWithLevel(int level, int index) override;

private:
    void initializeView();
    void report(int filterKind, int index, const QVariantMap &entry);

    int m_viewType = 0;
    QVariantMap m_selectedInfo;
    QVariantList m_data;
    bool m_isClassResource = false;
    qreal m_contentHeight = 255;
    qreal m_stretchH = 0;
    qreal m_topHeight = 105;
    platform::ui::View *m_bgView = nullptr;
    platform::ui::View *m_contentView = nullptr;
    platform::ui::TableView *m_tableView = nullptr;
    QVSubMenuView *m_gridView = nullptr;
    QVSubMenuView *m_fileTypeView = nullptr;
    DrawerViewDelegate *m_delegate = nullptr;
    bool m_dismissing = false;
};
