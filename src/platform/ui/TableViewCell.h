#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QMarginsF>
#include <QPointer>
#include <QString>

#include "platform/ui/CellImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform::ui {

class TableView;

// One row of a table: a white cell with a content view for the caller's views, the standard labels
// and picture laid out in one of four styles, an accessory at the trailing edge, a grey background
// while highlighted or selected, and the hairline separator at its bottom. Cells with a reuse
// identifier are kept by the table when they scroll away and handed out again by
// TableView::dequeueReusableCellWithIdentifier after prepareForReuse().
class TableViewCell : public View
{
    Q_OBJECT

public:
    enum class Style {
        Default,  // picture, then one label
        Value1,   // label on the left, grey detail right-aligned
        Value2,   // small tinted label right-aligned in a narrow column, detail after it
        Subtitle, // label with a smaller grey detail below it
    };
    enum class AccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark, DetailButton };
    enum class SelectionStyle { None, Blue, Gray, Default };
    enum class EditingStyle { None, Delete, Insert };

    explicit TableViewCell(Style style = Style::Default, const QString &reuseIdentifier = QString(),
                           QWidget *parent = nullptr);
    ~TableViewCell() override;

    Style style() const { return m_style; }
    QString reuseIdentifier() const { return m_reuseIdentifier; }

    // Add the cell's own views here: they move aside for the accessory, the delete control and the
    // swipe, as the standard labels do. Made when first asked for: a row of standard labels alone draws
    // them itself, a widget fewer.
    View *contentView() const;
    Label *textLabel();
    // None in the default style, which has a single label.
    Label *detailTextLabel();
    CellImageView *imageView();

    AccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(AccessoryType type);
    // A view of the caller's at the trailing edge (a switch, a badge); it replaces the accessory type.
    QWidget *accessoryView() const { return m_accessoryView; }
    void setAccessoryView(QWidget *view);
    // Tint of the checkmark and the detail button.
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor &color);
    // The disclosure indicator's grey chevron, its point at `rightEdge` and its middle at `centreY`: for a
    // picture that stands in for the indicator and must look the same as the rows around it.
    static void drawDisclosureChevron(QPainter &painter, qreal rightEdge, qreal centreY);

    SelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(SelectionStyle style);
    QColor selectedBackgroundColor() const { return m_selectedBackgroundColor; }
    void setSelectedBackgroundColor(const QColor &color);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Overrides the table's separator inset for this cell (left and right count).
    void setSeparatorInset(const QMarginsF &inset);
    // Where the table's separator is drawn at the cell's foot, in the cell's points; empty without one.
    QRectF separatorRect() const;
    // Where the line over the first row of a group is drawn; empty when the cell draws none.
    QRectF topSeparatorRect() const;

    bool isEditing() const { return m_editing; }
    // Whether the round mark of a multiple selection shows (checked while the cell is selected).
    bool showsSelectionMark() const { return m_showsSelectionMark; }
    bool isShowingDeleteConfirmation() const { return m_swipeOffset > 0; }

    // Resets what a reused cell carries over from its last row; subclasses extend it.
    virtual void prepareForReuse();

    void layoutSubviews() override;

Q_SIGNALS:
    void accessoryButtonTapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void subviewBecameWidget(View *subview) override;

private:
    // Where the content view lies, in the cell's points, whether it is made or not.
    QRectF contentRect() const;
    View *makeContentView();
    friend class TableView;

    // Set by the table.
    // In editing mode a cell shows the delete control, or the round mark of a multiple selection.
    void setEditing(bool editing, bool showsDeleteControl, bool showsSelectionMark = false);
    void setSeparator(bool visible, const QColor &color, qreal leftInset, qreal rightInset, bool topLine);
    void setSwipeOffset(qreal offset);
    qreal swipeOffset() const { return m_swipeOffset; }
    void setDeleteTitle(const QString &title);
    qreal deleteButtonWidth() const;
    QWidget *deleteButton() const { return m_deleteButton; }
    void setTrailingReserve(qreal reserve);
    void setDeleteHandler(const std::function<void()> &handler) { m_deleteHandler = handler; }
    // Where the accessory and the editing control sit, in the cell's coordinates.
    QRectF accessoryRect() const;
    QRectF deleteControlRect() const;
    QRectF selectionMarkRect() const;
    qreal accessoryWidth() const;
    qreal hairline() const;
    bool showsSelection() const;
    Label *newStandardLabel();

    Style m_style;
    QString m_reuseIdentifier;
    View *m_contentView = nullptr;
    // Where the standard labels were laid out, made content view or not.
    QRectF m_contentRect;
    QPointer<Label> m_textLabel;
    QPointer<Label> m_detailTextLabel;
    QPointer<CellImageView> m_imageView;
    AccessoryType m_accessoryType = AccessoryType::None;
    QPointer<QWidget> m_accessoryView;
    QColor m_tintColor;
    SelectionStyle m_selectionStyle = SelectionStyle::Default;
    QColor m_selectedBackgroundColor;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_editing = false;
    bool m_showsDeleteControl = false;
    bool m_showsSelectionMark = false;
    bool m_separatorVisible = true;
    QColor m_separatorColor;
    qreal m_separatorLeft = 15;
    qreal m_separatorRight = 0;
    std::optional<QMarginsF> m_customSeparatorInset;
    bool m_topSeparator = false;
    qreal m_swipeOffset = 0;
    qreal m_trailingReserve = 0;
    View *m_deleteButton = nullptr;
    QString m_deleteTitle;
    std::function<void()> m_deleteHandler;
};

} // namespace platform::ui
