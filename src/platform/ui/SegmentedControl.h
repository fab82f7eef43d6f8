#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

#include "platform/ui/Control.h"

namespace platform::ui {

// A row of equally wide titled segments of which one at most is selected, drawn in the tint colour: a
// rounded outline, the selected segment filled with the tint and titled in white. A tap on a segment
// that is not selected selects it and sends ValueChanged; a tap on the selected one, and setting the
// selection by code, send nothing.
class SegmentedControl : public Control
{
    Q_OBJECT

public:
    static constexpr int kNoSegment = -1;

    explicit SegmentedControl(const QStringList &items, QWidget *parent = nullptr);
    SegmentedControl(const QStringList &items, const QRectF &frame, QWidget *parent = nullptr);
    ~SegmentedControl() override;

    template <typename F> ActionId addTarget(QObject *owner, F &&action, ControlEvents events)
    {
        return addTargetAs<SegmentedControl>(owner, std::forward<F>(action), events);
    }

    int numberOfSegments() const { return int(m_titles.size()); }
    QString titleForSegmentAtIndex(int segment) const { return m_titles.value(segment); }
    void setTitleForSegmentAtIndex(const QString &title, int segment);

    // kNoSegment when none is selected. An index outside the segments selects none.
    int selectedSegmentIndex() const { return m_selected; }
    void setSelectedSegmentIndex(int segment);

    // The theme's tint unless set.
    QColor tintColor() const;
    void setTintColor(const QColor &color);
    QFont titleFont() const { return m_font; }
    void setTitleFont(const QFont &font);

    // The segment under `point` (the control's points); kNoSegment outside the control.
    int segmentAtPoint(const QPointF &point) const;
    QRectF segmentFrame(int segment) const;

protected:
    void endTracking(const QPointF &point, bool inside) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QStringList m_titles;
    int m_selected = kNoSegment;
    QColor m_tintColor;
    QFont m_font;
};

} // namespace platform::ui
