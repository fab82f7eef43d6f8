/*
 * Builds one week's row as five columns of two labels, each tagged with its line's base plus the
 * weekday, so that the two lookups can find a label again by the same sum without keeping
 * pointers.
 */
#include "health/QVParentSecurityCell.h"

#include "platform/ui/Label.h"
#include "widgets/QVGridLinesView.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

QVParentSecurityCell::QVParentSecurityCell(const QString &reuseIdentifier, qreal width)
    : TableViewCell(Style::Default, reuseIdentifier)
{
    setSelectionStyle(SelectionStyle::None);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    const qreal column = width / 5;
    for (int i = 0; i < 5; ++i)
        for (int row = 0; row < 2; ++row) {
            auto *label = new Label(QRectF(column * i, 30 * row, column, 30));
            // The loop counts from 0 but weekdays count from 1, hence the added 1: i = 2 in the
            // lower line gives 500 + 2 + 1 = 503, Wednesday's leaving time.
            label->setTag((row == 0 ? kReachTagBase : kLeaveTagBase) + i + 1);
            label->setFont(Label::systemFont(13));
            label->setTextAlignment(Qt::AlignCenter);
            contentView()->addSubview(label);
        }
    // One grid over the ten labels: each divider one line.
    contentView()->addSubview(new QVGridLinesView(QRectF(0, 0, width, kHeight), 5, 2, QVLook::lineColor(),
                                                  QVGridLinesView::AllEdges));
}

QVParentSecurityCell::~QVParentSecurityCell() = default;

Label *QVParentSecurityCell::reachLabel(int weekday) const
{
    // Days outside the range give null without a tag search, so callers have to check the result.
    return weekday >= 1 && weekday <= 5
               ? qobject_cast<Label *>(contentView()->viewWithTag(kReachTagBase + weekday))
               : nullptr;
}

Label *QVParentSecurityCell::leaveLabel(int weekday) const
{
    return weekday >= 1 && weekday <= 5
               ? qobject_cast<Label *>(contentView()->viewWithTag(kLeaveTagBase + weekday))
               : nullptr;
}
