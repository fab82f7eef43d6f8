/*
 * Styles views, keeps a view's empty-list line and renders a view into an image. The rounding
 * helpers all end in layerToCornerRadius, which turns on clipping together with the radius. The
 * line is found by its tag among the direct children, not through a stored pointer, so each call
 * first clears what earlier calls left and then adds a line if asked.
 */
#include "widgets/UIView_QVLayer.h"

#include <QFontMetricsF>
#include <QGraphicsDropShadowEffect>
#include <QPainter>

#include "platform/ui/Label.h"
#include "platform/ui/View.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using platform::ui::Label;
using platform::ui::View;

namespace UIView_QVLayer {

namespace {

// Needs a view that is not null: layerToCornerRadius checks for itself, but the border calls do
// not.
void roundAndBorder(View *view, qreal radius, const QColor &borderColor)
{
    layerToCornerRadius(view, radius);
    view->setBorderColor(borderColor);
    view->setBorderWidth(0.5);
}

} // namespace

void layerToCircle(View *view)
{
    // The height is read once, at the call: a view 40 high gets radius 20, so the frame has to be
    // set before.
    if (view)
        layerToCornerRadius(view, view->frame().height() / 2);
}

void layerToCornerRadius(View *view, qreal radius)
{
    if (!view)
        return;
    view->setClipsToBounds(true);
    view->setCornerRadius(radius);
}

void layerToaBorderAndCornerRadius(View *view, qreal radius)
{
    if (view)
        roundAndBorder(view, radius, QVLook::mutedColor());
}

void layerToaBorderColor185AndCornerRadius(View *view, qreal radius)
{
    if (view)
        roundAndBorder(view, radius, platform::ui::rgb(185, 185, 185));
}

Label *noneDataTipShow(QWidget *view, bool show, const QString &message, qreal oy)
{
    if (!view)
        return nullptr;
    // Only the view's own line: a table inside it may carry a line of its own.
    const QList<QWidget *> children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    // The list is a copy of the child pointers, so detaching a child inside the loop does not
    // disturb the iteration.
    for (QWidget *child : children) {
        if (View::tagOf(child) != kNoneDataTipTag)
            continue;
        if (auto *old = qobject_cast<View *>(child)) {
            old->removeFromSuperview();
        } else {
            // Deletion waits for the event loop, but the widget is hidden and detached at once, so
            // a following call does not find it again.
            child->hide();
            child->setParent(nullptr);
            child->deleteLater();
        }
    }
    if (!show)
        return nullptr;

    auto *line = new Label(QRectF(0, oy, QVUserToolView::mainScreenSize().width(), 30));
    line->setTag(kNoneDataTipTag);
    line->setBackgroundColor(Qt::transparent);
    line->setTextAlignment(Qt::AlignHCenter);
    // 0.772 * 255 is 196.86, which rounds to a grey level of 197.
    const int level = qRound(0.772 * 255);
    line->setTextColor(QColor(level, level, level));
    line->setFont(Label::systemFont(25, true));
    // The letters look pressed into the page: a white copy one point below, without blur.
    auto *shadow = new QGraphicsDropShadowEffect(line);
    shadow->setColor(Qt::white);
    shadow->setOffset(0, 1);
    shadow->setBlurRadius(0);
    line->setGraphicsEffect(shadow);
    line->setText(message);
    // A message longer than the band (a server's reason) wraps inside the page's margins rather than
    // being cut.
    const qreal room = line->width() - 2 * kNoneDataTipMargin;
    if (QFontMetricsF(line->font()).horizontalAdvance(message) > room) {
        line->setNumberOfLines(0);
        line->setFrame(QRectF(kNoneDataTipMargin, oy, room, 30));
        // The height is measured at the narrowed width; the 30 points set just before are only a
        // starting frame.
        line->setFrame(QRectF(kNoneDataTipMargin, oy, room, line->sizeThatFits(QSizeF(room, 0)).height()));
    }
    if (auto *host = qobject_cast<View *>(view)) {
        host->addSubview(line);
    } else {
        // Qt leaves a widget hidden after setParent, so a host that is a plain widget needs the
        // show() that follows.
        line->setParent(view);
        line->show();
    }
    return line;
}

QImage convertViewToImage(QWidget *view)
{
    if (!view)
        return QImage();
    const QSize size = platform::ui::frameOf(view).size().toSize();
    // A zero width or height would give a null image, which QPainter cannot paint on.
    if (size.isEmpty())
        return QImage();
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(1);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // DrawChildren without DrawWindowBackground keeps areas that the view does not paint itself
    // transparent.
    view->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

} // namespace UIView_QVLayer
