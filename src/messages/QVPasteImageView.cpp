/*
 * Builds a fixed-size panel with a picture and two buttons, and animates it in and out over the
 * key window. The constructor lays out the panel once; showing it places the view over the screen
 * and moves the panel from below the edge to the centre, and dismissing it reverses that before
 * removing the view. Both buttons report to one handler, which tells them apart by tag.
 */
#include "messages/QVPasteImageView.h"

#include <QPointer>

#include "messages/QVPasteImageViewDelegate.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"

using namespace platform::ui;

namespace {
constexpr double kPasteShowSeconds = 0.25;
constexpr double kPasteHideSeconds = 0.2;
constexpr qreal kPasteStrip = 40;
} // namespace

QVPasteImageView::QVPasteImageView(QWidget *parent) : View(parent)
{
    setBackgroundColor(Qt::transparent);
    m_contentView = new View(QRectF(0, 0, kPanelWidth, kPanelHeight));
    m_contentView->setBackgroundColor(Qt::white);
    addSubview(m_contentView);
    // A margin of 10 on each side above the button strip: 270 by 320 with a strip of 40 leaves a
    // picture area of 250 by 260.
    m_imageView = new ImageView(QRectF(10, 10, kPanelWidth - 20, kPanelHeight - kPasteStrip - 20));
    m_imageView->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    m_contentView->addSubview(m_imageView);
    // Each button takes half the strip: 135 wide and 40 high at y 280, with x 0 for cancel and 135
    // for send.
    const auto makeButton = [this](const QString &title, int tag, qreal x) {
        auto *button = new Button(QRectF(x, kPanelHeight - kPasteStrip, kPanelWidth / 2, kPasteStrip));
        button->setTitle(title);
        button->setTitleColor(QVLook::tintColor());
        button->titleLabel()->setFont(QVLook::actionFont());
        button->setTag(tag);
        button->addTarget(
            this, [this, button] { sendButtonPressed(button); }, Control::TouchUpInside);
        m_contentView->addSubview(button);
        return button;
    };
    m_cancelButton = makeButton(QStringLiteral("取消"), kCancelTag, 0);
    m_sendButton = makeButton(QStringLiteral("发送"), kSendTag, kPanelWidth / 2);
}

QVPasteImageView::~QVPasteImageView() = default;

void QVPasteImageView::showWithImage(const QImage &image)
{
    const qreal width = m_contentView->width();
    const qreal height = m_contentView->height();
    m_contentView->setCornerRadius(5);
    m_contentView->setClipsToBounds(true);
    m_contentView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, height - 40.5, width, 0.5)));
    m_contentView->addSubview(
        QVUserToolView::createLine216WithFrame(QRectF(width / 2, height - 40.5, 0.5, 40)));

    Window *window = Window::keyWindow();
    // Without a key window there is nothing to lay the view over, so the picture is not set and no
    // animation starts.
    if (!window)
        return;
    const QSizeF screen = window->screenSize();
    setFrame(QRectF(QPointF(0, 0), screen));
    window->addOverlay(this);
    // Starts just below the screen: on one 800 high, a panel of 320 has its centre at 960 and its
    // top edge at 800.
    m_contentView->setCenter(QPointF(screen.width() / 2, screen.height() + height / 2));
    m_contentView->setAlpha(0.6);
    m_imageView->setImage(image);
    Animation::animate(kPasteShowSeconds, [this, screen] {
        m_contentView->setAlpha(1);
        setBackgroundColor(rgb(0, 0, 0, 0.5));
        m_contentView->setCenter(QPointF(screen.width() / 2, screen.height() / 2));
    });
}

void QVPasteImageView::disMiss()
{
    const QSizeF screen = Window::keyScreenSize();
    const qreal height = m_contentView->height();
    // The view may be destroyed before the animation ends, so the completion checks a guarded
    // pointer before removing it.
    QPointer<QVPasteImageView> self(this);
    Animation::animate(
        kPasteHideSeconds,
        [this, screen, height] {
            m_contentView->setAlpha(0.1);
            setBackgroundColor(Qt::transparent);
            m_contentView->setCenter(QPointF(screen.width() / 2, screen.height() + height / 2));
        },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}

void QVPasteImageView::sendButtonPressed(Button *button)
{
    if (button->tag() == kCancelTag) {
        disMiss();
    } else if (button->tag() == kSendTag) {
        // The picture and the delegate are copied to locals before dismissal starts, so the
        // hand-over does not rely on the view's state afterwards. A null picture is not sent.
        const QImage image = m_imageView->image();
        QVPasteImageViewDelegate *delegate = m_delegate;
        disMiss();
        if (delegate && !image.isNull())
            delegate->sendPasteImage(image);
    }
}
