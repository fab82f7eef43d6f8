/*
 * Lays out a picker row once, with masks that let label and line follow later width changes. The
 * text comes from the table's data source, and selection shows through the label's colour alone.
 */
#include "account/QVTopSelectedStyleCell.h"

#include "platform/ui/Appearance.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

QVTopSelectedStyleCell::QVTopSelectedStyleCell(const QString &reuseIdentifier, qreal width)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    setFrame(QRectF(0, 0, width, kRowHeight));
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    // The label starts 12 points in and ends 4 before the right edge: in a column of 125 it runs
    // from 12 to 121.
    m_nameLabel = new Label(QRectF(12, 0, width - 16, kRowHeight));
    m_nameLabel->setBackgroundColor(Qt::transparent);
    m_nameLabel->setFont(QVLook::bodyFont());
    m_nameLabel->setTextColor(Appearance::darkGrayColor());
    m_nameLabel->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_nameLabel->setAutoresizingMask(View::FlexibleWidth);
    contentView()->addSubview(m_nameLabel);
    View *line = QVUserToolView::createLineWithFrame(QRectF(0, kRowHeight - 0.5, width, 0.5));
    line->setAutoresizingMask(View::FlexibleWidth | View::FlexibleTopMargin);
    contentView()->addSubview(line);
}

QVTopSelectedStyleCell::~QVTopSelectedStyleCell() = default;

void QVTopSelectedStyleCell::setSelected(bool selected, bool animated)
{
    // The base class records the selected state first; the colour is then set for both cases, so
    // deselecting restores the grey.
    TableViewCell::setSelected(selected, animated);
    m_nameLabel->setTextColor(selected ? QVLook::tintColor() : Appearance::darkGrayColor());
}
