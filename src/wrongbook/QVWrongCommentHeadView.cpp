/*
 * Draws the upper end of the comment box as a picture filling a white strip as wide as the screen;
 * the flexible mask keeps the picture filling the strip when it is resized.
 */
#include "wrongbook/QVWrongCommentHeadView.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

QVWrongCommentHeadView::QVWrongCommentHeadView(QWidget *parent)
    : View(QRectF(0, 0, Window::keyScreenSize().width(), kHeight), parent)
{
    setBackgroundColor(Qt::white);
    m_contentImageView = new ImageView(bounds());
    m_contentImageView->setImage(
        Image::stretchable(Image::named(QStringLiteral("wrong_comment_up")), 60, 10));
    m_contentImageView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    addSubview(m_contentImageView);
}
