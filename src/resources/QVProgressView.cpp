/*
 * Draws a download's progress as a fill inside a track, with two small labels below for the speed
 * and the time left. setValue moves the fill and shows the labels again, setDownSpeed only changes
 * their texts, and hiddenSpeedAndTimeView hides them until the next setValue.
 */
#include "resources/QVProgressView.h"

#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"

using namespace platform::ui;

QVProgressView::QVProgressView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(Qt::transparent);
    m_progressBgView = new View(QRectF(0, 0, frame.width(), 5));
    m_progressBgView->setBackgroundColor(QColor(199, 196, 197));
    // Cuts off a fill wider than the track, which a value above 1 would give.
    m_progressBgView->setClipsToBounds(true);
    addSubview(m_progressBgView);
    m_contentProgressView = new View(QRectF(0, 0, 0, 5));
    m_contentProgressView->setBackgroundColor(QColor(119, 212, 10));
    m_progressBgView->addSubview(m_contentProgressView);
    // Each pair holds the address of a label member and its left edge, so the loop creates both:
    // speed from 0 to 100, time from 100 to 200.
    for (auto [label, x] : {std::pair{&m_speedLad, 0}, std::pair{&m_timeLab, 100}}) {
        *label = new Label(QRectF(x, 10, 100, 10));
        (*label)->setBackgroundColor(Qt::transparent);
        // The phone's light grey, a shade darker than Qt's, in the small system font the row's design
        // gives its speed and time left.
        (*label)->setTextColor(QColor(170, 170, 170));
        (*label)->setFont(Label::systemFont(kFigureFontSize));
        addSubview(*label);
    }
}

void QVProgressView::setValue(double value, bool animation)
{
    m_value = value;
    m_speedLad->setHidden(false);
    m_timeLab->setHidden(false);
    // In a bar 200 wide, a value of 0.25 gives a fill of 50.
    const QRectF fill(0, 0, width() * value, 5);
    if (animation)
        Animation::animate(0.2, [this, fill] { m_contentProgressView->setFrame(fill); });
    else
        m_contentProgressView->setFrame(fill);
}

void QVProgressView::setDownSpeed(const QString &speed, const QString &overTime)
{
    m_speedLad->setText(QStringLiteral("下载中：%1/s").arg(speed));
    m_timeLab->setText(overTime);
}

void QVProgressView::hiddenSpeedAndTimeView()
{
    m_speedLad->setHidden(true);
    m_timeLab->setHidden(true);
}
