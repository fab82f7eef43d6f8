/*
 * Builds a summary row as a single label on a clear cell; QVSummarizeView fills in the title and
 * shade each time it hands out the row.
 */
#include "feed/QVSummarizeCell.h"

#include "core/feed/QVGrowMenuLayout.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"
#include "widgets/UILabel_Corner.h"

using platform::ui::Label;

QVSummarizeCell::QVSummarizeCell(QWidget *parent)
    : TableViewCell(Style::Default, QString::fromLatin1(kReuseIdentifier), parent)
{
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
    // The label leaves kLabelInset free above and below, so the shades of two neighbouring rows
    // stand 2 points apart with the clear cell showing between them.
    m_contenLabel = new Label(QRectF(0, kLabelInset, QVGrowMenuLayout::kSummaryPanelWidth,
                                     QVGrowMenuLayout::kSummaryRowHeight - 2 * kLabelInset));
    m_contenLabel->setFont(QVLook::bodyFont());
    m_contenLabel->setTextColor(Qt::white);
    m_contenLabel->setTextAlignment(Qt::AlignCenter);
    // Titles of a dozen characters fit the narrow list by a slightly smaller type, clear of the box's
    // ends (the right one is round).
    m_contenLabel->setTextInsets({0, kTextPadding, 0, kTextPadding});
    m_contenLabel->setAdjustsFontSizeToFitWidth(true);
    m_contenLabel->setMinimumScaleFactor(0.7);
    contentView()->addSubview(m_contenLabel);
    // Only the right corners are rounded; the left end stays square against the list's edge.
    UILabel_Corner::setViewCornerRadiiWithCorners(m_contenLabel,
                                                  UILabel_Corner::TopRight | UILabel_Corner::BottomRight);
}

QVSummarizeCell::~QVSummarizeCell() = default;
