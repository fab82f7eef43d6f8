#pragma once

#include <QVariantList>

#include "platform/ui/TableView.h"
#include "platform/ui/View.h"

class QVWrongTypeDropMenuViewDelegate;

// The drop-down of the wrong-question filter bar: a white list of 50-point rows (at most 300 points,
// then it scrolls) that opens downwards at y 109, under the bar, over a dimmed background. Choosing a
// row tells the delegate and closes it; a touch above or below the list closes it and says so.
// It is used once: it removes itself when its closing animation ends.
class QVWrongTypeDropMenuView : public platform::ui::View,
                                public platform::ui::TableViewDataSource,
                                public platform::ui::TableViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kTop = 109;
    static constexpr qreal kRowHeight = 50;
    static constexpr qreal kMaxHeight = 300;

    QVWrongTypeDropMenuView(const QRectF &frame, const QVariantList &data, QWidget *parent = nullptr);

    QVWrongTypeDropMenuViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVWrongTypeDropMenuViewDelegate *delegate) { m_delegate = delegate; }
    const QVariantList &sourceData() const { return m_sourceData; }
    qreal contentHeight() const { return m_contentHeight; }
    platform::ui::View *contentView() const { return m_contentView; }
    platform::ui::TableView *contentTableView() const { return m_contentTableView; }
    platform::ui::View *bgView() const { return m_bgView; }
    bool isClosing() const { return m_closing; }

    void showInView(platform::ui::View *view);
    void dismiss();
    void delegateDismiss();
    // A touch beginning at `point` (in this view): outside the list it closes the drop-down.
    void touchBeganAtPoint(const QPointF &point);

    int tableViewNumberOfRowsInSection(platform::ui::TableView *tableView, int section) override;
    platform::ui::TableViewCell *
    tableViewCellForRowAtIndexPath(platform::ui::TableView *tableView,
                                   const platform::ui::IndexPath &indexPath) override;
    void tableViewDidSelectRowAtIndexPath(platform::ui::TableView *tableView,
                                          const platform::ui::IndexPath &indexPath) override;

private:
    QVWrongTypeDropMenuViewDelegate *m_delegate = nullptr;
    QVariantList m_sourceData;
    qreal m_contentHeight = 0;
    platform::ui::View *m_contentView = nullptr;
    platform::ui::TableView *m_contentTableView = nullptr;
    platform::ui::View *m_topView = nullptr;
    platform::ui::View *m_bgView = nullptr;
    bool m_closing = false;
};
