/*
 * Draws the lower end of the comment box as a picture filling a white strip as wide as the screen;
 * the flexible mask keeps the picture filling the strip when it is resized.
 */
#include "wrongbook/QVWrongCommentFootView.h"

#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

QVWrongCommentFootView::QVWrongCommentFootView(QWidget *parent)
    : View(QRectF(0, 0, Window::keyScreenSize().width(), kHeight), parent)
{
    setBackgroundColor(Qt::white);
    m_contentImageView = new ImageView(bounds());
    m_contentImageView->setImage(
        Image::stretchable(Image::named(QStringLiteral("wrong_comment_bottom")), 60, 3));
    m_contentImageView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    addSubview(m_contentImageView);
}
