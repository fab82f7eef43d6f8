/*
 * Builds a comment box, slides it in over the key window and takes it away again. The constructor
 * lays out the title, text view and buttons inside m_contentView; show() then adds the divider
 * lines, covers the window and animates the box up. Both buttons end in disMiss(), which slides
 * the box out and removes the view. The m_closing flag set there keeps presses during the
 * slide-out from posting or animating a second time.
 */
#include "homework/QVPopCommentView.h"

#include <QPointer>

#include "homework/QVPopCommentViewDelegate.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

namespace {
// The box keeps 20 pt from either side of the screen.
constexpr qreal kPopCommentSideMargin = 20;
} // namespace

// Stays hidden until show(). The box is sized here from the key screen: a 375 pt wide screen gives
// a box 335 wide and 230 high (190 down to the button line plus 40 for the buttons).
QVPopCommentView::QVPopCommentView(QWidget *parent) : View(parent), m_screen(Window::keyScreenSize())
{
    QWidget::hide();
    const qreal width = m_screen.width() - 2 * kPopCommentSideMargin;
    m_contentView = new View(QRectF(0, 0, width, kButtonsLineY + kButtonRowHeight));
    m_contentView->setBackgroundColor(Qt::white);
    addSubview(m_contentView);

    auto *title = new Label(QRectF(0, 0, width, kTitleLineY));
    title->setText(QStringLiteral("发表评论"));
    title->setFont(QVLook::textFont(true));
    title->setTextColor(QVLook::titleTextColor());
    title->setTextAlignment(Qt::AlignCenter);
    m_contentView->addSubview(title);
    // Leaves 6 pt to the lines above and below: the text runs from y 36 to 184, between the lines
    // at 30 and 190.
    m_textView = new TextView(QRectF(8, kTitleLineY + 6, width - 16, kButtonsLineY - kTitleLineY - 12));
    m_textView->setFont(QVLook::bodyFont());
    m_contentView->addSubview(m_textView);

    m_cancelButton = new Button(QRectF(0, kButtonsLineY, width / 2, kButtonRowHeight));
    m_cancelButton->setTitle(QStringLiteral("取消"));
    m_cancelButton->setTitleColor(QVLook::mutedColor());
    m_cancelButton->addTarget(
        this, [this](Button *sender) { cancelButtonPressed(sender); }, Control::TouchUpInside);
    m_contentView->addSubview(m_cancelButton);
    m_postButton = new Button(QRectF(width / 2, kButtonsLineY, width / 2, kButtonRowHeight));
    m_postButton->setTitle(QStringLiteral("发表"));
    m_postButton->setTitleColor(QVLook::tintColor());
    m_postButton->addTarget(
        this, [this](Button *sender) { postButtonPressed(sender); }, Control::TouchUpInside);
    m_contentView->addSubview(m_postButton);
}

QVPopCommentView::~QVPopCommentView() = default;

// Centre at which the box lies just under the screen. With a height of 667 and a box of 230 this
// is y 782, which puts the top edge exactly at 667.
QPointF QVPopCommentView::hiddenCenter() const
{
    return QPointF(m_screen.width() / 2, m_screen.height() + m_contentView->height() / 2);
}

void QVPopCommentView::show()
{
    // Without a key window nothing can show the view and no close would ever remove it, so it
    // deletes itself.
    Window *window = Window::keyWindow();
    if (!window) {
        deleteLater();
        return;
    }
    m_screen = window->screenSize();
    m_contentView->setCornerRadius(5);
    m_contentView->setClipsToBounds(true);
    const qreal width = m_screen.width();
    // The two horizontal lines are as wide as the screen; clipping to the box's bounds cuts them
    // at its edge.
    m_contentView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, kTitleLineY, width, 0.5)));
    m_contentView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, kButtonsLineY, width, 0.5)));
    m_contentView->addSubview(QVUserToolView::createLine216WithFrame(
        QRectF(m_contentView->width() / 2, kButtonsLineY, 0.5, kButtonRowHeight)));
    setFrame(window->bounds());
    setBackgroundColor(Qt::transparent);
    window->addOverlay(this);
    QWidget::show();
    raise();
    // The start values must be in place before the animation, which moves from them to the final
    // ones.
    m_contentView->setCenter(hiddenCenter());
    m_contentView->setAlpha(0.6);
    m_textView->becomeFirstResponder();
    Animation::animate(kShowSeconds, [this] {
        m_contentView->setAlpha(1);
        setBackgroundColor(rgb(0, 0, 0, 0.5));
        // Centres the box in the space left above the keyboard: on a 667 pt high screen y is
        // 205.5, so the box spans 90.5 to 320.5 and the keyboard starts at 411.
        m_contentView->setCenter(QPointF(m_screen.width() / 2, (m_screen.height() - kKeyboardHeight) / 2));
    });
}

void QVPopCommentView::disMiss()
{
    if (m_closing)
        return;
    m_closing = true;
    m_textView->resignFirstResponder();
    QPointer<QVPopCommentView> self(this);
    Animation::animate(
        kCloseSeconds,
        [this] {
            m_contentView->setAlpha(0.1);
            m_contentView->setCenter(hiddenCenter());
            setBackgroundColor(Qt::transparent);
        },
        [self](bool) {
            // The view may be destroyed while the animation runs, so the end step goes through the
            // guarded pointer.
            if (self)
                self->removeFromSuperview();
        });
}

void QVPopCommentView::postButtonPressed(Button *)
{
    // The text is handed over before closing starts; once m_closing is set, a further press posts
    // nothing.
    if (m_delegate && !m_closing)
        m_delegate->popCommentPostWithText(m_textView->text());
    disMiss();
}

void QVPopCommentView::cancelButtonPressed(Button *)
{
    disMiss();
}
