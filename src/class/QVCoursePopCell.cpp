/*
 * Places the icon and both labels once, in the constructor, and refills them for each row in
 * setViewWithInfo(). Since the table reuses cells, that method also brings the separator into line
 * with the new row, adding or removing it as needed. The separator is found by its tag among the
 * content view's children, as the cell keeps no pointer to it.
 */
#include "class/QVCoursePopCell.h"

#include <QPainter>

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
constexpr qreal kPopCellIconSide = 40;
constexpr qreal kPopCellTextX = 68;
constexpr int kPopCellDashCount = 56;

QImage dashedLine(const QSizeF &size)
{
    // Two pixels to a point: a line of 230 by 2 points becomes an image of 460 by 4 pixels, while
    // the painter still counts in points because the ratio is set on the image.
    const qreal scale = 2;
    QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // For a width of 230 the pitch is 230 / 56, about 4.1 points: a gap of 0.6, a dash of 2.9,
    // then another gap of 0.6. With a height of 2 the dash runs from y 0.5 to 1.5.
    const qreal pitch = size.width() / kPopCellDashCount;
    for (int dash = 0; dash < kPopCellDashCount; ++dash)
        painter.fillRect(QRectF(dash * pitch + pitch * 0.15, size.height() / 2 - 0.5, pitch * 0.7, 1),
                         QVLook::tintColor());
    return image;
}
} // namespace

// The identifier given here must equal the one QVCoursePopView dequeues with, or no cell would be
// found for reuse.
QVCoursePopCell::QVCoursePopCell(QWidget *parent)
    : TableViewCell(Style::Default, QStringLiteral("QVCoursePopCell"), parent)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    m_titleImageView =
        new ImageView(QRectF(16, (kRowHeight - kPopCellIconSide) / 2, kPopCellIconSide, kPopCellIconSide));
    contentView()->addSubview(m_titleImageView);
    // The 260 is the table's width, QVCoursePopView::kTableWidth, and has to change with it. It
    // leaves the title 260 - 68 - 10 = 182 points.
    m_titleLabel = new Label(QRectF(kPopCellTextX, 10, 260 - kPopCellTextX - 10, 22));
    m_titleLabel->setFont(QVLook::textFont(true));
    m_titleLabel->setTextColor(QVLook::titleTextColor());
    contentView()->addSubview(m_titleLabel);
    m_descLabel = new Label(QRectF(kPopCellTextX, 33, 260 - kPopCellTextX - 8, 18));
    m_descLabel->setFont(QVLook::captionFont());
    m_descLabel->setTextColor(QVLook::mutedColor());
    m_descLabel->setAdjustsFontSizeToFitWidth(true);
    m_descLabel->setMinimumScaleFactor(0.8);
    contentView()->addSubview(m_descLabel);
}

QVCoursePopCell::~QVCoursePopCell() = default;

void QVCoursePopCell::setViewWithInfo(const QVariantMap &info, int row)
{
    // All three are overwritten on each call, so nothing of the previous row stays; a key the
    // record lacks gives an empty text.
    m_titleImageView->setImage(Image::named(info.value(QStringLiteral("image")).toString()));
    m_titleLabel->setText(info.value(QStringLiteral("title")).toString());
    m_descLabel->setText(info.value(QStringLiteral("desc")).toString());
    if (row == 0) {
        for (QWidget *child : contentView()->subviews())
            if (View::tagOf(child) == kSeparatorTag)
                if (auto *line = qobject_cast<View *>(child))
                    line->removeFromSuperview();
        return;
    }
    // A reused cell that has its line keeps it; otherwise lines would pile up with each reuse.
    for (QWidget *child : contentView()->subviews())
        if (View::tagOf(child) == kSeparatorTag)
            return;
    // A row of hyphens in the theme colour: drawn as a dashed picture, since hyphens of a 15-point font
    // in a 2-point band would fall outside it.
    auto *dashes = new ImageView(QRectF(15, 0, 230, 2));
    dashes->setImage(dashedLine(QSizeF(230, 2)));
    dashes->setTag(kSeparatorTag);
    contentView()->addSubview(dashes);
}
