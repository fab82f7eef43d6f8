#pragma once

#include <QImage>
#include <QString>

#include "platform/ui/View.h"

namespace platform::ui {
class ImageView;
class Label;
} // namespace platform::ui

// A sample picture with a caption: for a frame of height h, the picture lies h / 6 below the top and
// h / 12 in from either side, with rounded corners of 5 points, and the caption covers its lower third
// in small white text on a translucent dark band. The index and the editing mark are kept for the owner.
class IMRemarkImageView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr qreal kCornerRadius = 5;
    static constexpr qreal kCaptionFontSize = 10;
    static constexpr qreal kCaptionPadding = 4;

    explicit IMRemarkImageView(const QRectF &frame, QWidget *parent = nullptr);
    ~IMRemarkImageView() override;

    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing) { m_editing = editing; }
    QString remark() const { return m_remark; }
    // Shows the caption; the picture stays as it is.
    void setRemark(const QString &remark);
    QImage image() const { return m_image; }
    void setImage(const QImage &image);

    platform::ui::ImageView *imageView() const { return m_imageView; }
    platform::ui::Label *remarkLabel() const { return m_remarkLabel; }

private:
    int m_index = 0;
    bool m_editing = false;
    QString m_remark;
    QImage m_image;
    platform::ui::ImageView *m_imageView = nullptr;
    platform::ui::Label *m_remarkLabel = nullptr;
};
