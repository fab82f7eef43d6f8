/*
 * Shows one of two cards, a titled list of names or a single summary text, over a dimmed
 * full-screen layer. The constructor builds both cards hidden, and each showWithText() fills its
 * own card and passes it to the common show(), which remembers it as the current one. The card
 * travels between a centre below the screen and a resting centre, and either button calls
 * disMiss(), which sends the current card back down and then removes the view from its superview.
 */
#include "widgets/QVFinishedStudentsView.h"

#include <QPointer>

#include "platform/ui/Animation.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "platform/ui/WordJoiner.h"
#include "widgets/QVLook.h"

using platform::ui::Animation;
using platform::ui::Appearance;
using platform::ui::Button;
using platform::ui::Label;
using platform::ui::TextView;
using platform::ui::View;
using platform::ui::Window;
namespace WordJoiner = platform::ui::WordJoiner;

namespace {

// The card never comes closer to the screen's sides than this, and is never wider than kMaxCardWidth.
constexpr qreal kSideMargin = 25;
constexpr qreal kMaxCardWidth = 325;
constexpr qreal kNamesPadding = 10;
// Names of up to this many characters stay whole on a line (Chinese names have two to four).
constexpr int kLongestKeptName = 4;

View *createStudentsLine216WithFrame(const QRectF &frame)
{
    auto *line = new View(frame);
    line->setBackgroundColor(QVLook::lineColor());
    return line;
}

} // namespace

QVFinishedStudentsView *QVFinishedStudentsView::create()
{
    return new QVFinishedStudentsView(Window::keyWindow());
}

QVFinishedStudentsView::QVFinishedStudentsView(QWidget *parent)
    : View(parent), m_screen(Window::keyScreenSize())
{
    QWidget::hide();
    // A screen 320 wide gives 320 - 50 = 270; one 414 wide would give 364 and is held at 325.
    const qreal cardWidth = qMin(kMaxCardWidth, m_screen.width() - 2 * kSideMargin);

    // The names card: title, names, buttons.
    m_contentView = buildCard(cardWidth, kNamesButtonsLineY);
    m_titleLabel = new Label(QRectF(kNamesPadding, 0, cardWidth - 2 * kNamesPadding, kNamesTitleLineY));
    m_titleLabel->setFont(QVLook::textFont(true));
    m_titleLabel->setTextColor(QVLook::titleTextColor());
    m_titleLabel->setTextAlignment(Qt::AlignCenter);
    m_contentView->addSubview(m_titleLabel);
    // The separator under the title is 0.5 thick, so the names area starts below it.
    const qreal namesTop = kNamesTitleLineY + 0.5;
    // The text view keeps 4 points clear of the separators above and below, which is why 8 come
    // off its height.
    m_textView = new TextView(QRectF(kNamesPadding, namesTop + 4, cardWidth - 2 * kNamesPadding,
                                     kNamesButtonsLineY - namesTop - 8));
    m_textView->setEditable(false);
    m_textView->setSelectable(false);
    m_textView->setFont(QVLook::bodyFont());
    m_textView->setTextColor(platform::ui::rgb(85, 85, 85));
    m_contentView->addSubview(m_textView);

    // The summary card: one text, buttons.
    m_signContentView = buildCard(cardWidth, kSignButtonsLineY);
    m_signText = new Label(QRectF(15, 0, cardWidth - 30, kSignButtonsLineY));
    m_signText->setFont(QVLook::textFont());
    m_signText->setTextColor(QVLook::titleTextColor());
    m_signText->setTextAlignment(Qt::AlignCenter);
    m_signText->setNumberOfLines(0);
    m_signText->setAdjustsFontSizeToFitWidth(true);
    m_signText->setMinimumScaleFactor(0.7);
    m_signContentView->addSubview(m_signText);
}

QVFinishedStudentsView::~QVFinishedStudentsView() = default;

View *QVFinishedStudentsView::buildCard(qreal width, qreal buttonsLineY)
{
    // The buttons start below the 0.5-point separator, and the card's height is the sum of the
    // space above, the separator and the button row.
    const qreal buttonsTop = buttonsLineY + 0.5;
    auto *card = new View(QRectF(0, 0, width, buttonsTop + kButtonRowHeight));
    card->setBackgroundColor(Qt::white);
    // Both cards exist from the start; show() reveals only the one it is given.
    card->setHidden(true);

    auto *cancel = new Button(QRectF(0, buttonsTop, width / 2, kButtonRowHeight));
    cancel->setTitle(QStringLiteral("取消"));
    cancel->setTitleColor(Appearance::grayColor());
    cancel->titleLabel()->setFont(QVLook::actionFont());
    cancel->addTarget(
        this, [this](Button *sender) { cancelButtonPressed(sender); }, Button::TouchUpInside);
    card->addSubview(cancel);

    // Each button takes half the row: on a card 325 wide, the second starts at 162.5.
    auto *post = new Button(QRectF(width / 2, buttonsTop, width / 2, kButtonRowHeight));
    post->setTitle(QStringLiteral("确定"));
    post->setTitleColor(Appearance::tintColor());
    post->titleLabel()->setFont(QVLook::actionFont());
    post->addTarget(
        this, [this](Button *sender) { postButtonPressed(sender); }, Button::TouchUpInside);
    card->addSubview(post);

    // Added after the buttons, so the vertical divider is drawn over the seam between them.
    card->addSubview(createStudentsLine216WithFrame(QRectF(width / 2, buttonsTop, 0.5, kButtonRowHeight)));
    addSubview(card);
    return card;
}

void QVFinishedStudentsView::showWithText(const QString &text, const QString &title)
{
    // A name is never split between two lines.
    m_textView->setText(WordJoiner::keepingShortWordsWhole(text, kLongestKeptName));
    m_titleLabel->setText(title);
    // The names card needs two separators, under the title and above the buttons; the summary card
    // needs only the latter.
    show(m_contentView, {kNamesTitleLineY, kNamesButtonsLineY});
}

void QVFinishedStudentsView::showWithText(const QString &text)
{
    m_signText->setText(text);
    show(m_signContentView, {kSignButtonsLineY});
}

QPointF QVFinishedStudentsView::restingCenter() const
{
    // This equals half the screen's height less kRestAboveMiddle: with a height of 667 and an
    // offset of 30, (667 - 60) / 2 = 303.5, which is 30 above the middle at 333.5.
    return QPointF(m_screen.width() / 2, (m_screen.height() - 2 * kRestAboveMiddle) / 2);
}

QPointF QVFinishedStudentsView::hiddenCenter(const View *card) const
{
    // Half the card's height is added so that its top edge meets the screen's bottom: a card 200
    // high on a screen 667 high gets its centre at 767 and its top at 667.
    return QPointF(m_screen.width() / 2, m_screen.height() + card->height() / 2);
}

void QVFinishedStudentsView::show(View *card, const QList<qreal> &lineYs)
{
    // disMiss() moves whichever card is remembered here.
    m_currentView = card;
    card->setHidden(false);
    // The separators added below are as wide as the screen; clipping cuts them at the card's edges
    // and rounded corners.
    card->setClipsToBounds(true);
    card->setCornerRadius(kCornerRadius);
    for (const qreal y : lineYs)
        card->addSubview(createStudentsLine216WithFrame(QRectF(0, y, m_screen.width(), 0.5)));

    Window *window = Window::keyWindow();
    if (!window) {
        // Nowhere to show it and nobody to own it.
        if (!parentWidget())
            deleteLater();
        return;
    }
    // The window's own size replaces the one read at construction. It must be set before the
    // centres are worked out, as both depend on it; the card keeps the width it was built with.
    m_screen = window->screenSize();
    setFrame(window->bounds());
    setBackgroundColor(Qt::transparent);
    window->addOverlay(this);
    QWidget::show();
    raise();

    // Position and opacity are set outside the animation to give it a starting point; the block
    // below holds only the end state.
    card->setCenter(hiddenCenter(card));
    card->setAlpha(0.6);
    Animation::animate(kShowSeconds, [this, card] {
        card->setAlpha(1);
        setBackgroundColor(platform::ui::rgb(0, 0, 0, 0.5));
        card->setCenter(restingCenter());
    });
}

void QVFinishedStudentsView::disMiss()
{
    if (m_closing)
        return;
    // Set at once, so a second press during the slide does not start another closing.
    m_closing = true;
    // The view may be destroyed before the slide ends, and the completion then finds a null
    // pointer and does nothing.
    QPointer<QVFinishedStudentsView> self(this);
    Animation::animate(
        kCloseSeconds,
        [this] {
            // There is no current card when the view is dismissed before any text was shown.
            if (m_currentView) {
                m_currentView->setAlpha(0.1);
                m_currentView->setCenter(hiddenCenter(m_currentView));
            }
            setBackgroundColor(Qt::transparent);
        },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}

void QVFinishedStudentsView::postButtonPressed(Button *sender)
{
    (void)sender;
    disMiss();
}

void QVFinishedStudentsView::cancelButtonPressed(Button *sender)
{
    (void)sender;
    disMiss();
}
