#pragma once

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Label;
}

// A school week of the parent's check-in list: five day columns (Monday to Friday), the arrival time
// above the leaving time, labels tagged 401 to 405 and 501 to 505.
class QVParentSecurityCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kHeight = 60;
    static constexpr int kReachTagBase = 400; // + weekday 1 to 5
    static constexpr int kLeaveTagBase = 500;

    QVParentSecurityCell(const QString &reuseIdentifier, qreal width);
    ~QVParentSecurityCell() override;

    // The arrival (or leaving) label of a weekday, 1 Monday to 5 Friday; none for other days.
    platform::ui::Label *reachLabel(int weekday) const;
    platform::ui::Label *leaveLabel(int weekday) const;
};
