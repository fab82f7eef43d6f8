/*
 * Shows one question as a title and a right-aligned time, refilled through setViewWithInfo
 * whenever the table reuses the row. It draws no separator itself; QVEdcConsultViewController adds
 * one when it creates the cell.
 */
#include "region/QVConsultCell.h"

#include "core/VariantValue.h"
#include "core/region/QVConsultTool.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVConsultCell::QVConsultCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    m_consultTitleLabel = new Label();
    m_consultTitleLabel->setFont(Label::systemFont(15));
    m_consultTitleLabel->setTextColor(QVLook::titleTextColor());
    contentView()->addSubview(m_consultTitleLabel);
    m_consultTimeLabel = new Label();
    m_consultTimeLabel->setFont(Label::systemFont(12));
    m_consultTimeLabel->setTextColor(Qt::gray);
    m_consultTimeLabel->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    contentView()->addSubview(m_consultTimeLabel);
}

QVConsultCell::~QVConsultCell() = default;

void QVConsultCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const qreal width = contentView()->width();
    // The height is the shared row constant, which the list also sets as its table's row height;
    // the two must stay equal or the texts sit off centre.
    const qreal height = QVConsultTool::kRowHeight;
    // At a width of 320 the time spans 190 to 310 and the title 10 to 185, a gap of 5 points.
    m_consultTimeLabel->setFrame(QRectF(width - 130, 0, 120, height));
    m_consultTitleLabel->setFrame(QRectF(10, 0, width - 145, height));
}

void QVConsultCell::setViewWithInfo(const QVariantMap &info)
{
    m_consultTitleLabel->setText(VariantValue::textValue(info.value(QStringLiteral("title"))));
    m_consultTimeLabel->setText(QVConsultTool::timeText(info.value(QStringLiteral("time"))));
}
