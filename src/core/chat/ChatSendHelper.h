#pragma once

#include <QImage>
#include <QString>
#include <QVariantMap>

#include "platform/services/ImMessage.h"

namespace platform {
class ImClient;
}

// The one place that sends a chat message: builds the single body of the message's kind, the message
// to the receiver (peer, group or room id) with the message type, the encryption flag and the caller's
// extension, hands it to the client's send and returns the message as the client gives it back, still
// on its way. Board emoji in a text go out as their text codes; a picture goes out as JPEG of quality
// 0.6. The encryption flag is kept on the message only; nothing on the wire changes with it.
class ChatSendHelper
{
public:
    static constexpr double kImageCompressionQuality = 0.6;

    static platform::ImMessage sendTextMessageWithString(const QString &text, const QString &toUsername,
                                                         int messageType, bool requireEncryption,
                                                         const QVariantMap &ext);
    static platform::ImMessage sendImageMessageWithImage(const QImage &image, const QString &toUsername,
                                                         int messageType, bool requireEncryption,
                                                         const QVariantMap &ext);
    // `voice`: a voice body with the AMR file's path, display name "audio" and whole seconds.
    static platform::ImMessage sendVoice(const platform::ImMessageBody &voice, const QString &toUsername,
                                         int messageType, bool requireEncryption, const QVariantMap &ext);
    // `video`: a video body with the MP4 file's path and display name "video.mp4".
    static platform::ImMessage sendVideo(const platform::ImMessageBody &video, const QString &toUsername,
                                         int messageType, bool requireEncryption, const QVariantMap &ext);
    static platform::ImMessage sendLocationLatitude(double latitude, double longitude, const QString &address,
                                                    const QString &toUsername, int messageType,
                                                    bool requireEncryption, const QVariantMap &ext);
    // The common last step of every kind.
    static platform::ImMessage sendMessage(const QString &toUsername, const platform::ImMessageBody &body,
                                           int messageType, bool requireEncryption, const QVariantMap &ext);

    // The sender's extension, made anew for every message: "name" and "updateTime" of the signed-in
    // teacher or parent record as text, "id" that record's id as decimal text (the sender's IM user
    // name), "type" the user type as a number (0 teacher, 1 parent).
    static QVariantMap extUsedInSend();

    // The message type of a group-chat flag: 1 for a group, 0 for a one-to-one chat.
    static int messageTypeOfGroupFlag(bool isChatGroup) { return isChatGroup ? 1 : 0; }
};
