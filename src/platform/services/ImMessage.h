#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace platform {

// One body of an instant message. Only the text travels for now; attachments (picture, voice,
// video, location) add their fields when the chat screens need them.
struct ImMessageBody
{
    enum Type { Text = 1, Image = 2, Video = 3, Location = 4, Voice = 5, Command = 6 };

    int type = Text;
    QString text; // the text of a text body, the action of a command body
};

// An instant message as the client hands it to its listeners.
struct ImMessage
{
    enum MessageType { Chat = 0, GroupChat = 1, ChatRoom = 2 };
    enum DeliveryState { Pending = 0, Delivering = 1, Delivered = 2, Failure = 3 };

    QString messageId;
    int messageType = Chat;
    QString conversationChatter; // the peer's user name, the group id or the chat-room id
    QString from;                // the sender's user name (the group id for group messages)
    QString to;
    QString groupSenderName; // the member who sent a group or chat-room message
    qint64 timestamp = 0;    // milliseconds since 1970-01-01 UTC
    bool isRead = false;
    int deliveryState = Pending;
    QList<ImMessageBody> bodies;
    QVariantMap ext;

    int firstBodyType() const { return bodies.isEmpty() ? 0 : bodies.first().type; }

    static ImMessage textMessage(const QString &from, const QString &conversationChatter, const QString &text,
                                 int messageType = Chat)
    {
        ImMessage message;
        message.messageType = messageType;
        message.from = from;
        message.conversationChatter = conversationChatter;
        message.bodies = {ImMessageBody{ImMessageBody::Text, text}};
        return message;
    }
};

} // namespace platform
