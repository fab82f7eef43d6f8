/*
 * Declares the channel row, whose fixed height is shared by the table and the cell's own layout.
 */
#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
} // namespace platform::ui

// A row of the official channels: the channel's logo (rounded), its name and its description.
class QVEdcWeiboViewCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    // The frames in layoutSubviews are fixed numbers that fit this height (8 + 44 + 8), so change
    // them together.
    static constexpr qreal kRowHeight = 60;

    // The default identifier must match the string the list dequeues with, or cells are not
    // reused.
    explicit QVEdcWeiboViewCell(const QString &reuseIdentifier = QStringLiteral("QVEdcWeiboViewCell"),
                                QWidget *parent = nullptr);
    ~QVEdcWeiboViewCell() override;

    platform::ui::ImageView *logoImageView() const { return m_logoImageView; }
    platform::ui::Label *nameLabel() const { return m_nameLabel; }
    platform::ui::Label *descLabel() const { return m_descLabel; }

    void setViewWithInfo(const QVariantMap &info);

protected:
    void layoutSubviews() override;

private:
    platform::ui::ImageView *m_logoImageView = nullptr;
    platform::ui::Label *m_nameLabel = nullptr;
    platform::ui::Label *m_descLabel = nullptr;
};
