/*
 * Shows one child as a table row and reports taps on the photo. The constructor creates the views
 * once, layoutSubviews places the labels whenever the row is laid out, and setViewWithInfo refills
 * everything for the child at hand. That call also decides whether the photo takes taps, which
 * studentImageViewPressed checks before it tells the delegate.
 */
#include "account/QVStudentsInfoCell.h"

#include <QUrl>

#include "account/QVStudentsInfoCellDelegate.h"
#include "core/VariantValue.h"
#include "core/account/QVVirivTool.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVStudentsInfoCell::QVStudentsInfoCell(QWidget *parent)
    : TableViewCell(Style::Default, QStringLiteral("QVStudentsInfoCell"), parent)
{
    setSelectionStyle(SelectionStyle::Gray);
    setBackgroundColor(Qt::white);
    contentView()->setBackgroundColor(Qt::white);
    m_photoButton = new Button(QRectF(15, 10, kPhotoSide, kPhotoSide));
    // Half the side, 30 of 60, turns the square into a circle; clipping cuts the image to it.
    m_photoButton->setCornerRadius(kPhotoSide / 2);
    m_photoButton->setClipsToBounds(true);
    m_photoButton->addTarget(
        this, [this] { studentImageViewPressed(); }, Control::TouchUpInside);
    contentView()->addSubview(m_photoButton);
    m_nameLabel = new Label();
    m_nameLabel->setFont(QVLook::textFont());
    m_nameLabel->setTextColor(QVLook::titleTextColor());
    contentView()->addSubview(m_nameLabel);
    m_descriptionLabel = new Label();
    m_descriptionLabel->setFont(QVLook::captionFont());
    m_descriptionLabel->setTextColor(QVLook::mutedColor());
    contentView()->addSubview(m_descriptionLabel);
    // Last: the accessory lays the row out, which needs the views above.
    setAccessoryType(AccessoryType::DisclosureIndicator);
}

QVStudentsInfoCell::~QVStudentsInfoCell() = default;

void QVStudentsInfoCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    // The text starts at 15 + 60 + 12 = 87, and 8 stay free on the right: a content width of 320
    // leaves 225 for the labels. Below 95 the difference would be negative, so it is held at 0.
    const qreal left = 15 + kPhotoSide + 12;
    const qreal width = qMax<qreal>(0, contentView()->width() - left - 8);
    m_nameLabel->setFrame(QRectF(left, 16, width, 24));
    m_descriptionLabel->setFrame(QRectF(left, 44, width, 20));
}

void QVStudentsInfoCell::setViewWithInfo(const QVariantMap &info)
{
    m_descriptionLabel->setText(
        QStringLiteral("%1 %2").arg(VariantValue::textValue(info.value(QStringLiteral("schoolName"))),
                                    VariantValue::textValue(info.value(QStringLiteral("classesName")))));
    m_nameLabel->setText(QVVirivTool::childRowName(info));
    // Set on every fill, in both directions, so a reused cell does not keep the state of the child
    // it showed before.
    m_photoButton->setUserInteractionEnabled(VariantValue::boolValue(info.value(QStringLiteral("audit"))));
    m_photoUrl = QVVirivTool::photoUrl(info);
    m_photoButton->setImageWithUrl(QUrl(m_photoUrl), Control::StateNormal,
                                   Image::named(QString::fromLatin1(kPlaceholderImage)));
}

// The method is public and can be called without a touch, so it checks the photo's state itself.
// With no delegate set the tap is dropped.
void QVStudentsInfoCell::studentImageViewPressed()
{
    if (!m_photoButton->isUserInteractionEnabled())
        return;
    if (m_delegate)
        m_delegate->studentCell(this, 0);
}
