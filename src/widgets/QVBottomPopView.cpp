/*
 * Slides a content view up from the host's bottom edge and back down by animating its frame
 * between two positions. The class operations work on the key window: showing makes a new
 * container there, and closing finds one by tag and calls its dimiss(). The closing flag lets the
 * closing slide start only once, and its completion takes the container out of its superview.
 */
#include "widgets/QVBottomPopView.h"

#include <QPointer>

#include "platform/ui/Animation.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"

using platform::ui::Animation;
using platform::ui::TapGestureRecognizer;
using platform::ui::View;
using platform::ui::Window;

namespace {

View *createLine216WithFrame(const QRectF &frame)
{
    auto *line = new View(frame);
    line->setBackgroundColor(QVLook::lineColor());
    return line;
}

} // namespace

void QVBottomPopView::showWithContentView(View *contentView)
{
    if (!contentView)
        return;
    auto *container = new QVBottomPopView(Window::keyWindow());
    container->showWithContentView(contentView, Window::keyWindow());
}

void QVBottomPopView::dismiss()
{
    Window *window = Window::keyWindow();
    if (!window)
        return;
    if (auto *container = qobject_cast<QVBottomPopView *>(window->viewWithTag(kTag)))
        container->dimiss();
}

QVBottomPopView::QVBottomPopView(QWidget *parent) : View(parent)
{
    QWidget::hide();
}

QVBottomPopView::~QVBottomPopView() = default;

QRectF QVBottomPopView::contentFrame(bool up) const
{
    // The host's size: the screen's when shown in the window, as the class operation does.
    const qreal height = m_contentView->height();
    // In a host 667 high, content 180 high has its top at 487 when up, and at 667, just past the
    // bottom edge, when down.
    return QRectF(0, up ? this->height() - height : this->height(), width(), height);
}

void QVBottomPopView::showWithContentView(View *contentView, QWidget *inView)
{
    // A container serves one content view; a second call while it holds one changes nothing.
    if (!contentView || m_contentView)
        return;
    if (!inView) {
        // Content without a parent is adopted so that it is deleted with this container; content
        // that has a parent stays with it.
        if (!contentView->parentWidget())
            contentView->setParent(this);
        if (!parentWidget())
            deleteLater();
        return;
    }
    setTag(kTag);
    setFrame(QRectF(QPointF(0, 0), QSizeF(inView->size())));
    setBackgroundColor(Qt::transparent);
    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this, [this](TapGestureRecognizer *sender) { dimissPressed(sender); });
    platform::ui::addGestureRecognizer(this, tap);
    m_contentView = contentView;

    // Relies on setFrame above: width() is the host's width only from then on.
    m_contentView->addSubview(createLine216WithFrame(QRectF(0, 0, width(), 0.5)));
    if (auto *window = qobject_cast<Window *>(inView)) {
        window->addOverlay(this);
    } else if (auto *host = qobject_cast<View *>(inView)) {
        host->addSubview(this);
    } else {
        setParent(inView);
    }
    // The starting position has to be in place before the animation, which moves the content from
    // here to its raised frame.
    m_contentView->setFrame(contentFrame(false));
    addSubview(m_contentView);
    m_contentView->show();
    QWidget::show();
    raise();

    Animation::animate(kAnimationSeconds, [this] {
        m_contentView->setFrame(contentFrame(true));
        setBackgroundColor(QVLook::dimmingColor());
    });
}

void QVBottomPopView::dimissPressed(TapGestureRecognizer *sender)
{
    if (!m_contentView || !sender)
        return;
    // Both values are in this view's coordinates: with the content's top at 487, a tap at 300
    // closes and one at 500 does not.
    if (m_contentView->y() > sender->locationInView(this).y())
        dimiss();
}

void QVBottomPopView::dimiss()
{
    if (m_closing)
        return;
    m_closing = true;
    // The container may be destroyed before the slide ends; the guarded pointer is then null and
    // the completion does nothing.
    QPointer<QVBottomPopView> self(this);
    Animation::animate(
        kAnimationSeconds,
        [this] {
            if (m_contentView)
                m_contentView->setFrame(contentFrame(false));
            setBackgroundColor(Qt::transparent);
        },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}
