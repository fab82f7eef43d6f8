#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace platform {

// One body of an instant message. Which fields count depends on the kind: a text or command body has
// its text; a picture or video its file (local path and remote address), a thumbnail, the pixel size,
// the file size and, for a video, the duration; a voice clip its file, duration and size; a location
// its coordinates and address.
struct ImMessageBody
{
    enum Type { Text = 1, Image = 2, Video = 3, Location = 4, Voice = 5, Command = 6 };
    // Where the attachment or the thumbnail of a received message stands.
    enum DownloadStatus { Downloading = 0, Downloaded = 1, DownloadFailed = 2, NotStarted = 3 };

    int type = Text;
    QString text; // the text of a text body, the action of a command body

    QString displayName;
    QString localPath;  // the attachment on this device
    QString remotePath; // where the service keeps it
    QString thumbnailLocalPath;
    QString thumbnailRemotePath;
    int width = 0; // pixels of a picture or video
    int height = 0;
    qint64 fileLength = 0; // bytes
    int duration = 0;      // seconds of a voice clip or video
    int attachmentDownloadStatus = NotStarted;
    int thumbnailDownloadStatus = NotStarted;

    double latitude = 0;
    double longitude = 0;
    QString address;

    bool hasAttachment() const { return type == Image || type == Video || type == Voice; }
    bool hasThumbnail() const { return type == Image || type == Video; }

    static ImMessageBody textBody(const QString &text)
    {
        ImMessageBody body;
        body.type = Text;
        body.text = text;
        return body;
    }
};

// An instant message as the client hands it to its listeners and keeps it in its store.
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
    bool isReadAcked = false;     // a read receipt went (received) or came back (sent)
    bool isDeliveryAcked = false; // the service handed the message to the receiver
    bool isEncrypted = false;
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
        message.bodies = {ImMessageBody::textBody(text)};
        return message;
    }
};

} // namespace platform
