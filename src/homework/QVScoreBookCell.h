#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Label;
}

// A score book row: five bordered columns of equal width (tags 1000 to 1004), striped light blue on
// odd rows. What each column shows follows the signed-in user type (QVScoreBookTool).
class QVScoreBookCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 40;
    static constexpr int kFirstLabelTag = 1000;

    QVScoreBookCell(qreal width, const QString &reuseIdentifier = QStringLiteral("QVScoreBookCell"),
                    QWidget *parent = nullptr);
    ~QVScoreBookCell() override;

    void setViewWithInfo(const QVariantMap &info, int row);
    // The label of a column, 0 to 4; none beyond.
    platform::ui::Label *labelWithIndex(int column) const;
};
