#pragma once

#include <QVariantList>
#include <QVariantMap>

#include "platform/ui/CollectionViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
class View;
} // namespace platform::ui

// One student of the class student grid, 60 by 80 points: the photo with rounded corners on a bordered
// background, the name under it, and a tick on a chosen student while the grid chooses (info type 3).
class QVStudentCollectionViewCell : public platform::ui::CollectionViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVStudentCollectionViewCell";
    static constexpr const char *kPlaceholderImage = "class_contact_default";
    static constexpr const char *kTickImage = "grow_student_selected";
    static constexpr qreal kWidth = 60;
    static constexpr qreal kHeight = 80;

    explicit QVStudentCollectionViewCell(QWidget *parent = nullptr);

    // Fills the item for `student`; with info type 3 the tick shows when `selectedData` holds it.
    void setStudentInfoWithData(const QVariantMap &student, int infoType, const QVariantList &selectedData);

    platform::ui::ImageView *headImageView() const { return m_headImageView; }
    platform::ui::View *headBgView() const { return m_headBgView; }
    platform::ui::ImageView *selectedImageView() const { return m_selectedImageView; }
    platform::ui::Label *nameLabel() const { return m_nameLabel; }

private:
    platform::ui::View *m_headBgView = nullptr;
    platform::ui::ImageView *m_headImageView = nullptr;
    platform::ui::ImageView *m_selectedImageView = nullptr;
    platform::ui::Label *m_nameLabel = nullptr;
};
