#pragma once

#include <QPointer>
#include <QString>

#include "platform/layout/IndexPath.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/View.h"

class BaseTableCellDelegate;

namespace platform::ui {
class LongPressGestureRecognizer;
} // namespace platform::ui

// A sample contact row: a 34-point head picture at (10, 8), the name 10 points right of it, a 1-point
// grey line along the bottom of the content, and a long press on the row reported to the delegate with
// the row's index path (once, when the press begins).
class BaseTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kHeadSize = 34;
    static constexpr qreal kHeadX = 10;
    static constexpr qreal kHeadY = 8;
    static constexpr qreal kTextGap = 10;
    static constexpr double kBottomLineAlpha = 0.7;

    explicit BaseTableViewCell(Style style = Style::Default, const QString &reuseIdentifier = QString(),
                               QWidget *parent = nullptr);
    ~BaseTableViewCell() override;

    // Not owned; none is told nothing.
    BaseTableCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(BaseTableCellDelegate *delegate) { m_delegate = delegate; }
    platform::ui::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const platform::ui::IndexPath &indexPath) { m_indexPath = indexPath; }
    QString username() const { return m_username; }
    // Shows the name; the head picture is left as it is.
    void setUsername(const QString &username);
    platform::ui::View *bottomLineView() const { return m_bottomLineView; }
    // The row takes the view (the old one goes) and lays it out along the bottom.
    void setBottomLineView(platform::ui::View *view);
    platform::ui::LongPressGestureRecognizer *headerLongPress() const { return m_headerLongPress; }

    void layoutSubviews() override;

private:
    void headerLongPressed(platform::ui::LongPressGestureRecognizer *recognizer);

    BaseTableCellDelegate *m_delegate = nullptr;
    platform::ui::IndexPath m_indexPath;
    QString m_username;
    QPointer<platform::ui::View> m_bottomLineView;
    platform::ui::LongPressGestureRecognizer *m_headerLongPress = nullptr;
};
