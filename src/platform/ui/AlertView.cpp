/*
 * Shows alert boxes over a dimmed layer and queues an alert when another holds the screen. show()
 * either displays the alert, puts it in the waiting line, or parks it until windowBecameKey()
 * calls show() again. A button tap goes through clickButtonAtIndex() to the delegate, then the
 * callback, then close(), whose completion frees the screen, deletes the alert and calls
 * showNext(). The lists shared by all alerts hold QPointers, because an alert can be destroyed
 * with its window at any stage. placeBox() does all the geometry and runs again whenever the
 * texts, buttons, text field, keyboard or size change.
 */
#include "platform/ui/AlertView.h"

#include <utility>

#include <QApplication>
#include <QLineEdit>
#include <QMetaObject>
#include <QMouseEvent>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TappableView.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
constexpr qreal kPadding = 16;
constexpr qreal kTopPadding = 20;
constexpr qreal kFieldHeight = 29;
constexpr qreal kAlertMargin = 20;
constexpr double kFadeSeconds = 0.2;
// One device pixel: half a point would round away on a screen of one pixel per point.
constexpr qreal kAlertHairline = 1;

// Every living alert, shown or not, so that forgetDelegate() can reach them all.
QList<QPointer<AlertView>> &allAlerts()
{
    static QList<QPointer<AlertView>> alerts;
    return alerts;
}

// Alerts whose show() found another on the screen, in the order they asked.
QList<QPointer<AlertView>> &waitingAlerts()
{
    static QList<QPointer<AlertView>> alerts;
    return alerts;
}

// Alerts shown before any window was made key: they appear in the first window that is.
QList<QPointer<AlertView>> &alertsAwaitingWindow()
{
    static QList<QPointer<AlertView>> alerts;
    return alerts;
}

// Stays set through the closing fade, so an alert shown during the fade still joins the waiting
// line.
QPointer<AlertView> &alertOnScreen()
{
    static QPointer<AlertView> alert;
    return alert;
}

QColor hairlineColor()
{
    return rgb(200, 199, 204);
}
} // namespace

// Alerts hold their delegate as a plain pointer, so a dying delegate has to be cleared from them
// here or they would call into freed memory.
AlertViewDelegate::~AlertViewDelegate()
{
    AlertView::forgetDelegate(this);
}

AlertView *AlertView::create(const QString &title, const QString &message, AlertViewDelegate *delegate,
                             const QString &cancelButtonTitle, const QStringList &otherButtonTitles)
{
    return new AlertView(title, message, delegate, cancelButtonTitle, otherButtonTitles, Window::keyWindow());
}

AlertView::AlertView(const QString &title, const QString &message, AlertViewDelegate *delegate,
                     const QString &cancelButtonTitle, const QStringList &otherButtonTitles, QWidget *parent)
    : View(parent), m_title(title), m_message(message), m_delegate(delegate), m_box(new View),
      m_titleLabel(new Label), m_messageLabel(new Label)
{
    QWidget::hide();
    allAlerts().append(this);
    if (!cancelButtonTitle.isEmpty()) {
        m_buttonTitles << cancelButtonTitle;
        // The cancel button takes index 0 although a column shows it at the bottom; positions on
        // screen and indexes differ here.
        m_cancelButtonIndex = 0;
    }
    m_buttonTitles << otherButtonTitles;

    setBackgroundColor(rgb(0, 0, 0, 0.4));
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    m_box->setBackgroundColor(Qt::white);
    m_box->setCornerRadius(7);
    m_box->setClipsToBounds(true);
    addSubview(m_box);
    m_titleLabel->setFont(Label::systemFont(17, true));
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    m_titleLabel->setText(title);
    m_box->addSubview(m_titleLabel);
    m_messageLabel->setFont(Label::systemFont(13));
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setTextAlignment(Qt::AlignHCenter);
    m_messageLabel->setText(message);
    m_box->addSubview(m_messageLabel);

    // An alert with text input moves up out of the keyboard's way.
    auto &center = NotificationCenter::defaultCenter();
    // The handlers capture `this`, so the destructor has to remove the observer before the alert
    // is gone.
    center.addObserver(
        this, QString::fromLatin1(kKeyboardWillShowNotification), [this](const Notification &note) {
            m_keyboardTop =
                note.userInfo.value(QString::fromLatin1(kKeyboardFrameEndUserInfoKey)).toRectF().top();
            placeBox();
        });
    center.addObserver(this, QString::fromLatin1(kKeyboardWillHideNotification),
                       [this](const Notification &) {
                           m_keyboardTop = -1;
                           placeBox();
                       });
}

AlertView::~AlertView()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    allAlerts().removeAll(this);
    allAlerts().removeAll(nullptr);
    waitingAlerts().removeAll(this);
    alertsAwaitingWindow().removeAll(this);
    if (alertOnScreen() == this) {
        // Gone without closing (its window went away): the next one in line still gets its turn.
        alertOnScreen() = nullptr;
        // Queued, so the next alert is not set up in the middle of a window's destruction. By the
        // time it runs another alert may have been shown, hence the second look at
        // alertOnScreen().
        QMetaObject::invokeMethod(
            qApp,
            [] {
                if (!alertOnScreen())
                    showNext();
            },
            Qt::QueuedConnection);
    }
}

void AlertView::forgetDelegate(AlertViewDelegate *delegate)
{
    for (const QPointer<AlertView> &alert : allAlerts())
        if (alert && alert->m_delegate == delegate)
            alert->m_delegate = nullptr;
}

// Holds one alert at most, and is already empty while that alert fades out.
QList<AlertView *> AlertView::visibleAlerts()
{
    QList<AlertView *> alerts;
    if (AlertView *alert = alertOnScreen(); alert && alert->m_shown && !alert->m_closing)
        alerts << alert;
    return alerts;
}

QList<AlertView *> AlertView::queuedAlerts()
{
    QList<AlertView *> alerts;
    for (const QPointer<AlertView> &alert : alertsAwaitingWindow() + waitingAlerts())
        if (alert)
            alerts << alert;
    return alerts;
}

void AlertView::windowBecameKey()
{
    // The list is emptied before the loop because show() ignores an alert that is still in it. The
    // first alert can then take the screen and the others move on to the waiting line.
    const QList<QPointer<AlertView>> awaiting = std::exchange(alertsAwaitingWindow(), {});
    for (const QPointer<AlertView> &alert : awaiting)
        if (alert)
            alert->show();
}

void AlertView::setTitle(const QString &title)
{
    m_title = title;
    m_titleLabel->setText(title);
    placeBox();
}

void AlertView::setMessage(const QString &message)
{
    m_message = message;
    m_messageLabel->setText(message);
    placeBox();
}

int AlertView::addButtonWithTitle(const QString &title)
{
    m_buttonTitles << title;
    // Before the alert is shown the title is enough, since display() builds the buttons.
    // Afterwards all are rebuilt, because going from two buttons to three turns the side-by-side
    // row into a column.
    if (m_shown)
        rebuildButtons();
    return int(m_buttonTitles.size()) - 1;
}

QString AlertView::buttonTitleAtIndex(int index) const
{
    return m_buttonTitles.value(index);
}

// Gives -1 when there is no title besides cancel.
int AlertView::firstOtherButtonIndex() const
{
    const int first = m_cancelButtonIndex == 0 ? 1 : 0;
    return first < m_buttonTitles.size() ? first : -1;
}

void AlertView::setAlertViewStyle(Style style)
{
    m_style = style;
    if (style == Style::Default) {
        if (m_textField)
            m_textField->deleteLater();
        // Cleared before placeBox(), which reserves room for a field as long as the pointer is
        // set; the widget itself is deleted later, from the event loop.
        m_textField = nullptr;
        placeBox();
        return;
    }
    // A field that already exists is kept, so a change between the styles with input leaves the
    // typed text in place.
    if (!m_textField) {
        m_textField = new QLineEdit(m_box);
        m_textField->setFont(Label::systemFont(13));
        m_textField->setStyleSheet(
            QStringLiteral("QLineEdit { border: 1px solid rgb(200, 199, 204); "
                           "border-radius: 4px; padding: 0 6px; background: white; }"));
        // Qt does not show a child that is added to a parent already on screen, so the field needs
        // its own show().
        m_textField->show();
    }
    m_textField->setEchoMode(style == Style::SecureTextInput ? QLineEdit::Password : QLineEdit::Normal);
    placeBox();
}

QLineEdit *AlertView::textFieldAtIndex(int index) const
{
    return index == 0 ? m_textField : nullptr;
}

QWidget *AlertView::buttonViewAtIndex(int buttonIndex) const
{
    return m_buttons.value(buttonIndex);
}

void AlertView::show()
{
    // An alert that is up, closing or in either line ignores another show(), so it cannot be
    // queued twice. m_closing is not reset, so a closed alert cannot be shown again.
    if (m_shown || m_closing || waitingAlerts().contains(this) || alertsAwaitingWindow().contains(this))
        return;
    // Without a window it would become a window of its own, at the default size and apart from the
    // app's: it waits for the app's window instead.
    if (!parentWidget() && !Window::keyWindow()) {
        alertsAwaitingWindow().append(this);
        return;
    }
    if (alertOnScreen() && alertOnScreen() != this) {
        waitingAlerts().append(this);
        return;
    }
    display();
}

void AlertView::showNext()
{
    // Entries whose alert was destroyed while waiting are dropped until a living one is found.
    while (!waitingAlerts().isEmpty()) {
        QPointer<AlertView> next = waitingAlerts().takeFirst();
        if (next) {
            next->display();
            return;
        }
    }
}

void AlertView::display()
{
    alertOnScreen() = this;
    m_shown = true;
    // An alert created before there was a key window has no parent yet and joins the window now.
    if (!parentWidget())
        if (Window *key = Window::keyWindow())
            setParent(key);
    QWidget *host = parentWidget();
    setFrame(host ? QRectF(host->rect()) : QRectF(0, 0, Window::kDefaultWidth, Window::kDefaultHeight));
    // The buttons must exist before the box can get its full height: placeBox() counts m_buttons,
    // not titles.
    rebuildButtons();
    if (auto *window = qobject_cast<Window *>(host))
        window->addOverlay(this);
    QWidget::show();
    raise();
    setAlpha(0);
    Animation::animate(kFadeSeconds, [this] { setAlpha(1); });
    if (m_textField)
        m_textField->setFocus();
}

void AlertView::rebuildButtons()
{
    for (View *old : std::as_const(m_buttons))
        old->removeFromSuperview();
    for (View *old : std::as_const(m_hairlines))
        old->removeFromSuperview();
    m_buttons.clear();
    m_hairlines.clear();
    const bool sideBySide = m_buttonTitles.size() == 2;
    for (int index = 0; index < m_buttonTitles.size(); ++index) {
        auto *button = new internal::TappableView(m_buttonTitles.at(index));
        // The cancel button stands out in bold when it sits beside another; in a column it comes last.
        button->setTitleFont(Label::systemFont(17, index == m_cancelButtonIndex && sideBySide));
        button->setTitleColor(Appearance::tintColor());
        // The button carries its index in the title list, so the order of rows in a column does
        // not change what the delegate and callback hear.
        connect(button, &internal::TappableView::tapped, this, [this, index] { clickButtonAtIndex(index); });
        m_box->addSubview(button);
        m_buttons << button;
    }
    // Two buttons side by side need one line above them and one between them; a column needs one
    // above each button.
    const int lines = sideBySide ? 2 : int(m_buttonTitles.size());
    for (int i = 0; i < lines; ++i) {
        auto *line = new View;
        line->setBackgroundColor(hairlineColor());
        line->setUserInteractionEnabled(false);
        m_box->addSubview(line);
        m_hairlines << line;
    }
    placeBox();
}

void AlertView::layoutSubviews()
{
    placeBox();
}

// Works in two passes: it first measures the parts and shortens the message if the box would not
// fit, then places everything from the top down. It reads only current state, so it can be called
// at any time, even before the buttons exist.
void AlertView::placeBox()
{
    const qreal inner = kBoxWidth - 2 * kPadding;
    const bool hasTitle = !m_title.isEmpty();
    const bool hasMessage = !m_message.isEmpty();
    const qreal titleHeight = hasTitle ? m_titleLabel->sizeThatFits(QSizeF(inner, 0)).height() : 0;
    qreal messageHeight = hasMessage ? m_messageLabel->sizeThatFits(QSizeF(inner, 0)).height() : 0;
    const qreal gap = hasTitle && hasMessage ? 4 : 0;
    // 15 points of space above the field plus its height of 29 make 44.
    const qreal field = m_textField ? 15 + kFieldHeight : 0;
    // The buttons are made when the alert shows; until then only the texts are placed.
    const int count = int(m_buttons.size());
    const bool sideBySide = count == 2;
    // Two buttons share one row; one button, or three and more, take a row each, and none take no
    // height.
    const qreal buttonsHeight = sideBySide ? kButtonHeight : count * kButtonHeight;

    // The box fits between the window's margins, above the keyboard when one is up.
    const qreal areaHeight = m_keyboardTop > 0 && m_textField ? qMin(height(), m_keyboardTop) : height();
    const qreal content = kTopPadding + titleHeight + gap + messageHeight + field + kTopPadding;
    const qreal room = areaHeight - 2 * kAlertMargin - buttonsHeight;
    // Only the message gives way. With content 300, room 250 and a message of 120, it shrinks to
    // 70, but it keeps at least one line, so a very small area can still be exceeded.
    if (content > room && hasMessage) {
        const qreal line = QFontMetricsF(m_messageLabel->font()).lineSpacing();
        messageHeight = qMax(line, messageHeight - (content - room));
    }
    // Added up again because the message may just have been shortened. A title of 20 and a message
    // of 32 without a field give 20 + 20 + 4 + 32 + 20 = 96.
    const qreal contentHeight = kTopPadding + titleHeight + gap + messageHeight + field + kTopPadding;
    const qreal boxHeight = contentHeight + buttonsHeight;

    qreal y = kTopPadding;
    m_titleLabel->setVisible(hasTitle);
    m_titleLabel->setFrame(QRectF(kPadding, y, inner, titleHeight));
    y += titleHeight + gap;
    m_messageLabel->setVisible(hasMessage);
    m_messageLabel->setFrame(QRectF(kPadding, y, inner, messageHeight));
    y += messageHeight;
    if (m_textField)
        setFrameOf(m_textField, QRectF(kPadding, y + 15, inner, kFieldHeight));

    y = contentHeight;
    if (sideBySide) {
        const qreal half = kBoxWidth / 2;
        m_buttons.at(0)->setFrame(QRectF(0, y, half, kButtonHeight));
        m_buttons.at(1)->setFrame(QRectF(half, y, kBoxWidth - half, kButtonHeight));
        // While rebuildButtons() is under way there can be buttons without their lines, so the
        // count is checked before indexing.
        if (m_hairlines.size() == 2) {
            m_hairlines.at(0)->setFrame(QRectF(0, y, kBoxWidth, kAlertHairline));
            m_hairlines.at(1)->setFrame(QRectF(half - kAlertHairline / 2, y, kAlertHairline, kButtonHeight));
        }
    } else {
        // Other buttons first, the cancel button at the bottom.
        QList<int> order;
        for (int index = 0; index < count; ++index)
            if (index != m_cancelButtonIndex)
                order << index;
        // With cancel at index 0 and two others the order becomes 1, 2, 0. The bounds check
        // matters before the buttons are made, when the cancel index exists but its button does
        // not.
        if (m_cancelButtonIndex >= 0 && m_cancelButtonIndex < count)
            order << m_cancelButtonIndex;
        for (int row = 0; row < order.size() && order.at(row) < m_buttons.size(); ++row) {
            m_buttons.at(order.at(row))
                ->setFrame(QRectF(0, y + row * kButtonHeight, kBoxWidth, kButtonHeight));
            if (row < m_hairlines.size())
                m_hairlines.at(row)->setFrame(QRectF(0, y + row * kButtonHeight, kBoxWidth, kAlertHairline));
        }
    }
    // The lines share their top edge with the buttons and would be covered if they were not
    // raised.
    for (View *line : std::as_const(m_hairlines))
        line->raise();
    // Centres the box in the free area but keeps its top at least 20 down: an area of 480 and a
    // box of 200 give 140, while 200 and 190 would give 5 and so become 20.
    m_box->setFrame(QRectF((width() - kBoxWidth) / 2, qMax(kAlertMargin, (areaHeight - boxHeight) / 2),
                           kBoxWidth, boxHeight));
}

void AlertView::mousePressEvent(QMouseEvent *event)
{
    // The dimmed layer keeps every touch from the screens below.
    event->accept();
}

void AlertView::clickButtonAtIndex(int buttonIndex)
{
    if (!m_shown || m_closing || buttonIndex < 0 || buttonIndex >= m_buttonTitles.size())
        return;
    // The delegate and the callback may each delete the alert, so the pointer is checked after
    // both. If one of them has already dismissed it, the later close() returns at once and the
    // first index stands.
    QPointer<AlertView> self(this);
    if (m_delegate)
        m_delegate->alertViewClickedButtonAtIndex(this, buttonIndex);
    if (!self)
        return;
    if (m_callback) {
        // Run from a copy so that the callback can be replaced while it is executing.
        const Callback callback = m_callback;
        callback(buttonIndex);
    }
    if (self)
        close(buttonIndex, true);
}

// The callback does not run on this path; the delegate hears of the dismissal only. An alert that
// was neither shown nor queued is left as it is.
void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    if (waitingAlerts().contains(this) || alertsAwaitingWindow().contains(this)) {
        // Never shown: it leaves the line quietly.
        waitingAlerts().removeAll(this);
        alertsAwaitingWindow().removeAll(this);
        QPointer<AlertView> self(this);
        if (m_delegate)
            m_delegate->alertViewDidDismissWithButtonIndex(this, buttonIndex);
        // The delegate may have deleted the alert during the call.
        if (self)
            deleteLater();
        return;
    }
    if (m_shown)
        close(buttonIndex, animated);
}

void AlertView::close(int buttonIndex, bool animated)
{
    if (m_closing)
        return;
    m_closing = true;
    // The field gives up the focus as the fade begins, so further keys do not go into a closing
    // alert.
    if (m_textField && m_textField->hasFocus())
        m_textField->clearFocus();
    QPointer<AlertView> self(this);
    Animation::animate(
        animated ? kFadeSeconds : 0, [this] { setAlpha(0); },
        [self, buttonIndex](bool) {
            // If the alert was destroyed during the fade, its destructor has already freed the
            // screen and arranged for the next one.
            if (!self)
                return;
            self->QWidget::hide();
            // The alert stops counting as shown and gives up the screen before the delegate is
            // told, so visibleAlerts() no longer lists it during that call.
            self->m_shown = false;
            if (alertOnScreen() == self)
                alertOnScreen() = nullptr;
            if (self->m_delegate)
                self->m_delegate->alertViewDidDismissWithButtonIndex(self, buttonIndex);
            if (self)
                self->deleteLater();
            showNext();
        });
}

} // namespace platform::ui
