/*
 * Builds a captioned picture whose layout is worked out once, in the constructor, from the frame
 * passed in. The caption is a subview of the picture, so it is placed in the picture's
 * coordinates, and the setters only pass new content to these two views.
 */
#include "chatViews/IMRemarkImageView.h"

#include "chatViews/UIImageView_HeadImage.h"
#include "chatViews/UILabel_Prase.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using platform::ui::ImageView;
using platform::ui::Label;

IMRemarkImageView::IMRemarkImageView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    // A 60 by 60 frame gives vertical 10 and horizontal 5: the picture is 50 by 50 at (5, 10),
    // leaving 5 points on the right and reaching the bottom edge.
    const qreal vertical = frame.height() / 6;
    const qreal horizontal = vertical / 2;
    m_imageView =
        new ImageView(QRectF(horizontal, vertical, frame.width() - vertical, frame.height() - vertical));
    m_imageView->setCornerRadius(kCornerRadius);
    m_imageView->setClipsToBounds(true);
    addSubview(m_imageView);

    // For that 50-point picture the caption is about 16.7 high and starts about 33.3 down.
    const qreal pictureHeight = m_imageView->height();
    const qreal captionHeight = pictureHeight / 3;
    m_remarkLabel = new Label(QRectF(0, pictureHeight - captionHeight, m_imageView->width(), captionHeight));
    m_remarkLabel->setClipsToBounds(true);
    m_remarkLabel->setNumberOfLines(0);
    // The band spans the picture; its text keeps clear of the picture's edges.
    m_remarkLabel->setTextInsets({0, kCaptionPadding, 0, kCaptionPadding});
    m_remarkLabel->setTextAlignment(Qt::AlignCenter);
    m_remarkLabel->setFont(Label::systemFont(kCaptionFontSize));
    m_remarkLabel->setTextColor(Qt::white);
    QColor band = QColor::fromRgbF(0.3f, 0.3f, 0.3f);
    band.setAlphaF(0.5f);
    m_remarkLabel->setBackgroundColor(band);
    m_imageView->addSubview(m_remarkLabel);
}

IMRemarkImageView::~IMRemarkImageView() = default;

void IMRemarkImageView::setRemark(const QString &remark)
{
    m_remark = remark;
    UILabel_Prase::setTextWithUsername(m_remarkLabel, remark);
    UIImageView_HeadImage::imageWithUsername(m_imageView, remark);
}

void IMRemarkImageView::setImage(const QImage &image)
{
    m_image = image;
    m_imageView->setImage(image);
}
