#pragma once

#include "platform/ui/TableViewCell.h"

// The time row of a chat, 30 points high: one label (tag -1000) of white 12-point text on a faint dark
// rounded background. The chat screen sets its text and places it with placeTimeLabel.
class IMChatTimeCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    explicit IMChatTimeCell(const QString &reuseIdentifier = QLatin1String(kReuseIdentifier),
                            QWidget *parent = nullptr);

    platform::ui::Label *timeLabel() const;
    // Sets the text and centres the label, widened by 10 and heightened by 5, at the row's bottom, across
    // a table `tableWidth` wide.
    void placeTimeLabel(const QString &text, qreal tableWidth);

    static constexpr int kTimeLabelTag = -1000;
    static constexpr const char *kReuseIdentifier = "MessageCellTime";
};
