/*
 * Declares a reusable table row that owns no data of its own: it keeps pointers to two labels, and
 * setViewWithInfo writes the texts of the given map into them.
 */
#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Label;
}

// A row of the consultation list: the title, and the end date in square brackets.
class QVAdviceTableViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    // Both the labels' height and the separator's position come from this constant, not from the
    // cell's real height, so a table showing these rows has to use the same row height.
    static constexpr qreal kRowHeight = 50;

    explicit QVAdviceTableViewCell(const QString &reuseIdentifier = QStringLiteral("QVAdviceTableViewCell"),
                                   QWidget *parent = nullptr);
    ~QVAdviceTableViewCell() override;

    platform::ui::Label *adviceTitleLabel() const { return m_adviceTitleLabel; }
    platform::ui::Label *adviceTimeLabel() const { return m_adviceTimeLabel; }

    void setViewWithInfo(const QVariantMap &info);

protected:
    void layoutSubviews() override;

private:
    platform::ui::Label *m_adviceTitleLabel = nullptr;
    platform::ui::Label *m_adviceTimeLabel = nullptr;
};
