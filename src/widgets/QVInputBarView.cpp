/*
 * Keeps a text field docked to the keyboard and sizes it to what is typed. Text changes are
 * measured, clamped and, when the height differs, turned into new frames for the text view, the
 * bar and the stored resting frame. The keyboard notices move the bar between that resting frame
 * and the top of the keyboard. Text leaves through the delegate, which is called before the field
 * is emptied and may delete the bar, so those paths check a QPointer before they go on.
 */
#include "widgets/QVInputBarView.h"

#include <cmath>

#include <QPointer>
#include <QTextDocument>
#include <QTextOption>

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVInputBarViewDelegate.h"
#include "widgets/QVLook.h"
#include "widgets/ZRTextView.h"

using platform::Notification;
using platform::NotificationCenter;
using platform::ui::Animation;
using platform::ui::TextView;
using platform::ui::View;
using platform::ui::Window;

namespace {

// Space on each side of the text inside the field, besides the text view's own line padding, so the
// first character keeps clear of the rounded border.
constexpr qreal kTextSideInset = 4;

// A hairline of the app's separator grey.
View *createLine(const QRectF &frame)
{
    auto *line = new View(frame);
    line->setBackgroundColor(QVLook::strongLineColor());
    return line;
}

} // namespace

QVInputBarView::QVInputBarView(const QRectF &frame, QWidget *parent) : View(parent)
{
    const qreal screenWidth = Window::keyScreenSize().width();
    setBackgroundColor(platform::ui::Appearance::grayColor());
    setFrame(QRectF(0, frame.y(), screenWidth, frame.height()));
    // Taken after setFrame, so the resting frame holds the screen-wide rectangle and not the one
    // passed in.
    m_originalFrame = this->frame();
    addSubview(createLine(QRectF(0, 0, screenWidth, 0.5)));
    m_automaticClear = true;

    // 35 points of text plus kBarMargin fit a bar of 44. The height is only a start value:
    // m_currentTextHeight begins at 0 and a clamped height is at least 30, so the first
    // textViewDidChange sets a new one.
    m_textView = new ZRTextView(QRectF(10, 5, screenWidth - 20, 35));
    m_textView->setBackgroundColor(Qt::white);
    m_textView->setCornerRadius(4);
    m_textView->setClipsToBounds(true);
    m_textView->setBorderWidth(0.5);
    m_textView->setBorderColor(platform::ui::Appearance::lightGrayColor());
    m_textView->setReturnKeyType(platform::ui::ReturnKeyType::Send);
    m_textView->setFont(QVLook::textFont());
    platform::ui::EdgeInsets inset = m_textView->textContainerInset();
    inset.left = inset.right = kTextSideInset;
    m_textView->setTextContainerInset(inset);
    m_textView->setShouldChangeText([this](const platform::ui::TextRange &range, const QString &replacement) {
        return textView(m_textView, range, replacement);
    });
    connect(m_textView, &TextView::textDidChange, this, [this] { textViewDidChange(m_textView); });
    addSubview(m_textView);

    auto &center = NotificationCenter::defaultCenter();
    center.addObserver(this, QString::fromLatin1(platform::ui::kKeyboardWillShowNotification),
                       [this](const Notification &notification) { keyboardWillShow(notification); });
    center.addObserver(this, QString::fromLatin1(platform::ui::kKeyboardWillHideNotification),
                       [this](const Notification &notification) { keyboardWillHide(notification); });
}

QVInputBarView::~QVInputBarView()
{
    // The observers' lambdas hold a bare this, so they must be gone before the bar is.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void QVInputBarView::setPlaceholder(const QString &placeholder)
{
    m_placeholder = placeholder;
    m_textView->setPlaceholder(placeholder);
}

void QVInputBarView::restoreSentText(const QString &text)
{
    // Queued because the delegate may call this from inside its send operation, after which the
    // bar still empties the field. The text goes back on a later turn of the event loop, and only
    // into a field that is empty by then.
    const QPointer<QVInputBarView> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, text] {
            if (self && self->textView()->text().isEmpty())
                self->setDefaultText(text);
        },
        Qt::QueuedConnection);
}

void QVInputBarView::setDefaultText(const QString &defaultText)
{
    m_defaultText = defaultText;
    m_textView->setText(defaultText);
    // Called directly, so the fit does not depend on setText announcing the change; a second call
    // with the same height changes no frame.
    textViewDidChange(m_textView);
}

void QVInputBarView::textBecomeFirstResponder()
{
    m_textView->becomeFirstResponder();
}

void QVInputBarView::textResignFirstResponder()
{
    QPointer<QVInputBarView> self(this);
    if (m_delegate && m_delegate->responds(QVInputBarViewDelegate::Operation::DismissWithContent))
        m_delegate->inputBarViewDismiss(this, m_textView->text());
    if (!self)
        return;
    if (m_automaticClear)
        m_textView->setText(QString());
    m_textView->resignFirstResponder();
}

bool QVInputBarView::resignFirstResponder()
{
    // Unlike textResignFirstResponder, this ignores automaticClear.
    QPointer<QVInputBarView> self(this);
    if (m_delegate && m_delegate->responds(QVInputBarViewDelegate::Operation::DismissWithContent))
        m_delegate->inputBarViewDismiss(this, m_textView->text());
    if (!self)
        return true;
    m_textView->resignFirstResponder();
    return true;
}

bool QVInputBarView::textView(TextView *textView, const platform::ui::TextRange &shouldChangeTextInRange,
                              const QString &replacementText)
{
    Q_UNUSED(textView)
    Q_UNUSED(shouldChangeTextInRange)
    // Only the Send key itself arrives as a lone line feed; pasted text with line feeds goes in as typed.
    if (replacementText != QStringLiteral("\n"))
        return true;
    QPointer<QVInputBarView> self(this);
    if (m_delegate && m_delegate->responds(QVInputBarViewDelegate::Operation::SendWithText))
        m_delegate->inputBarView(this, m_textView->text());
    // The delegate may have closed the screen and deleted the bar; no member may be touched after
    // that.
    if (!self)
        return false;
    // Emptied whatever automaticClear says, and only after the delegate has received the text. The
    // refit then shrinks a grown bar back to its smallest height.
    m_textView->setText(QString());
    textViewDidChange(m_textView);
    // Goes to the text view and not to the bar's own resignFirstResponder, which would report the
    // text to the delegate as unsent.
    m_textView->resignFirstResponder();
    return false;
}

void QVInputBarView::textViewDidChange(TextView *textView)
{
    if (!textView)
        return;
    // A measured 41 gives a bar of 50; a measured 120 is cut to 90 and gives 99, and the text
    // scrolls from there on.
    const qreal height = qBound(kMinimumTextHeight, measureHeightOfUITextView(textView), kMaximumTextHeight);
    if (height != m_currentTextHeight) {
        m_currentTextHeight = height;
        QRectF textFrame = textView->frame();
        textFrame.setHeight(height);
        textView->setFrame(textFrame);
        QRectF barFrame = frame();
        barFrame.setHeight(height + kBarMargin);
        setFrame(barFrame);
        // The height is set before the top, which is worked out from it: on a 667-point screen a
        // 50-point bar rests at 617.
        m_originalFrame.setHeight(height + kBarMargin);
        m_originalFrame.moveTop(Window::keyScreenSize().height() - m_originalFrame.height());
        setShowFrame();
    }
    // Runs even when the height stays the same, so the cursor remains in view once the text is
    // taller than the field.
    textView->scrollRangeToVisible(textView->selectedRange());
}

qreal QVInputBarView::measureHeightOfUITextView(TextView *textView) const
{
    if (!textView)
        return 0;
    const platform::ui::EdgeInsets inset = textView->textContainerInset();
    const qreal horizontalMargin = inset.horizontal() + 2 * textView->lineFragmentPadding();
    const qreal verticalMargin = inset.vertical();
    // At least 1, because QTextDocument takes a negative width as no wrapping at all.
    const qreal width = qMax<qreal>(1, textView->bounds().width() - horizontalMargin);
    QString text = textView->text();
    // A final line feed opens an empty line that should count.
    if (text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('-');
    qreal textHeight = 0;
    // An empty QTextDocument is still one line high, so empty text is left at 0 and the caller's
    // lower limit decides.
    if (!text.isEmpty()) {
        QTextDocument document;
        document.setDefaultFont(textView->font());
        // The document's default margin would add to the insets, which are already counted.
        document.setDocumentMargin(0);
        QTextOption option = document.defaultTextOption();
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
        document.setPlainText(text);
        document.setTextWidth(width);
        textHeight = document.size().height();
    }
    // Rounded up to whole points, then enlarged by a fortieth as slack: 36.2 becomes 37 and then
    // 37.925.
    const float height = std::ceil(float(textHeight + verticalMargin));
    return qreal(height + height / 40.0f);
}

void QVInputBarView::keyboardWillShow(const Notification &notification)
{
    const QVariant end =
        notification.userInfo.value(QString::fromLatin1(platform::ui::kKeyboardFrameEndUserInfoKey));
    if (!end.canConvert<QRectF>())
        return;
    m_keyboardRect = end.toRectF();
    // Compares the resting place, not the current one, so a bar that has already risen gets the
    // same answer. A bar that rests wholly above the keyboard stays where it is.
    const float bottom = float(convertYToWindow(m_originalFrame.bottom()));
    if (bottom < float(m_keyboardRect.top()))
        return;
    if (frame().y() != m_originalFrame.y()) {
        // Already up: the keyboard only changed its size.
        setShowFrame();
        return;
    }
    Animation::animate(kAnimationSeconds, [this] { setShowFrame(); });
}

void QVInputBarView::keyboardWillHide(const Notification &)
{
    // The animation can outlast the bar, so its completion checks that the bar still exists before
    // removing it.
    QPointer<QVInputBarView> self(this);
    Animation::animate(
        kAnimationSeconds,
        [this] {
            QRectF barFrame = frame();
            barFrame.moveTop(m_automaticHidden ? Window::keyScreenSize().height() : m_originalFrame.y());
            setFrame(barFrame);
        },
        [self](bool) {
            if (self && self->m_automaticHidden)
                self->removeFromSuperview();
        });
}

void QVInputBarView::setShowFrame()
{
    // Measured from the screen's bottom: 667 high, keyboard 258, bar 44 puts the top at 365.
    // Before any keyboard notice the stored rectangle is empty and the bar lands on the bottom
    // edge.
    QRectF barFrame = frame();
    barFrame.moveTop(Window::keyScreenSize().height() - m_keyboardRect.height() - barFrame.height());
    setFrame(barFrame);
}

qreal QVInputBarView::convertYToWindow(qreal y) const
{
    QWidget *superview = parentWidget();
    if (!superview)
        return y;
    // mapTo needs an ancestor of the superview, so a key window that does not contain it is
    // replaced by the superview's own window.
    QWidget *window = Window::keyWindow();
    if (!window || (window != superview && !window->isAncestorOf(superview)))
        window = superview->window();
    QPointF point(0, y);
    // Takes off the superview's scroll offset: y 600 under an origin of 100 is drawn at 500.
    if (const auto *view = qobject_cast<const View *>(superview))
        point -= view->boundsOrigin();
    return superview->mapTo(window, point).y();
}
