#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
} // namespace platform::ui

class ZRCellButton;

// One classroom video of a course: its cover with a play button over it, the title, and the teacher
// with the time.
class QVCourseVideoCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr const char *kReuseIdentifier = "QVCourseVideoCell";
    static constexpr qreal kRowHeight = 170;
    static constexpr const char *kPlaceholderImage = "education_overView_default";

    explicit QVCourseVideoCell(qreal width, QWidget *parent = nullptr);
    ~QVCourseVideoCell() override;

    void setViewWithInfo(const QVariantMap &record);
    // The cover of a classroom video record of the current school.
    static QUrl coverUrl(const QVariantMap &record);
    static QUrl videoUrl(const QVariantMap &record);

    platform::ui::Label *classroomNameLabel() const { return m_classroomNameLabel; }
    platform::ui::Label *classroomInfoLabel() const { return m_classroomInfoLabel; }
    platform::ui::ImageView *classroomVideoImageView() const { return m_classroomVideoImageView; }
    ZRCellButton *playVideoButton() const { return m_playVideoButton; }

private:
    platform::ui::Label *m_classroomNameLabel = nullptr;
    platform::ui::Label *m_classroomInfoLabel = nullptr;
    platform::ui::ImageView *m_classroomVideoImageView = nullptr;
    ZRCellButton *m_playVideoButton = nullptr;
};
