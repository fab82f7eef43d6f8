/*
 * Builds one list row with a title on the left and a bracketed date on the right, both inside the
 * cell's content view. The constructor creates the labels once, setViewWithInfo refills them from
 * a map each time the row is used, and layoutSubviews places them again from the current width.
 */
#include "region/QVAdviceTableViewCell.h"

#include "core/VariantValue.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

QVAdviceTableViewCell::QVAdviceTableViewCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_adviceTitleLabel = new Label();
    m_adviceTitleLabel->setFont(Label::systemFont(15));
    m_adviceTitleLabel->setTextColor(QVLook::titleTextColor());
    contentView()->addSubview(m_adviceTitleLabel);
    m_adviceTimeLabel = new Label();
    m_adviceTimeLabel->setFont(Label::systemFont(13));
    m_adviceTimeLabel->setTextColor(Qt::gray);
    m_adviceTimeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    contentView()->addSubview(m_adviceTimeLabel);
    // The cell's width is not known yet, so the line is simply 1000 wide, and at 49.5 it fills the
    // last half point of the 50-point row.
    contentView()->addSubview(
        QVUserToolView::createLine216WithFrame(QRectF(10, kRowHeight - 0.5, 1000, 0.5)));
}

QVAdviceTableViewCell::~QVAdviceTableViewCell() = default;

void QVAdviceTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const qreal width = contentView()->width();
    // At a width of 320 the date spans 210 to 310 and the title 10 to 205, which leaves 5 points
    // between them.
    m_adviceTimeLabel->setFrame(QRectF(width - 110, 0, 100, kRowHeight));
    m_adviceTitleLabel->setFrame(QRectF(10, 0, width - 125, kRowHeight));
}

void QVAdviceTableViewCell::setViewWithInfo(const QVariantMap &info)
{
    m_adviceTitleLabel->setText(VariantValue::textValue(info.value(QStringLiteral("title"))));
    // The brackets are added whatever the date holds, so an empty date text shows as "[]".
    m_adviceTimeLabel->setText(
        QStringLiteral("[%1]").arg(VariantValue::textValue(info.value(QStringLiteral("endDate")))));
}
