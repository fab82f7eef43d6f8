/*
 * Builds the panel and its backdrop in the folded state and animates both to the unfolded state
 * and back. A tap first has to pass gestureRecognizerShouldBegin(), then goes through tapDisView()
 * to dismissView(), whose completion takes the view off its superview. Both animations work on
 * frames derived from m_screen, which is fixed at construction.
 */
#include "widgets/QVTopSelectView.h"

#include <QPointer>

#include "platform/ui/Animation.h"
#include "platform/ui/TapGestureRecognizer.h"

using platform::ui::Animation;
using platform::ui::GestureRecognizer;
using platform::ui::TapGestureRecognizer;
using platform::ui::View;

QVTopSelectView::QVTopSelectView(const QRectF &frame, QWidget *parent)
    : View(frame, parent), m_screen(frame.size())
{
    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this, [this](TapGestureRecognizer *sender) { tapDisView(sender); });
    tap->setShouldBegin(
        [this](GestureRecognizer *recognizer) { return gestureRecognizerShouldBegin(recognizer); });
    platform::ui::addGestureRecognizer(this, tap);

    const qreal width = m_screen.width();
    // The colour itself is black at 0.4, and the view's alpha is animated separately from 0 to 1,
    // so the fully shown backdrop is 40 percent black.
    m_backgroundViewUsedToShowGray = new View(QRectF(0, kBarHeight, width, m_screen.height() - kBarHeight));
    m_backgroundViewUsedToShowGray->setBackgroundColor(platform::ui::rgb(0, 0, 0, 0.4));
    m_backgroundViewUsedToShowGray->setAlpha(0);

    m_contentView = new View(QRectF(0, kBarHeight, width, kFoldedHeight));
    m_contentView->setBackgroundColor(Qt::white);
    m_contentView->setClipsToBounds(true);

    addSubview(m_backgroundViewUsedToShowGray);
    addSubview(m_contentView);
}

QVTopSelectView::~QVTopSelectView() = default;

void QVTopSelectView::showFromTop()
{
    Animation::animate(kAnimationSeconds, [this] {
        m_contentView->setFrame(QRectF(0, kBarHeight, m_screen.width(), unfoldedHeight()));
        m_backgroundViewUsedToShowGray->setAlpha(1);
    });
}

void QVTopSelectView::dismissView()
{
    // A second tap during the fold must not start another animation and removal. The flag is not
    // cleared again, so one instance folds once.
    if (m_dismissing)
        return;
    m_dismissing = true;
    // The view may be deleted before the animation ends; the guarded pointer then turns null and
    // the completion does nothing.
    QPointer<QVTopSelectView> self(this);
    Animation::animate(
        kAnimationSeconds,
        [this] {
            m_contentView->setFrame(QRectF(0, kBarHeight, m_screen.width(), kFoldedHeight));
            m_backgroundViewUsedToShowGray->setAlpha(0);
        },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}

void QVTopSelectView::tapDisView(TapGestureRecognizer *sender)
{
    (void)sender;
    dismissView();
}

bool QVTopSelectView::gestureRecognizerShouldBegin(GestureRecognizer *gestureRecognizer) const
{
    if (!gestureRecognizer)
        return true;
    const qreal y = gestureRecognizer->locationInView(this).y();
    // With a screen 664 high and a bar of 64 the band is 300 high: a tap at y = 200 is refused,
    // while y = 64 and y = 364 lie on the edges and may begin.
    return !(y > kBarHeight && y < kBarHeight + unfoldedHeight());
}
