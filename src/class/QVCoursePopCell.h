#pragma once

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class ImageView;
class Label;
} // namespace platform::ui

// A row of the course pop-up: the row's icon, its title and a one-line description. Every row after
// the first carries a dashed line in the theme colour at its top; the first never does, even when its
// view served another row before.
class QVCoursePopCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    static constexpr int kSeparatorTag = -1000;
    static constexpr qreal kRowHeight = 60;

    explicit QVCoursePopCell(QWidget *parent = nullptr);
    ~QVCoursePopCell() override;

    // A record with "image", "title" and "desc", and the row's index.
    void setViewWithInfo(const QVariantMap &info, int row);

    platform::ui::ImageView *titleImageView() const { return m_titleImageView; }
    platform::ui::Label *titleLabel() const { return m_titleLabel; }
    platform::ui::Label *descLabel() const { return m_descLabel; }

private:
    platform::ui::ImageView *m_titleImageView = nullptr;
    platform::ui::Label *m_titleLabel = nullptr;
    platform::ui::Label *m_descLabel = nullptr;
};
