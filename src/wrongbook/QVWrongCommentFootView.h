#pragma once

#include "platform/ui/View.h"

namespace platform::ui {
class ImageView;
}

// The bottom edge of the detail's comment box (16 points), drawn from "wrong_comment_bottom" stretched in the
// middle, so that it joins the comment rows into one box.
class QVWrongCommentFootView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr qreal kHeight = 16;

    explicit QVWrongCommentFootView(QWidget *parent = nullptr);

    platform::ui::ImageView *contentImageView() const { return m_contentImageView; }

private:
    platform::ui::ImageView *m_contentImageView = nullptr;
};
