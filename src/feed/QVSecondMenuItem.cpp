/*
 * Builds a column of round label buttons from a list in the user defaults, slides them in, and
 * reports the marked labels once as it closes. Construction puts the buttons at their starting
 * frames; the slide then starts from the constructor, didMoveToWindow or showEvent, whichever
 * first finds the menu visible in a window, and m_slid keeps it to one run. Each press changes the
 * button's look and m_screenConditionArray together, and selfViewDisAppear hands that list to the
 * delegate. Presses and gestures are both gated by takesTouches, so they count only between the
 * end of the slide and the start of closing.
 */
#include "feed/QVSecondMenuItem.h"

#include "core/VariantValue.h"
#include "core/feed/QVGrowMenuLayout.h"
#include "core/feed/QVGrowTimeline.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"

using platform::ui::Animation;
using platform::ui::Button;
using platform::ui::GestureRecognizer;
using platform::ui::SwipeGestureRecognizer;
using platform::ui::TapGestureRecognizer;
using platform::ui::View;
using platform::ui::Window;

// The rectangle only places the button column. The layer itself is sized to the whole screen in
// initializationView, so a tap outside a smaller `frame` still closes the menu.
QVSecondMenuItem::QVSecondMenuItem(const QRectF &frame, const QVariantList &marked, QWidget *parent)
    : View(parent), m_superRect(frame.isEmpty() ? QRectF(QPointF(0, 0), Window::keyScreenSize()) : frame),
      m_screenConditionArray(marked)
{
    // Buttons take their own taps; everything else on the layer closes it.
    const auto onLayer = [this](GestureRecognizer *, QWidget *, const QPointF &) { return takesTouches(); };
    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this, [this] { selfViewDisAppear(); });
    tap->setShouldReceiveTouch(onLayer);
    platform::ui::addGestureRecognizer(this, tap);
    // Each recognizer is given one direction, so four of them are needed to close on a swipe any
    // way.
    for (const SwipeGestureRecognizer::DirectionFlag direction :
         {SwipeGestureRecognizer::Up, SwipeGestureRecognizer::Down, SwipeGestureRecognizer::Left,
          SwipeGestureRecognizer::Right}) {
        auto *swipe = new SwipeGestureRecognizer;
        swipe->setDirection(direction);
        swipe->addTarget(this, [this] { selfViewDisAppear(); });
        swipe->setShouldReceiveTouch(onLayer);
        platform::ui::addGestureRecognizer(this, swipe);
    }
    initializationView();
}

QVSecondMenuItem::~QVSecondMenuItem()
{
    // The delayed removal set up in selfViewDisAppear is registered under this object, so it is
    // dropped here if the menu dies first.
    platform::Scheduler::instance().cancelAll(this);
}

QVSecondMenuItemDelegate *QVSecondMenuItem::delegate() const
{
    // A delegate that was a QObject reads as null once it is destroyed. Any other delegate cannot
    // be tracked and is returned as stored, so it must outlive the menu or be reset.
    return m_delegateIsObject && !m_delegateObject ? nullptr : m_delegate;
}

void QVSecondMenuItem::setDelegate(QVSecondMenuItemDelegate *delegate)
{
    m_delegate = delegate;
    // The flag tells two null pointers apart: null with the flag set is a QObject that has died,
    // null with the flag clear is a delegate that never was a QObject.
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

void QVSecondMenuItem::initializationView()
{
    // Deleting the column deletes the buttons inside it, so m_buttons must be emptied too or it
    // would keep dangling pointers.
    for (QWidget *child : subviews())
        delete child;
    m_buttons.clear();
    m_imageNameArray = platform::UserDefaults::standardUserDefaults()
                           .objectForKey(QString::fromLatin1(QVGrowTimeline::kCurrentGrowLabelsKey))
                           .toList();
    // This can be less than the number of stored labels: with six it is 0, so both loops below do
    // nothing while m_imageNameArray still holds all six.
    const int count = QVGrowMenuLayout::labelButtonCount(int(m_imageNameArray.size()));

    m_basicView = new View(QVGrowMenuLayout::labelColumnFrame(m_superRect, int(m_imageNameArray.size())));
    addSubview(m_basicView);
    setFrame(QRectF(QPointF(0, 0), Window::keyScreenSize()));

    for (int i = 0; i < count; ++i) {
        auto *button = new Button(Button::Type::Custom);
        button->setFrame(QVGrowMenuLayout::labelButtonFrame(i, false));
        button->setCornerRadius(QVGrowMenuLayout::kLabelButtonSide / 2);
        button->setClipsToBounds(true);
        button->setTitle(
            VariantValue::textValue(m_imageNameArray.at(i).toMap().value(QStringLiteral("name"))));
        button->titleLabel()->setFont(QVLook::bodyFont());
        button->titleLabel()->setAdjustsFontSizeToFitWidth(true);
        button->titleLabel()->setMinimumScaleFactor(0.7);
        button->setTitleColor(Qt::black, Button::StateNormal);
        button->setTitleColor(Qt::white, Button::StateSelected);
        button->setBackgroundColor(Qt::white);
        button->setTag(QVGrowMenuLayout::kFirstButtonTag + i);
        button->addTarget(
            this, [this](Button *sender) { labelMenuButtonPressed(sender); }, Button::TouchUpInside);
        m_basicView->addSubview(button);
        m_buttons << button;
    }
    // Marks come from the labels given at construction; value(i) reads as false past the end of
    // the list, leaving such a button unmarked.
    const QList<bool> marks = QVGrowMenuLayout::labelMarks(m_imageNameArray, m_screenConditionArray);
    for (int i = 0; i < count; ++i)
        if (marks.value(i))
            setMarked(m_buttons.at(i), true);

    // The buttons wait out of view, and touches do not count, until the menu reaches a window: a view
    // outside a shown window would not move in steps but land at once.
    m_opening = true;
    m_slid = false;
    if (isInWindow() && isVisible())
        slideIn();
}

void QVSecondMenuItem::didMoveToWindow()
{
    // A menu placed in a window while still hidden fails this test and leaves m_slid false, so
    // showEvent can start the slide later.
    if (isInWindow() && isVisible() && !m_slid)
        slideIn();
}

void QVSecondMenuItem::showEvent(QShowEvent *event)
{
    View::showEvent(event);
    // Shown after it was placed: its buttons can move in steps only now.
    if (isInWindow() && !m_slid)
        slideIn();
}

void QVSecondMenuItem::slideIn()
{
    // The fan: the first button within the block itself, the others on their own delays; every one
    // arrives as the block ends, and only then do touches count.
    m_slid = true;
    const QList<QVGrowMenuLayout::Slide> slides =
        QVGrowMenuLayout::fan(int(m_buttons.size()), QVGrowMenuLayout::kLabelStep);
    QPointer<QVSecondMenuItem> self(this);
    // This block runs even with no buttons, because its completion is what clears m_opening;
    // otherwise an empty menu could never be closed by touch. The completion holds a QPointer
    // since the menu may be gone by then.
    Animation::animate(
        QVGrowMenuLayout::kFanSeconds,
        [this, &slides] {
            if (!m_buttons.isEmpty())
                m_buttons.first()->setFrame(QRectF(slides.first().to, m_buttons.first()->frame().size()));
        },
        [self](bool) {
            if (self)
                self->m_opening = false;
        });
    // These animations need no completion of their own. Their blocks refer to the local `slides`,
    // which must still exist when they run.
    for (int i = 1; i < m_buttons.size(); ++i) {
        Button *button = m_buttons.at(i);
        const QVGrowMenuLayout::Slide &slide = slides.at(i);
        Animation::animate(
            slide.seconds, [button, &slide] { button->setFrame(QRectF(slide.to, button->frame().size())); },
            {}, slide.delaySeconds, Animation::Curve::EaseIn);
    }
}

void QVSecondMenuItem::setMarked(Button *button, bool marked)
{
    button->setSelected(marked);
    button->setBackgroundColor(marked ? QVGrowMenuLayout::labelMarkColor() : QColor(Qt::white));
}

void QVSecondMenuItem::labelMenuButtonPressed(Button *button)
{
    const int index = m_buttons.indexOf(button);
    // A button that is not in the current column gives index -1 and is ignored, as is a press
    // during the slide or after closing began.
    if (index < 0 || !takesTouches())
        return;
    const bool marked = !button->isSelected();
    setMarked(button, marked);
    m_screenConditionArray =
        QVGrowMenuLayout::toggleLabel(m_imageNameArray, m_screenConditionArray, index, marked);
}

void QVSecondMenuItem::selfViewDisAppear()
{
    if (m_closing)
        return;
    // Set before the delegate is called, so a second close from inside the report returns at once
    // and the labels are reported a single time.
    m_closing = true;
    QPointer<QVSecondMenuItem> self(this);
    if (QVSecondMenuItemDelegate *listener = delegate(); listener && listener->respondsToFeedbackData())
        listener->secondMenuItem(this, m_screenConditionArray);
    // The delegate may delete the menu while handling the report, so no member is touched after it
    // until this check. The removal then waits kLabelCloseSeconds in milliseconds, 0.3 s being
    // 300.
    if (!self)
        return;
    // Nothing moves as it goes: the menu stays, untouchable, for a moment on the app's clock.
    platform::Scheduler::instance().after(this, qint64(QVGrowMenuLayout::kLabelCloseSeconds * 1000), [self] {
        if (self)
            self->removeFromSuperview();
    });
}
