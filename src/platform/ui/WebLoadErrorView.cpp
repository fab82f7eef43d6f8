/*
 * Builds a white panel with a centred message over a retry button and passes a tap to one
 * replaceable handler. The handler can be set directly, or by the static helper, which lays the
 * panel over a sibling view and wraps the caller's callback so that the panel also removes itself.
 */
#include "platform/ui/WebLoadErrorView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace platform::ui {

namespace {
constexpr qreal kSideMargin = 20;
constexpr qreal kButtonWidth = 110;
constexpr qreal kButtonHeight = 36;
constexpr qreal kGap = 16;
} // namespace

WebLoadErrorView::WebLoadErrorView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(Qt::white);
    m_message = new Label(QRectF(), this);
    m_message->setText(QString::fromUtf16(kMessageText));
    m_message->setTextAlignment(Qt::AlignHCenter);
    m_message->setTextColor(QColor(0x99, 0x99, 0x99));
    m_message->setFont(Label::systemFont(15));
    m_message->setNumberOfLines(0);

    m_retryButton = new Button(QRectF(0, 0, kButtonWidth, kButtonHeight), this);
    m_retryButton->setTitle(QString::fromUtf16(kRetryTitle));
    m_retryButton->setTitleColor(QColor(0x33, 0x33, 0x33));
    m_retryButton->setTitleColor(QColor(0x99, 0x99, 0x99), Control::StateHighlighted);
    m_retryButton->setBorderColor(QColor(0xcc, 0xcc, 0xcc));
    m_retryButton->setBorderWidth(1);
    m_retryButton->setCornerRadius(kButtonHeight / 2);
    m_retryButton->addTarget(
        this,
        [this](Button *) {
            // A copy: the handler may load at once and so take this view away.
            const auto retry = m_retry;
            if (retry)
                retry();
        },
        Control::TouchUpInside);
    // Must come after both children are made, as the layout uses them without a null check.
    layoutSubviews();
}

// `covered` must already be in a superview, and its frame is taken as it is at this call.
WebLoadErrorView *WebLoadErrorView::cover(View *covered, std::function<void()> retry)
{
    auto *error = new WebLoadErrorView(covered->frame());
    error->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    error->setRetryHandler([error, retry = std::move(retry)] {
        // Deletion waits for the event loop because this runs inside the tap of a button that the
        // view owns.
        error->deleteLater();
        if (retry)
            retry();
    });
    covered->superview()->insertSubviewAboveSubview(error, covered);
    return error;
}

void WebLoadErrorView::layoutSubviews()
{
    const QRectF area = bounds();
    // Stays at 0 rather than going negative when the view is narrower than both margins, 40 in
    // all.
    const qreal width = qMax<qreal>(0, area.width() - 2 * kSideMargin);
    const qreal textHeight = m_message->sizeThatFits(QSizeF(width, 0)).height();
    // With a text height of 20 the block is 72 high: in a view 600 high it starts at 221.76, in
    // one 100 high at the minimum of 16.
    const qreal total = textHeight + kGap + kButtonHeight;
    // A little above the middle, where the eye looks first on a phone screen.
    const qreal top = qMax<qreal>(kGap, (area.height() - total) * 0.42);
    m_message->setFrame(QRectF(kSideMargin, top, width, textHeight));
    m_retryButton->setFrame(
        QRectF((area.width() - kButtonWidth) / 2, top + textHeight + kGap, kButtonWidth, kButtonHeight));
}

} // namespace platform::ui
