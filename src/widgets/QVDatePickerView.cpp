/*
 * Builds a date sheet hidden, with its panel below the screen's edge, then moves the panel by
 * animating between the two results of panelFrame(). Three flags steer it: shown lets the sheet
 * enter the window once, opening lasts until the slide up ends, and closing is set by the first
 * way out and is not reset. Confirming and cancelling both set closing, block touches, tell the
 * delegate, and then share closeAfter(), which takes the sheet out of its superview when the slide
 * ends.
 */
#include "widgets/QVDatePickerView.h"

#include <QPointer>

#include "platform/ui/Animation.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"

using platform::ui::Animation;
using platform::ui::Button;
using platform::ui::DatePickerView;
using platform::ui::GestureRecognizer;
using platform::ui::SwipeGestureRecognizer;
using platform::ui::TapGestureRecognizer;
using platform::ui::View;
using platform::ui::Window;

namespace {

QSizeF screenSizeFor(const QWidget *parent)
{
    // The cast gives null for a missing parent as well as for one that is not a window, so both
    // fall back to the key screen's size.
    if (auto *window = qobject_cast<const Window *>(parent))
        return window->screenSize();
    return Window::keyScreenSize();
}

Button *makeButton(const QString &title, const QRectF &frame)
{
    auto *button = new Button(Button::Type::Custom);
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleColor(QColor::fromRgbF(0.121f, 0.555f, 0.82f, 1.0f));
    button->titleLabel()->setFont(QVLook::textFont());
    return button;
}

} // namespace

QVDatePickerView *QVDatePickerView::initDatePickWithDate(const QDateTime &date,
                                                         DatePickerView::Mode datePickerMode)
{
    return new QVDatePickerView(date, datePickerMode, Window::keyWindow());
}

QVDatePickerView::QVDatePickerView(const QDateTime &date, DatePickerView::Mode datePickerMode,
                                   QWidget *parent)
    : View(parent), m_defaulDate(date), m_screen(screenSizeFor(parent))
{
    QWidget::hide();
    // Both steps lay out from m_screen, which the initialiser list has already filled. The panel
    // is built first because the gesture filter set up in setFrame() reads its frame.
    setUpDatePickerWithdatePickerMode(datePickerMode);
    setFrame();
}

QVDatePickerView::~QVDatePickerView() = default;

QVDatePickerViewDelegate *QVDatePickerView::delegate() const
{
    // The token expires when the delegate is destroyed, so the raw pointer is handed out only
    // while its object lives.
    return m_delegateLifetime.expired() ? nullptr : m_delegate;
}

void QVDatePickerView::setDelegate(QVDatePickerViewDelegate *delegate)
{
    m_delegate = delegate;
    // Pointer and token change together. A null delegate leaves an empty weak pointer, which
    // counts as expired.
    m_delegateLifetime = delegate ? std::weak_ptr<char>(delegate->m_lifetime) : std::weak_ptr<char>();
}

QRectF QVDatePickerView::panelFrame(bool up) const
{
    const qreal pickerHeight = DatePickerView::kDefaultHeight;
    // For example, with a wheel 216 high on a screen 667 high, the raised panel starts at 451 and
    // is 236 high, so its last 20 points lie below the edge. Lowered, it starts at 667, out of
    // sight.
    return QRectF(0, up ? m_screen.height() - pickerHeight : m_screen.height(), m_screen.width(),
                  pickerHeight + kPanelExtra);
}

void QVDatePickerView::setUpDatePickerWithdatePickerMode(DatePickerView::Mode datePickerMode)
{
    const qreal width = m_screen.width();
    m_datePicker = new DatePickerView;
    m_datePicker->setLocale(QLocale(QStringLiteral("zh_CN")));
    m_datePicker->setMode(datePickerMode);
    m_datePicker->setBackgroundColor(Qt::white);
    // An invalid date is not passed on, which leaves the wheel at its own default.
    if (m_defaulDate.isValid())
        m_datePicker->setDate(m_defaulDate);
    m_datePicker->setFrame(QRectF(0, kPickerTop, width, DatePickerView::kDefaultHeight));

    m_datePickerBasicView = new View(panelFrame(false));
    m_datePickerBasicView->setBackgroundColor(Qt::white);
    addSubview(m_datePickerBasicView);
    // Children added later lie on top, so the order matters: wheel, then the white band over its
    // top, then the buttons over the band. The wheel starts at 29 and the band ends at 40, so 11
    // points of the wheel are covered.
    m_datePickerBasicView->addSubview(m_datePicker);
    // The wheel begins inside the buttons' band; a white strip keeps its cut-off top row from peeping
    // out between the two buttons.
    auto *band = new View(QRectF(0, 0, width, kButtonHeight));
    band->setBackgroundColor(Qt::white);
    m_datePickerBasicView->addSubview(band);

    m_cancelButton = makeButton(QStringLiteral("取消"), QRectF(0, 0, kButtonWidth, kButtonHeight));
    m_cancelButton->addTarget(
        this, [this] { cancelChooseDate(); }, Button::TouchUpInside);
    m_datePickerBasicView->addSubview(m_cancelButton);
    m_sureButton =
        makeButton(QStringLiteral("确定"), QRectF(width - kButtonWidth, 0, kButtonWidth, kButtonHeight));
    m_sureButton->addTarget(
        this, [this] { sureChooseDate(); }, Button::TouchUpInside);
    m_datePickerBasicView->addSubview(m_sureButton);

    auto *line = new View(QRectF(0, kButtonHeight, width, 1));
    line->setBackgroundColor(platform::ui::Appearance::lightGrayColor());
    m_datePickerBasicView->addSubview(line);

    // The sheet ignores touches from here until the panel is up. The slide itself starts in show(): a
    // view outside a shown window does not move in steps, it would land at once.
    m_opening = true;
    setTakesTouches(false);
}

void QVDatePickerView::slideUp()
{
    // The sheet can be deleted while it slides, so the completion checks this pointer before it
    // touches a member.
    QPointer<QVDatePickerView> self(this);
    Animation::animate(
        kOpenSeconds, [this] { m_datePickerBasicView->setFrame(panelFrame(true)); },
        [self](bool) {
            if (!self)
                return;
            self->m_opening = false;
            // If closing began during the slide up, the shield stays in place; otherwise the sheet
            // starts to take touches here.
            self->setTakesTouches(!self->m_closing);
        });
}

void QVDatePickerView::setFrame()
{
    setBackgroundColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.44f));
    View::setFrame(QRectF(QPointF(0, 0), m_screen));

    // Only the grey layer closes the sheet: a tap beside the buttons or a turn of the wheel on the
    // panel is the user working the sheet, not leaving it.
    const auto onLayer = [this](GestureRecognizer *, QWidget *, const QPointF &point) {
        // The panel's frame is read at each touch, not when the filter is made, so the test
        // follows the panel to its raised position.
        return takesTouches() && !m_datePickerBasicView->frame().contains(point);
    };
    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this, [this] { selfViewDisAppear(); });
    tap->setShouldReceiveTouch(onLayer);
    platform::ui::addGestureRecognizer(this, tap);
    // Each direction gets a recogniser of its own, and all four share the tap's filter and action.
    for (const SwipeGestureRecognizer::DirectionFlag direction :
         {SwipeGestureRecognizer::Up, SwipeGestureRecognizer::Down, SwipeGestureRecognizer::Left,
          SwipeGestureRecognizer::Right}) {
        auto *swipe = new SwipeGestureRecognizer;
        swipe->setDirection(direction);
        swipe->addTarget(this, [this] { selfViewDisAppear(); });
        swipe->setShouldReceiveTouch(onLayer);
        platform::ui::addGestureRecognizer(this, swipe);
    }
}

void QVDatePickerView::setTakesTouches(bool takes)
{
    // The shield is made on the first call, which comes from the constructor, and is only shown or
    // hidden afterwards.
    if (!m_touchShield) {
        m_touchShield = new View(QRectF(QPointF(0, 0), m_screen));
        m_touchShield->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        addSubview(m_touchShield);
    }
    // The sense is inverted: the shield is visible exactly when the sheet does not take touches.
    m_touchShield->setVisible(!takes);
    // Raising puts the shield above the panel and its buttons, which would otherwise still receive
    // the touches.
    if (!takes)
        m_touchShield->raise();
}

void QVDatePickerView::show()
{
    Window *window = Window::keyWindow();
    if (!window) {
        // Nowhere to show it and nobody to own it.
        if (!parentWidget())
            deleteLater();
        return;
    }
    // A repeated call leaves the sheet as it is, so it is not added twice and the slide does not
    // restart.
    if (m_shown)
        return;
    m_shown = true;
    window->addOverlay(this);
    QWidget::show();
    raise();
    // A sheet told to close before it was shown does not slide up.
    if (m_opening && !m_closing)
        slideUp();
}

void QVDatePickerView::cancelChooseDate()
{
    selfViewDisAppear();
}

void QVDatePickerView::sureChooseDate()
{
    if (m_closing)
        return;
    // Set before the delegate is called, so a delegate that closes the sheet from its callback
    // returns at the check above. Since both ways out test this flag, the delegate hears at most
    // one outcome.
    m_closing = true;
    setTakesTouches(false);
    // The delegate may delete the sheet inside its callback; the closing slide then must not run
    // on a dead object.
    QPointer<QVDatePickerView> self(this);
    QVDatePickerViewDelegate *listener = delegate();
    if (listener && listener->responds(QVDatePickerViewDelegate::Operation::DatePickerViewFeedBackData))
        listener->datePickerView(this, m_datePicker->date());
    if (self)
        closeAfter(kSureSeconds);
}

void QVDatePickerView::selfViewDisAppear()
{
    if (m_closing)
        return;
    m_closing = true;
    setTakesTouches(false);
    // As in sureChooseDate(), the sheet may be gone once the delegate returns.
    QPointer<QVDatePickerView> self(this);
    QVDatePickerViewDelegate *listener = delegate();
    if (listener && listener->responds(QVDatePickerViewDelegate::Operation::DatePickerViewShowMainMenuItem))
        listener->datePickerViewShowMainMenuItem();
    if (self)
        closeAfter(kCancelSeconds);
}

void QVDatePickerView::closeAfter(double seconds)
{
    QPointer<QVDatePickerView> self(this);
    // The panel slides to its lowered frame first; removing the sheet earlier would make it vanish
    // at once.
    Animation::animate(
        seconds, [this] { m_datePickerBasicView->setFrame(panelFrame(false)); },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}
