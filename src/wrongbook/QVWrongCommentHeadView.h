#pragma once

#include "platform/ui/View.h"

namespace platform::ui {
class ImageView;
}

// The top edge of the detail's comment box (27 points), drawn from "wrong_comment_up" stretched in the
// middle, so that it joins the comment rows into one box.
class QVWrongCommentHeadView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr qreal kHeight = 27;

    explicit QVWrongCommentHeadView(QWidget *parent = nullptr);

    platform::ui::ImageView *contentImageView() const { return m_contentImageView; }

private:
    platform::ui::ImageView *m_contentImageView = nullptr;
};
