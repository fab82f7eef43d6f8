/*
 * Covers a host widget with a child view and centres in it a dark box with a spinner or custom
 * image, a text, or both. The setters store their value and rerun placeBox(), which works out the
 * whole layout afresh, so they can be called in any order, before or after show(). An event filter
 * on the host keeps the cover at the host's size. m_shown and m_hiding mark the stages of its
 * life: show() sets the first, hide() the second, and neither is cleared again, so an indicator
 * that has begun to hide can't be brought back.
 */
#include "platform/ui/ProgressHUD.h"

#include <algorithm>

#include <QEvent>
#include <QMouseEvent>

#include "platform/foundation/Scheduler.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/SpinnerView.h"
#include "platform/ui/Window.h"

namespace platform::ui {

namespace {
constexpr qreal kSpinnerSide = 37;
constexpr qreal kHudMargin = 20;
constexpr qreal kTextMargin = 16;
// The least side of the box in the modes with a spinner or image; a box with text alone may be
// smaller.
constexpr qreal kMinimumSide = 100;
// Kept free on both sides of the box when the widest text is worked out.
constexpr qreal kOuterMargin = 20;
} // namespace

ProgressHUD::ProgressHUD(QWidget *host)
    : View(host), m_box(new View), m_spinner(new internal::SpinnerView), m_label(new Label),
      m_customView(new ImageView)
{
    // Qualified because this class's hide(bool) would start the fade and the deletion. An explicit
    // hide also keeps Qt from showing this child together with its host before show() is called.
    QWidget::hide();
    m_box->setBackgroundColor(rgb(0, 0, 0, 0.8));
    m_box->setCornerRadius(10);
    addSubview(m_box);
    m_spinner->setFrame(QRectF(0, 0, kSpinnerSide, kSpinnerSide));
    m_box->addSubview(m_spinner);
    m_label->setFont(Label::systemFont(16, true));
    m_label->setTextColor(Qt::white);
    m_label->setTextAlignment(Qt::AlignHCenter);
    m_label->setNumberOfLines(0);
    m_box->addSubview(m_label);
    m_box->addSubview(m_customView);
    if (host) {
        setFrame(QRectF(host->rect()));
        host->installEventFilter(this);
    }
}

ProgressHUD::~ProgressHUD()
{
    // The job left by hideAfterDelay() captures the bare this, so it must not outlast the
    // indicator when the host is deleted first.
    Scheduler::instance().cancelAll(this);
}

ProgressHUD *ProgressHUD::showOn(QWidget *host, const QString &text, bool animated)
{
    if (!host)
        return nullptr;
    auto *hud = new ProgressHUD(host);
    hud->setText(text);
    hud->show(animated);
    return hud;
}

QList<ProgressHUD *> ProgressHUD::hudsOn(const QWidget *host)
{
    QList<ProgressHUD *> huds;
    if (!host)
        return huds;
    // Qt moves a raised widget to the end of its parent's child list, and show() raises, so the
    // indicator shown last comes last here. hideFor() relies on that order.
    for (ProgressHUD *hud : host->findChildren<ProgressHUD *>(Qt::FindDirectChildrenOnly))
        if (hud->m_shown && !hud->m_hiding)
            huds << hud;
    return huds;
}

bool ProgressHUD::hideFor(QWidget *host, bool animated)
{
    const QList<ProgressHUD *> huds = hudsOn(host);
    if (huds.isEmpty())
        return false;
    huds.last()->hide(animated);
    return true;
}

void ProgressHUD::setMode(Mode mode)
{
    m_mode = mode;
    placeBox();
}

QString ProgressHUD::text() const
{
    return m_label->text();
}

void ProgressHUD::setText(const QString &text)
{
    m_label->setText(text);
    placeBox();
}

void ProgressHUD::setCustomImage(const QImage &image)
{
    m_customImage = image;
    m_customView->setImage(image);
    placeBox();
}

void ProgressHUD::setYOffset(qreal offset)
{
    m_yOffset = offset;
    placeBox();
}

void ProgressHUD::setMargin(qreal margin)
{
    m_margin = margin;
    placeBox();
}

void ProgressHUD::show(bool animated)
{
    if (m_hiding)
        return;
    m_shown = true;
    QWidget *host = parentWidget();
    // The frame is set before placeBox() runs below, which centres the box by width() and
    // height().
    if (host)
        setFrame(QRectF(host->rect()));
    if (auto *window = qobject_cast<Window *>(host))
        window->addOverlay(this);
    QWidget::show();
    raise();
    placeBox();
    if (animated) {
        setAlpha(0);
        Animation::animate(kFadeSeconds, [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void ProgressHUD::hide(bool animated)
{
    if (m_hiding)
        return;
    // Set before the fade starts, so hudsOn() leaves this indicator out at once and a second
    // hideFor() reaches the one shown before it.
    m_hiding = true;
    Scheduler::instance().cancelAll(this);
    // The host may delete the indicator during the fade; the completion then finds a null pointer
    // and does nothing.
    QPointer<ProgressHUD> self(this);
    Animation::animate(
        animated && m_shown ? kFadeSeconds : 0, [this] { setAlpha(0); },
        [self](bool) {
            if (!self)
                return;
            // Out of the host at once; deleted by the event loop.
            self->QWidget::hide();
            self->setParent(nullptr);
            self->deleteLater();
        });
}

void ProgressHUD::hideAfterDelay(double seconds)
{
    // Only the latest delay counts: a second call replaces the first instead of adding another
    // hide.
    Scheduler::instance().cancelAll(this);
    Scheduler::instance().after(this, qint64(seconds * 1000), [this] { hide(true); });
}

void ProgressHUD::layoutSubviews()
{
    placeBox();
}

void ProgressHUD::placeBox()
{
    // The custom image takes the spinner's place and size.
    const bool withSpinner = m_mode != Mode::Text;
    m_spinner->setVisible(m_mode == Mode::Indeterminate);
    m_customView->setVisible(m_mode == Mode::CustomView);
    const bool hasText = !m_label->text().isEmpty();
    m_label->setVisible(hasText);
    // A negative m_margin picks the default for the mode, while 0 is a real margin that puts the
    // content at the box's edge.
    const qreal margin = m_margin >= 0 ? m_margin : withSpinner ? kHudMargin : kTextMargin;
    // With a margin of 20, a host 320 wide leaves 320 - 40 - 40 = 240 for the text; one 100 wide
    // would leave 20, so the floor of 40 applies.
    const qreal maxTextWidth = qMax<qreal>(40, width() - 2 * kOuterMargin - 2 * margin);
    const QSizeF textSize = hasText ? m_label->sizeThatFits(QSizeF(maxTextWidth, 0)) : QSizeF(0, 0);

    qreal boxWidth = 0;
    qreal boxHeight = 0;
    qreal contentHeight = 0;
    if (withSpinner) {
        contentHeight = kSpinnerSide + (hasText ? 8 + textSize.height() : 0);
        boxWidth = qMax(kSpinnerSide, textSize.width()) + 2 * margin;
        boxHeight = contentHeight + 2 * margin;
        // A square while the text is short; a wider box only for a long text.
        const qreal side = std::max({kMinimumSide, boxWidth, boxHeight});
        // With margin 20, a text of 80 x 20 needs 120 x 105; the side 120 is within 105 * 1.25 =
        // 131.25, so the box becomes a 120 square. A text of 150 x 20 needs 190 x 105, which is
        // past that limit, so the box stays 190 x 105.
        if (boxWidth <= side && side <= qMax(kMinimumSide, boxHeight) * 1.25) {
            boxWidth = side;
            boxHeight = side;
        } else {
            boxHeight = qMax(boxHeight, kMinimumSide);
        }
    } else {
        contentHeight = textSize.height();
        boxWidth = textSize.width() + 2 * margin;
        // By default a text alone gets 16 at the sides but 14 above and below; a margin that was
        // set applies in both directions.
        boxHeight = textSize.height() + 2 * (m_margin >= 0 ? m_margin : 14);
    }
    m_box->setFrame(
        QRectF((width() - boxWidth) / 2, (height() - boxHeight) / 2 + m_yOffset, boxWidth, boxHeight));
    // Positions from here on are in the box's coordinates. Height gained from the minimum or the
    // square is split evenly above and below the content.
    qreal y = (boxHeight - contentHeight) / 2;
    if (withSpinner) {
        m_spinner->setFrame(QRectF((boxWidth - kSpinnerSide) / 2, y, kSpinnerSide, kSpinnerSide));
        m_customView->setFrame(m_spinner->frame());
        y += kSpinnerSide + 8;
    }
    m_label->setFrame(QRectF((boxWidth - textSize.width()) / 2, y, textSize.width(), textSize.height()));
}

bool ProgressHUD::eventFilter(QObject *watched, QEvent *event)
{
    // The host already has its new size when Qt delivers this event, so rect() can be read here.
    // The event is passed on, and the host still handles it itself.
    if (event->type() == QEvent::Resize && watched == parentWidget())
        setFrame(QRectF(parentWidget()->rect()));
    return View::eventFilter(watched, event);
}

void ProgressHUD::mousePressEvent(QMouseEvent *event)
{
    // The host below takes no touches while the indicator is up.
    event->accept();
}

} // namespace platform::ui
