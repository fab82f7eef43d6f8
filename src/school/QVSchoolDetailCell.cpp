#include "school/QVSchoolDetailCell.h"

#include "core/VariantValue.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
constexpr qreal kIconSize = 20;
constexpr qreal kDetailMargin = 12;
} // namespace

QVSchoolDetailCell::QVSchoolDetailCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_iconImageView = new ImageView();
    m_iconImageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    contentView()->addSubview(m_iconImageView);

    // Three numbers or a long address share the row: two lines, and a smaller font before the text is cut.
    m_detailLabel = new Label();
    m_detailLabel->setFont(QVLook::bodyFont());
    m_detailLabel->setTextColor(QVLook::titleTextColor());
    m_detailLabel->setNumberOfLines(2);
    m_detailLabel->setAdjustsFontSizeToFitWidth(true);
    m_detailLabel->setMinimumScaleFactor(0.8);
    contentView()->addSubview(m_detailLabel);
}

void QVSchoolDetailCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    m_iconImageView->setFrame(QRectF(kDetailMargin, (bounds.height() - kIconSize) / 2, kIconSize, kIconSize));
    const qreal textX = kDetailMargin * 2 + kIconSize;
    m_detailLabel->setFrame(QRectF(textX, 2, bounds.width() - textX - kDetailMargin, bounds.height() - 4));
}

void QVSchoolDetailCell::setViewWithInfo(const QVariantMap &info, const QString &key)
{
    m_key = key;
    m_iconImageView->setImage(Image::named(QStringLiteral("school_detail_%1").arg(key)));
    m_detailLabel->setText(VariantValue::textValue(info.value(key)));
    // A row as wide as its new frame does not resize, so it asks for its layout itself.
    setNeedsLayout();
}
