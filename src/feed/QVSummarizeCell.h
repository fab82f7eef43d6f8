#pragma once

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Label;
}

// A row of the growth summary list (as wide as the list): one label across the row, its right end rounded,
// white text on the row's shade (QVSummarizeView colours it).
class QVSummarizeCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "Cell";
    static constexpr qreal kLabelInset = 1;
    // Room between the title and the ends of its shaded box.
    static constexpr qreal kTextPadding = 8;

    explicit QVSummarizeCell(QWidget *parent = nullptr);
    ~QVSummarizeCell() override;

    platform::ui::Label *contenLabel() const { return m_contenLabel; }

private:
    platform::ui::Label *m_contenLabel = nullptr;
};
