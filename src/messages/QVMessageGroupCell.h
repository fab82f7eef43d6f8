#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
} // namespace platform::ui

// A row of the class message groups: the class chat (group picture, the current class's name) or a
// private partner (photo from the teacher or parents folder, name), with the new-message mark.
class QVMessageGroupCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVMessageGroupCell";
    static constexpr qreal kRowHeight = 64;
    // The mark a tap hides until the row is filled again.
    static constexpr int kNewMessageTag = -100;

    explicit QVMessageGroupCell(QWidget *parent = nullptr);
    ~QVMessageGroupCell() override;

    void setViewWithInfo(const QVariantMap &info);

    platform::ui::ImageView *userImageView() const { return m_userImageView; }
    platform::ui::Label *userNameLabel() const { return m_userNameLabel; }
    platform::ui::ImageView *newMessageImageView() const { return m_newMessageImageView; }

    void layoutSubviews() override;

private:
    platform::ui::ImageView *m_userImageView = nullptr;
    platform::ui::Label *m_userNameLabel = nullptr;
    platform::ui::ImageView *m_newMessageImageView = nullptr;
};
