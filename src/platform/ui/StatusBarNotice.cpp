/*
 * Puts a coloured label above the top edge of the key window, slides it in, and schedules its own
 * dismissal. A static guarded pointer remembers the latest notice, which is how a new message
 * finds the one to replace. The timer and a tap both end in dismiss(), where the dismissing flag
 * lets only the first call through.
 */
#include "platform/ui/StatusBarNotice.h"

#include <QMouseEvent>

#include "platform/foundation/Scheduler.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
// A QPointer turns null once the notice is destroyed, so callers need only test it.
QPointer<StatusBarNotice> &noticeUp()
{
    static QPointer<StatusBarNotice> notice;
    return notice;
}

qreal heightFor(StatusBarNotice::Size size)
{
    return size == StatusBarNotice::Size::StatusBar ? Window::kStatusBarHeight : 64;
}
} // namespace

QColor StatusBarNotice::colorForStyle(Style style)
{
    return style == Style::Error ? rgb(231, 76, 60) : Appearance::tintColor();
}

StatusBarNotice *StatusBarNotice::showMessage(const QString &text, double durationSeconds, Style style,
                                              Size size)
{
    Window *window = Window::keyWindow();
    if (!window)
        return nullptr;
    // Marking the old notice as dismissing makes a later dismiss() on it return at once.
    if (StatusBarNotice *old = noticeUp()) {
        // Replaced at once rather than queued: the newest news is what matters.
        old->m_dismissing = true;
        old->removeFromSuperview();
    }
    auto *notice = new StatusBarNotice(text, style, size, window);
    noticeUp() = notice;
    const qreal height = heightFor(size);
    // Starts just out of sight, with its bottom edge on the window's top edge; the animation below
    // brings y from -height to 0.
    notice->setFrame(QRectF(0, -height, window->width(), height));
    window->addOverlay(notice);
    notice->QWidget::show();
    Animation::animate(kSlideSeconds,
                       [notice, height, window] { notice->setFrame(QRectF(0, 0, window->width(), height)); });
    // Scheduled under the notice itself, so that cancelAll() in dismiss() or in the destructor
    // drops it. A duration of 2.5 seconds becomes 2500 milliseconds.
    Scheduler::instance().after(notice, qint64(durationSeconds * 1000), [notice] { notice->dismiss(true); });
    return notice;
}

StatusBarNotice *StatusBarNotice::current()
{
    StatusBarNotice *notice = noticeUp();
    return notice && !notice->m_dismissing ? notice : nullptr;
}

StatusBarNotice::StatusBarNotice(const QString &text, Style style, Size size, QWidget *parent)
    : View(parent), m_style(style), m_size(size), m_label(new Label)
{
    // Stays hidden until showMessage() has placed it above the window.
    QWidget::hide();
    setBackgroundColor(colorForStyle(style));
    setAutoresizingMask(FlexibleWidth);
    m_label->setFont(Label::systemFont(size == Size::StatusBar ? 12 : 15));
    m_label->setTextColor(Qt::white);
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setText(text);
    m_label->setUserInteractionEnabled(false);
    addSubview(m_label);
}

StatusBarNotice::~StatusBarNotice()
{
    Scheduler::instance().cancelAll(this);
}

QString StatusBarNotice::text() const
{
    return m_label->text();
}

void StatusBarNotice::layoutSubviews()
{
    // Under the 64-point size the text sits in the bar's part, below the status bar.
    const qreal top = m_size == Size::NavigationBar ? Window::kStatusBarHeight : 0;
    m_label->setFrame(QRectF(8, top, width() - 16, height() - top));
}

void StatusBarNotice::dismiss(bool animated)
{
    if (m_dismissing)
        return;
    m_dismissing = true;
    Scheduler::instance().cancelAll(this);
    // The notice may be gone before the animation finishes, for example when another message
    // replaces it, so the completion tests a guarded pointer instead of using this.
    QPointer<StatusBarNotice> self(this);
    Animation::animate(
        animated ? kSlideSeconds : 0, [this] { setFrame(frame().translated(0, -height())); },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}

void StatusBarNotice::mousePressEvent(QMouseEvent *event)
{
    event->accept();
}

void StatusBarNotice::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the notice before release leaves it up.
    if (rect().contains(event->position().toPoint()))
        dismiss(true);
}

} // namespace platform::ui
