#pragma once

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

namespace platform::ui::internal {

// The 20-point status bar a window draws over its screens: signal dots, the clock and the battery,
// dark on light screens or light on dark ones. It lets every touch through to the screen below.
class StatusBarStrip : public View
{
    Q_OBJECT

public:
    explicit StatusBarStrip(QWidget *parent = nullptr);
    ~StatusBarStrip() override;

    void setStyle(ViewController::StatusBarStyle style);
    ViewController::StatusBarStyle style() const { return m_style; }
    // The clock as drawn now, from the app's clock.
    QString timeText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void scheduleTick();

    ViewController::StatusBarStyle m_style = ViewController::StatusBarStyle::Default;
};

} // namespace platform::ui::internal
