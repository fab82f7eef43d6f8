#pragma once

#include <QColor>

#include "platform/ui/View.h"

class QVariantAnimation;

namespace platform::ui {

// A thin progress bar (2 points, centred in the view's height) filled from the left by progress 0..1.
class ProgressView : public View
{
    Q_OBJECT

public:
    explicit ProgressView(QWidget *parent = nullptr);
    explicit ProgressView(const QRectF &frame, QWidget *parent = nullptr);

    // Values outside 0..1 are clamped; a value that is not a number counts as 0.
    float progress() const { return m_progress; }
    void setProgress(float progress, bool animated = false);
    QColor progressTintColor() const;
    void setProgressTintColor(const QColor &color);
    QColor trackTintColor() const { return m_trackColor; }
    void setTrackTintColor(const QColor &color);

    // The filled part as drawn now, in the view's points.
    QRectF filledRect() const;
    QSizeF sizeThatFits(const QSizeF &size) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRectF trackRect() const;

    float m_progress = 0;
    qreal m_shown = 0;
    QColor m_progressColor;
    QColor m_trackColor = QColor(183, 183, 183);
    QVariantAnimation *m_animation = nullptr;
};

} // namespace platform::ui
