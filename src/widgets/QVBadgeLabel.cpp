#include "widgets/QVBadgeLabel.h"

QVBadgeLabel::QVBadgeLabel(const QRectF &frame, qint64 badge, QWidget *parent) : Label(frame, parent)
{
    const qint64 shown = qMin(badge, kLargestShown);
    setBackgroundColor(platform::ui::rgb(255, 0, 0));
    setTextAlignment(Qt::AlignHCenter);
    setTextColor(Qt::white);
    setFont(systemFont(12));
    setText(QString::number(shown));
    sizeToFit();
    QRectF fitted = this->frame();
    fitted.setWidth(qMax(fitted.width(), kMinimumSide));
    fitted.setHeight(qMax(fitted.height(), kMinimumSide));
    setFrame(fitted);
    setClipsToBounds(true);
    setCornerRadius(kMinimumSide / 2);
    setTag(kTag);
}
