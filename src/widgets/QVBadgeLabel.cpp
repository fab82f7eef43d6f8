/*
 * Builds the whole badge in its constructor; the text and font come before the measuring.
 */
#include "widgets/QVBadgeLabel.h"

#include "widgets/QVLook.h"

QVBadgeLabel::QVBadgeLabel(const QRectF &frame, qint64 badge, QWidget *parent) : Label(frame, parent)
{
    const qint64 shown = qMin(badge, kLargestShown);
    setBackgroundColor(QVLook::alertRedColor());
    setTextAlignment(Qt::AlignHCenter);
    setTextColor(Qt::white);
    setFont(QVLook::captionFont());
    setText(QString::number(shown));
    sizeToFit();
    QRectF fitted = this->frame();
    // Only ever grows the fitted size: 9 x 15 becomes 20 x 20, while a wider text keeps its width.
    fitted.setWidth(qMax(fitted.width(), kMinimumSide));
    fitted.setHeight(qMax(fitted.height(), kMinimumSide));
    setFrame(fitted);
    setClipsToBounds(true);
    setCornerRadius(kMinimumSide / 2);
    setTag(kTag);
}
