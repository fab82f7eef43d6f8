/*
 * Stacks two labels in a table cell, filled from one record and placed again at each layout pass
 * so that they follow the cell's width.
 */
#include "account/QVPhoneTableViewCell.h"

#include "core/VariantValue.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVPhoneTableViewCell::QVPhoneTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_phoneNameLabel = new Label();
    m_phoneNameLabel->setFont(QVLook::textFont());
    m_phoneNameLabel->setTextColor(QVLook::titleTextColor());
    contentView()->addSubview(m_phoneNameLabel);

    // Several numbers stay on one line; the font gives way a little before the line is cut.
    m_phoneLabel = new Label();
    m_phoneLabel->setFont(QVLook::bodyFont());
    m_phoneLabel->setTextColor(QVLook::tintColor());
    m_phoneLabel->setAdjustsFontSizeToFitWidth(true);
    m_phoneLabel->setMinimumScaleFactor(0.75);
    contentView()->addSubview(m_phoneLabel);
}

// The name spans 8 to 30 and the number 32 to 52, which leaves 8 below in a row of kRowHeight 60.
// Both keep 15 free on each side.
void QVPhoneTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const qreal width = contentView()->width();
    m_phoneNameLabel->setFrame(QRectF(15, 8, width - 30, 22));
    m_phoneLabel->setFrame(QRectF(15, 32, width - 30, 20));
}

// Both labels are assigned on every call, so a reused row keeps no text from its previous record.
void QVPhoneTableViewCell::setViewWithInfo(const QVariantMap &info)
{
    m_phoneNameLabel->setText(VariantValue::textValue(info.value(QStringLiteral("name"))));
    m_phoneLabel->setText(VariantValue::textValue(info.value(QStringLiteral("phone"))));
}
