/*
 * Keeps a row's model, draws the background beneath whatever a subclass adds, and turns a tap into
 * a router event. setModel stores a copy of the model, and sizeThatFits and routerEvent work from
 * that copy, so the size and the event belong to the model set last.
 */
#include "chatViews/IMChatBaseBubbleView.h"

#include "chatViews/IMChatRouterEvents.h"
#include "chatViews/IMChatRowLayout.h"
#include "chatViews/UIResponder_Router.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/TapGestureRecognizer.h"

using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::View;

IMChatBaseBubbleView::IMChatBaseBubbleView(const QRectF &frame, QWidget *parent) : View(frame, parent)
{
    m_backImageView = new ImageView(QRectF(QPointF(), frame.size()));
    m_backImageView->setUserInteractionEnabled(true);
    addSubview(m_backImageView);
    m_tap = new platform::ui::TapGestureRecognizer(this);
    // The virtual call is resolved when the tap comes, not while this constructor runs, so a
    // subclass's override is reached without a recogniser of its own.
    m_tap->addTarget(this, [this] { bubbleViewPressed(m_tap->locationInView(this)); });
    platform::ui::addGestureRecognizer(this, m_tap);
    setBackgroundColor(Qt::transparent);
}

IMChatBaseBubbleView::~IMChatBaseBubbleView() = default;

void IMChatBaseBubbleView::setModel(const MessageModel &model)
{
    m_model = model;
    // The caps keep the corners and the tail; only the middle stretches.
    const QImage background = model.isSender ? Image::stretchable(Image::named(kSenderBackground), 5, 28)
                                             : Image::stretchable(Image::named(kReceiverBackground), 25, 28);
    m_backImageView->setImage(background);
}

void IMChatBaseBubbleView::setProgressView(platform::ui::ProgressView *view)
{
    m_progressView = view;
}

// The progress view is held by a QPointer, which turns null when the view is deleted elsewhere; a
// value arriving after that, or before one is set, is dropped.
void IMChatBaseBubbleView::progress(double value)
{
    if (m_progressView)
        m_progressView->setProgress(float(value), true);
}

QSizeF IMChatBaseBubbleView::sizeThatFits(const QSizeF &size) const
{
    // A kind without a size of its own gives an invalid QSizeF, which counts as empty and leads to
    // the view's own answer.
    const QSizeF fitted = IMChatRowLayout::bubbleSize(m_model);
    return fitted.isEmpty() ? View::sizeThatFits(size) : fitted;
}

void IMChatBaseBubbleView::layoutSubviews()
{
    // Not left to the autoresizing mask: a bubble made without a size grows from an empty frame, and an
    // empty superview moves none of its subviews.
    m_backImageView->setFrame(QRectF(QPointF(), frame().size()));
}

qreal IMChatBaseBubbleView::heightForBubbleWithObject(const MessageModel &)
{
    return IMChatRowLayout::kBaseBubbleHeight;
}

void IMChatBaseBubbleView::bubbleViewPressed(const QPointF &)
{
    routerEvent(IMChatRouterEvents::kRouterEventChatCellBubbleTapEventName);
}

void IMChatBaseBubbleView::routerEvent(const char *eventName, const QVariantMap &extra)
{
    // The model goes in after the extras, so an extra under the same key is replaced by it.
    QVariantMap userInfo = extra;
    userInfo.insert(QLatin1String(IMChatRouterEvents::kMessageKey), QVariant::fromValue(m_model));
    UIResponder_Router::routerEventWithName(this, QLatin1String(eventName), userInfo);
}
