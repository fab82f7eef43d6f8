/*
 * Builds a day header whose subviews are placed once from the frame given at construction; later
 * calls only change texts and the bar's colour.
 */
#include "school/QVNewsHeadView.h"

#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVNewsHeadView::QVNewsHeadView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(Qt::white);
    m_leftColorView = new View(QRectF(0, 0, 5, frame.height()), this);
    // The date ends where the time begins: at a width of 320 it covers 20 to 220, and the time 220
    // to 310.
    m_dateLabel = new Label(QRectF(20, 0, frame.width() - 120, frame.height()), this);
    m_dateLabel->setFont(QVLook::textFont(true));
    m_dateLabel->setTextColor(QVLook::titleTextColor());
    m_timeLabel = new Label(QRectF(frame.width() - 100, 0, 90, frame.height()), this);
    m_timeLabel->setFont(QVLook::captionFont());
    m_timeLabel->setTextColor(QVLook::mutedColor());
    m_timeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QVNewsHeadView::~QVNewsHeadView() = default;

// Leaves the time label as it was, so a time set earlier stays visible.
void QVNewsHeadView::setViewWithDate(const QString &date, const QColor &leftColor)
{
    m_leftColorView->setBackgroundColor(leftColor);
    m_dateLabel->setText(date);
}

void QVNewsHeadView::setViewWithDate(const QString &date, const QString &time, const QColor &leftColor)
{
    setViewWithDate(date, leftColor);
    m_timeLabel->setText(time);
}
