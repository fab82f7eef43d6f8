#pragma once

#include "platform/ui/Label.h"

// A round unread-count badge: white 12-point digits on red, at least 20 x 20 points (a circle for one or
// two digits), counts above 99 shown as 99. Cells find and remove the previous one by its tag.
class QVBadgeLabel : public platform::ui::Label
{
    Q_OBJECT

public:
    static constexpr int kTag = -5000;
    static constexpr qint64 kLargestShown = 99;
    static constexpr qreal kMinimumSide = 20;

    // Keeps the frame's origin; the size follows the text.
    QVBadgeLabel(const QRectF &frame, qint64 badge, QWidget *parent = nullptr);

protected:
    // The badge paints its own round background and its digits never reach the corners, so it keeps
    // the smooth painted edge instead of a jagged widget mask.
    bool needsRoundedClipMask() const override { return false; }
};
