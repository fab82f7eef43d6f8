#pragma once

#include <QList>
#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

class QVMyCalssCourseCellDelegate;

namespace platform::ui {
class Button;
class ImageView;
class Label;
} // namespace platform::ui

// One course of the class as a table row: a cover, the course name and four menu buttons (tags 0 to
// 3: resources, the course's homework, wrong questions, scores) that tell the delegate the row and the
// button. No list shows it yet; the class courses page answers its callback.
class QVMyCalssCourseCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr qreal kRowHeight = 100;
    static constexpr int kMenuButtonCount = 4;

    explicit QVMyCalssCourseCell(qreal width, QWidget *parent = nullptr);
    ~QVMyCalssCourseCell() override;

    // Fills the row from a course record ("courseName") and remembers its index.
    void setViewWithInfo(const QVariantMap &info, int row);
    void menuButtonPressed(platform::ui::Button *button);

    int row() const { return m_row; }
    QVMyCalssCourseCellDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVMyCalssCourseCellDelegate *delegate) { m_delegate = delegate; }

    platform::ui::View *contentDataViewv() const { return m_contentDataViewv; }
    platform::ui::ImageView *courseImageView() const { return m_courseImageView; }
    platform::ui::Label *courseNameLabel() const { return m_courseNameLabel; }
    const QList<platform::ui::Button *> &menuButtons() const { return m_menuButtons; }

private:
    platform::ui::View *m_contentDataViewv = nullptr;
    platform::ui::ImageView *m_courseImageView = nullptr;
    platform::ui::Label *m_courseNameLabel = nullptr;
    QList<platform::ui::Button *> m_menuButtons;
    int m_row = 0;
    // Not owned: the list's owner.
    QVMyCalssCourseCellDelegate *m_delegate = nullptr;
};
