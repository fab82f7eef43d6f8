/*
 * Shows a picture, a title, a detail text and an optional button as one centred block. The
 * constructor makes the four parts once; the setters change their content, and those for the texts
 * and the action ask for a new layout, in which layoutSubviews measures the detail and places
 * everything again. Whether there is an action is read from the button's hidden state, which
 * setAction sets and both actionTitle and layoutSubviews rely on.
 */
#include "widgets/QVPlaceholderView.h"

#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "widgets/QVLook.h"

using namespace platform::ui;

namespace {
constexpr qreal kImageSize = 96;
constexpr qreal kPlaceholderSideMargin = 30;
constexpr qreal kPlaceholderButtonWidth = 160;
constexpr qreal kPlaceholderButtonHeight = 40;
} // namespace

QVPlaceholderView::QVPlaceholderView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    setBackgroundColor(QColor(244, 246, 248));

    m_imageView = new ImageView(QRectF(0, 0, kImageSize, kImageSize));
    m_imageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_imageView->setImage(Image::named(QStringLiteral("placeholder_page")));
    addSubview(m_imageView);

    m_titleLabel = new Label();
    m_titleLabel->setFont(QVLook::headingFont(true));
    m_titleLabel->setTextColor(QVLook::titleTextColor());
    m_titleLabel->setTextAlignment(Qt::AlignCenter);
    // layoutSubviews gives the title a fixed height of 26, so a long title shrinks, down to 70
    // percent, instead of taking more room.
    m_titleLabel->setAdjustsFontSizeToFitWidth(true);
    m_titleLabel->setMinimumScaleFactor(0.7);
    addSubview(m_titleLabel);

    m_detailLabel = new Label();
    m_detailLabel->setFont(QVLook::bodyFont());
    m_detailLabel->setTextColor(QColor(136, 136, 136));
    m_detailLabel->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_detailLabel->setNumberOfLines(0);
    addSubview(m_detailLabel);

    m_actionButton = new Button();
    m_actionButton->setBackgroundColor(Appearance::tintColor());
    m_actionButton->setCornerRadius(5);
    m_actionButton->setTitleColor(Qt::white);
    m_actionButton->setTitleColor(QVLook::pressedTitleOnTintColor(), Control::StateHighlighted);
    m_actionButton->titleLabel()->setFont(QVLook::actionFont());
    // Hidden until setAction gives it a title, so the layout reserves no space for it.
    m_actionButton->setHidden(true);
    m_actionButton->addTarget(
        this,
        [this] {
            if (m_action) {
                // Called through a copy because the action may itself call setAction, which would
                // otherwise replace the function while it is running.
                const std::function<void()> action = m_action;
                action();
            }
        },
        Control::TouchUpInside);
    addSubview(m_actionButton);
}

QVPlaceholderView::~QVPlaceholderView() = default;

void QVPlaceholderView::setImageName(const QString &name)
{
    // Needs no new layout: the picture's frame is kImageSize square whatever the image.
    m_imageView->setImage(Image::named(name));
}

void QVPlaceholderView::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
    setNeedsLayout();
}

QString QVPlaceholderView::title() const
{
    return m_titleLabel->text();
}

void QVPlaceholderView::setDetail(const QString &detail)
{
    m_detailLabel->setText(detail);
    setNeedsLayout();
}

QString QVPlaceholderView::detail() const
{
    return m_detailLabel->text();
}

void QVPlaceholderView::setAction(const QString &title, std::function<void()> action)
{
    m_action = std::move(action);
    m_actionButton->setTitle(title);
    m_actionButton->setHidden(title.isEmpty());
    setNeedsLayout();
}

QString QVPlaceholderView::actionTitle() const
{
    // A hidden button counts as having no action, so the answer agrees with what the view shows.
    return m_actionButton->isHidden() ? QString() : m_actionButton->title(Control::StateNormal);
}

void QVPlaceholderView::layoutSubviews()
{
    const qreal w = width();
    const qreal textWidth = w - 2 * kPlaceholderSideMargin;
    // Measured at the width it will be placed with. An empty detail counts as zero, which also
    // drops the gap above it.
    const qreal detailHeight =
        m_detailLabel->text().isEmpty() ? 0 : m_detailLabel->sizeThatFits(QSizeF(textWidth, 200)).height();
    const bool hasAction = !m_actionButton->isHidden();
    // Must add up the same heights and gaps as the placement below, or the block drifts off its
    // place. With a detail 20 high and a button it is 96 + 20 + 26 + 28 + 68 = 238; in a view 600
    // high the block starts at (600 - 238) / 2 - 20 = 161. In a low view it starts no higher than
    // 16.
    const qreal total = kImageSize + 20 + 26 + (detailHeight > 0 ? 8 + detailHeight : 0) +
                        (hasAction ? 28 + kPlaceholderButtonHeight : 0);
    // A little above the middle reads as centred on a phone.
    qreal y = qMax<qreal>(16, (height() - total) / 2 - 20);
    m_imageView->setFrame(QRectF((w - kImageSize) / 2, y, kImageSize, kImageSize));
    y += kImageSize + 20;
    m_titleLabel->setFrame(QRectF(kPlaceholderSideMargin, y, textWidth, 26));
    y += 26;
    if (detailHeight > 0) {
        y += 8;
        m_detailLabel->setFrame(QRectF(kPlaceholderSideMargin, y, textWidth, detailHeight));
        y += detailHeight;
    }
    if (hasAction)
        m_actionButton->setFrame(QRectF((w - kPlaceholderButtonWidth) / 2, y + 28, kPlaceholderButtonWidth,
                                        kPlaceholderButtonHeight));
}
