/*
 * Builds the single label of a time row and fits it to its text whenever placeTimeLabel is called.
 * The label is not kept in a member but found again by its tag under the content view, so no other
 * view there may carry that tag.
 */
#include "chatViews/IMChatTimeCell.h"

#include "chatViews/IMChatRowLayout.h"
#include "platform/ui/Label.h"

using platform::ui::Label;

IMChatTimeCell::IMChatTimeCell(const QString &reuseIdentifier, QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent)
{
    auto *label = new Label;
    label->setTag(kTimeLabelTag);
    QColor shade(Qt::black);
    shade.setAlphaF(0.104f);
    label->setBackgroundColor(shade);
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(IMChatRowLayout::timeFont());
    label->setTextColor(Qt::white);
    label->setCornerRadius(4);
    label->setClipsToBounds(true);
    contentView()->addSubview(label);
    setBackgroundColor(Qt::transparent);
    contentView()->setBackgroundColor(Qt::transparent);
    setSelectionStyle(SelectionStyle::None);
}

Label *IMChatTimeCell::timeLabel() const
{
    return qobject_cast<Label *>(contentView()->viewWithTag(kTimeLabelTag));
}

void IMChatTimeCell::placeTimeLabel(const QString &text, qreal tableWidth)
{
    Label *label = timeLabel();
    label->setText(text);
    // The text has to be set before this, because the label measures what it currently holds. The
    // height of 1000 leaves the table's width as the practical limit.
    label->setFrame(
        IMChatRowLayout::timeLabelFrame(label->sizeThatFits(QSizeF(tableWidth, 1000)), tableWidth));
}
