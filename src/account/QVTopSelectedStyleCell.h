#pragma once

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Label;
}

// A row of the region, school and class picker: one name label, no highlight background; the label
// turns the tint colour while the row is selected and dark grey otherwise. A 0.5-point grey line
// runs along its bottom.
class QVTopSelectedStyleCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 40;

    // `width` is the column's.
    QVTopSelectedStyleCell(const QString &reuseIdentifier, qreal width);
    ~QVTopSelectedStyleCell() override;

    platform::ui::Label *nameLabel() const { return m_nameLabel; }

    void setSelected(bool selected, bool animated = false) override;

private:
    platform::ui::Label *m_nameLabel = nullptr;
};
