#pragma once

#include "platform/ui/View.h"

namespace platform::ui {
class Label;
}

// The thin download bar of a resource row: a grey track with a green fill for the value (0 to 1), and
// below it the speed ("下载中：%@/s") and the remaining time.
class QVProgressView : public platform::ui::View
{
    Q_OBJECT

public:
    // The speed and time left are set in the system font at this size.
    static constexpr qreal kFigureFontSize = 9;

    explicit QVProgressView(const QRectF &frame, QWidget *parent = nullptr);

    double value() const { return m_value; }
    void setValue(double value, bool animation = true);
    void setDownSpeed(const QString &speed, const QString &overTime);
    void hiddenSpeedAndTimeView();

    platform::ui::View *progressBgView() const { return m_progressBgView; }
    platform::ui::View *contentProgressView() const { return m_contentProgressView; }
    platform::ui::Label *speedLad() const { return m_speedLad; }
    platform::ui::Label *timeLab() const { return m_timeLab; }

private:
    platform::ui::View *m_progressBgView = nullptr;
    platform::ui::View *m_contentProgressView = nullptr;
    platform::ui::Label *m_speedLad = nullptr;
    platform::ui::Label *m_timeLab = nullptr;
    double m_value = 0;
};
