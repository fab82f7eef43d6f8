/*
 * Keeps a single banner alive through a guarded static pointer and moves it on and off the window
 * by animating its frame. notify() builds the banner, adds it as an overlay and schedules
 * dismiss(); a tap or the timer ends in that same dismiss(). The m_dismissing flag is the shared
 * gate: once it is set, further taps, timers and current() ignore the banner.
 */
#include "platform/ui/NotificationBanner.h"

#include <QMouseEvent>

#include "platform/foundation/Scheduler.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
// The QPointer turns null when the banner is deleted, so nobody has to clear it.
QPointer<NotificationBanner> &bannerUp()
{
    static QPointer<NotificationBanner> banner;
    return banner;
}

constexpr qreal kBannerImageSide = 24;
constexpr qreal kBannerMargin = 10;
} // namespace

NotificationBanner *NotificationBanner::notify(const QImage &image, const QString &title,
                                               const QString &detail, double durationSeconds,
                                               TapHandler onTap)
{
    Window *window = Window::keyWindow();
    if (!window)
        return nullptr;
    // Marking the old banner as dismissing first makes its pending timer and any late tap return
    // early.
    if (NotificationBanner *old = bannerUp()) {
        // Replaced at once rather than queued: the newest notification is what matters.
        old->m_dismissing = true;
        old->removeFromSuperview();
    }
    auto *banner = new NotificationBanner(image, title, detail, durationSeconds, std::move(onTap), window);
    bannerUp() = banner;
    // The start frame sits wholly above the window: at a width of 375 it is (0, -64, 375, 64), and
    // the animation brings y to 0.
    banner->setFrame(QRectF(0, -kHeight, window->width(), kHeight));
    window->addOverlay(banner);
    banner->QWidget::show();
    Animation::animate(kSlideSeconds,
                       [banner, window] { banner->setFrame(QRectF(0, 0, window->width(), kHeight)); });
    // The time counts from this call, so it includes the slide in; 2.5 seconds gives 2500 ms.
    Scheduler::instance().after(banner, qint64(durationSeconds * 1000), [banner] { banner->dismiss(true); });
    return banner;
}

NotificationBanner *NotificationBanner::current()
{
    NotificationBanner *banner = bannerUp();
    // A banner sliding away still exists and is still pointed to, hence the extra check.
    return banner && !banner->m_dismissing ? banner : nullptr;
}

NotificationBanner::NotificationBanner(const QImage &image, const QString &title, const QString &detail,
                                       double durationSeconds, TapHandler onTap, QWidget *parent)
    : View(parent), m_durationSeconds(durationSeconds), m_onTap(std::move(onTap)), m_imageView(new ImageView),
      m_titleLabel(new Label), m_detailLabel(new Label)
{
    // Stays hidden until notify() has given it a frame and added it to the window.
    QWidget::hide();
    setBackgroundColor(QColor(28, 28, 30));
    setAutoresizingMask(FlexibleWidth);
    m_imageView->setImage(image);
    m_imageView->setCornerRadius(5);
    m_titleLabel->setFont(Label::systemFont(14, true));
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setText(title);
    m_detailLabel->setFont(Label::systemFont(13));
    m_detailLabel->setTextColor(QColor(235, 235, 240));
    m_detailLabel->setText(detail);
    for (View *part : {static_cast<View *>(m_imageView), static_cast<View *>(m_titleLabel),
                       static_cast<View *>(m_detailLabel)}) {
        // The parts take no input themselves, so a press on the image or text reaches the banner's
        // mouse handlers.
        part->setUserInteractionEnabled(false);
        addSubview(part);
    }
}

NotificationBanner::~NotificationBanner()
{
    Scheduler::instance().cancelAll(this);
}

QString NotificationBanner::title() const
{
    return m_titleLabel->text();
}

QString NotificationBanner::detail() const
{
    return m_detailLabel->text();
}

QImage NotificationBanner::image() const
{
    return m_imageView->image();
}

void NotificationBanner::layoutSubviews()
{
    // Below the status bar: the image on the left, the title over the detail beside it.
    const qreal top = Window::kStatusBarHeight;
    const qreal contentHeight = height() - top;
    m_imageView->setFrame(QRectF(kBannerMargin, top + (contentHeight - kBannerImageSide) / 2,
                                 kBannerImageSide, kBannerImageSide));
    // Margin, image, margin: 10 + 24 + 10 puts the text at 44, and a width of 375 leaves 321 for
    // it.
    const qreal textLeft = kBannerMargin * 2 + kBannerImageSide;
    const qreal textWidth = width() - textLeft - kBannerMargin;
    m_titleLabel->setFrame(QRectF(textLeft, top + 3, textWidth, 18));
    m_detailLabel->setFrame(QRectF(textLeft, top + 21, textWidth, 18));
}

void NotificationBanner::dismiss(bool animated)
{
    if (m_dismissing)
        return;
    m_dismissing = true;
    // Drops the automatic dismissal that notify() scheduled, as it is no longer needed.
    Scheduler::instance().cancelAll(this);
    // The completion may run after the banner has been deleted, so it checks a guarded pointer
    // instead of using this.
    QPointer<NotificationBanner> self(this);
    Animation::animate(
        animated ? kSlideSeconds : 0, [this] { setFrame(frame().translated(0, -height())); },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}

void NotificationBanner::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press keeps it from propagating to the parent widget and makes the release
    // arrive here.
    event->accept();
}

void NotificationBanner::mouseReleaseEvent(QMouseEvent *event)
{
    // Letting go outside the banner abandons the tap, and a second tap during the slide out cannot
    // run the handler again.
    if (!rect().contains(event->position().toPoint()) || m_dismissing)
        return;
    // The handler may open a screen that covers the window; the banner goes first either way.
    const TapHandler onTap = m_onTap;
    dismiss(true);
    if (onTap)
        onTap();
}

} // namespace platform::ui
