#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

class QVStudentsInfoCellDelegate;

namespace platform::ui {
class Button;
class Label;
} // namespace platform::ui

// A child of the signed-in parent: the round photo, the name (with "(等待教师审核)" while no teacher
// approved the link) and school and class under it. A tap on the photo of an approved child tells the
// delegate (type 0); the photo of a waiting child takes no taps.
class QVStudentsInfoCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 80;
    static constexpr qreal kPhotoSide = 60;
    static constexpr const char *kPlaceholderImage = "class_contact_default_big";

    explicit QVStudentsInfoCell(QWidget *parent = nullptr);
    ~QVStudentsInfoCell() override;

    void setViewWithInfo(const QVariantMap &info);
    void studentImageViewPressed();

    // Not owned; the list that shows the cell.
    QVStudentsInfoCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVStudentsInfoCellDelegate *delegate) { m_delegate = delegate; }

    platform::ui::Button *photoButton() const { return m_photoButton; }
    platform::ui::Label *nameLabel() const { return m_nameLabel; }
    platform::ui::Label *descriptionLabel() const { return m_descriptionLabel; }
    QString photoUrl() const { return m_photoUrl; }

    void layoutSubviews() override;

private:
    platform::ui::Button *m_photoButton = nullptr;
    platform::ui::Label *m_nameLabel = nullptr;
    platform::ui::Label *m_descriptionLabel = nullptr;
    QVStudentsInfoCellDelegate *m_delegate = nullptr;
    QString m_photoUrl;
};
