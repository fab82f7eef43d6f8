/*
 * Provides what message rows have in common: a tappable head picture, a name label and the model
 * being shown. The constructor makes the views and takes the side from the first model;
 * setMessageModel then stores a model, fills the head and asks for a layout, which places both
 * views through IMChatRowLayout. The reuse identifier encodes side and kind, so that a row is
 * handed back for models its views were made for. Name text and bubble are supplied by the derived
 * row.
 */
#include "chatViews/IMChatViewBaseCell.h"

#include "chatViews/IMChatBaseBubbleView.h"
#include "chatViews/IMChatRouterEvents.h"
#include "chatViews/IMChatRowLayout.h"
#include "chatViews/UIResponder_Router.h"
#include "platform/services/ImMessage.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"

using platform::ImMessageBody;
using platform::ui::Image;
using platform::ui::ImageView;
using platform::ui::Label;

IMChatViewBaseCell::IMChatViewBaseCell(const MessageModel &model, const QString &reuseIdentifier,
                                       QWidget *parent)
    : TableViewCell(Style::Default, reuseIdentifier, parent), m_isSender(model.isSender)
{
    m_headImageView = new ImageView(QRectF(0, 0, IMChatRowLayout::kHeadSize, IMChatRowLayout::kHeadSize));
    m_headImageView->setBackgroundColor(Qt::transparent);
    m_headImageView->setUserInteractionEnabled(true);
    auto *tap = new platform::ui::TapGestureRecognizer(m_headImageView);
    tap->addTarget(this, [this] { headImagePressed(); });
    platform::ui::addGestureRecognizer(m_headImageView, tap);
    contentView()->addSubview(m_headImageView);

    m_nameLabel = new Label;
    m_nameLabel->setFont(IMChatRowLayout::nameFont());
    m_nameLabel->setTextColor(Qt::gray);
    m_nameLabel->setBackgroundColor(Qt::transparent);
    m_nameLabel->setTextAlignment(Qt::AlignLeft);
    contentView()->addSubview(m_nameLabel);
    // A layout may come before the first setMessageModel and takes the stored model, so that model
    // must already know its side.
    m_messageModel.isSender = m_isSender;
}

IMChatViewBaseCell::~IMChatViewBaseCell() = default;

void IMChatViewBaseCell::setMessageModel(const MessageModel &model)
{
    m_messageModel = model;
    // Type 0 shows no sender name. For other types the label is shown here, and a derived row may
    // still hide it.
    m_nameLabel->setHidden(model.messageType == 0);
    const QImage placeholder = Image::named(QLatin1String(kHeadPlaceholderImage));
    // Without an address the placeholder is set directly, so a reused row does not keep the former
    // sender's picture.
    if (model.headImageURL.isEmpty())
        m_headImageView->setImage(placeholder);
    else
        m_headImageView->setImageWithUrl(model.headImageURL, placeholder);
    setNeedsLayout();
}

// Joins side and kind: an own voice message gives "MessageCellSenderAudio", a received message of
// another kind just "MessageCellReceiver". Rows that differ in their subviews must differ here, or
// the table would reuse one for the other.
QString IMChatViewBaseCell::cellIdentifierForMessageModel(const MessageModel &model)
{
    QString identifier = QStringLiteral("MessageCell");
    identifier += model.isSender ? QStringLiteral("Sender") : QStringLiteral("Receiver");
    switch (model.type) {
    case ImMessageBody::Text:
        return identifier + QStringLiteral("Text");
    case ImMessageBody::Image:
        return identifier + QStringLiteral("Image");
    case ImMessageBody::Video:
        return identifier + QStringLiteral("Video");
    case ImMessageBody::Location:
        return identifier + QStringLiteral("Location");
    case ImMessageBody::Voice:
        return identifier + QStringLiteral("Audio");
    default:
        return identifier;
    }
}

// Head plus top margin, 60 + 8 = 68, whatever the model. Being static it is not virtual: the class
// named in the call decides which height is used.
qreal IMChatViewBaseCell::tableViewHeightForRowWithObject(const MessageModel &)
{
    return IMChatRowLayout::kHeadSize + IMChatRowLayout::kTopMargin;
}

void IMChatViewBaseCell::headImagePressed()
{
    // The model travels by value, so the handler's copy stays the same even if this row is given
    // another message.
    UIResponder_Router::routerEventWithName(
        this, QLatin1String(IMChatRouterEvents::kRouterEventChatHeadImageTapEventName),
        {{QLatin1String(IMChatRouterEvents::kMessageKey), QVariant::fromValue(m_messageModel)}});
}

void IMChatViewBaseCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const qreal rowWidth = contentView()->width();
    m_headImageView->setFrame(IMChatRowLayout::headFrame(m_messageModel, rowWidth));
    // The name may take up to 180 points in width; its frame then follows the size actually
    // needed.
    m_nameLabel->setFrame(IMChatRowLayout::nameFrame(m_nameLabel->sizeThatFits(QSizeF(180, 1000))));
}
