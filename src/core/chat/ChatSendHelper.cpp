/*
 * Turns text, pictures, clips and places into outgoing messages. Each kind's method fills one body
 * and passes it to sendMessage, which wraps it with the receiver, type, encryption flag and
 * extension and hands it to the shared client. Only pictures are written to disk here, to a fresh
 * file, because the body carries a path and not pixels. The extension is taken as given: a caller
 * that wants the sender's details in it passes the result of extUsedInSend.
 */
#include "core/chat/ChatSendHelper.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include "core/QVUserTool.h"
#include "core/chat/ConvertToCommonEmoticonsHelper.h"
#include "platform/foundation/AppHome.h"
#include "platform/services/ImClient.h"

namespace {

// Where outgoing pictures are written before the client takes them.
QString outgoingPicturePath()
{
    const QString folder = platform::AppHome::tmpPath() + QStringLiteral("/chatsend");
    // mkpath also succeeds when the folder already exists, so it can run before every picture.
    // QImage::save creates no folders and would fail without it.
    QDir().mkpath(folder);
    // A new UUID for each picture keeps a later send from overwriting a file that an earlier
    // message still names as its localPath.
    return folder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) +
           QStringLiteral(".jpg");
}

} // namespace

platform::ImMessage ChatSendHelper::sendTextMessageWithString(const QString &text, const QString &toUsername,
                                                              int messageType, bool requireEncryption,
                                                              const QVariantMap &ext)
{
    const platform::ImMessageBody body =
        platform::ImMessageBody::textBody(ConvertToCommonEmoticonsHelper::convertToCommonEmoticons(text));
    return sendMessage(toUsername, body, messageType, requireEncryption, ext);
}

platform::ImMessage ChatSendHelper::sendImageMessageWithImage(const QImage &image, const QString &toUsername,
                                                              int messageType, bool requireEncryption,
                                                              const QVariantMap &ext)
{
    platform::ImMessageBody body;
    body.type = platform::ImMessageBody::Image;
    body.displayName = QStringLiteral("image");
    if (!image.isNull()) {
        const QString path = outgoingPicturePath();
        // Quality 0.6 becomes 60 on Qt's scale of 0 to 100. Path and length are set only after a
        // successful save, so the body never names a picture that was not written.
        if (image.save(path, "JPEG", int(kImageCompressionQuality * 100))) {
            body.localPath = path;
            body.fileLength = QFileInfo(path).size();
        }
        // The pixel size comes from the image in memory, so it does not depend on the file having
        // been saved.
        body.width = image.width();
        body.height = image.height();
    }
    return sendMessage(toUsername, body, messageType, requireEncryption, ext);
}

platform::ImMessage ChatSendHelper::sendVoice(const platform::ImMessageBody &voice, const QString &toUsername,
                                              int messageType, bool requireEncryption, const QVariantMap &ext)
{
    platform::ImMessageBody body = voice;
    // Set on the copy, so the body goes out as voice whatever type the caller left in it; its
    // other fields pass through unchanged.
    body.type = platform::ImMessageBody::Voice;
    return sendMessage(toUsername, body, messageType, requireEncryption, ext);
}

platform::ImMessage ChatSendHelper::sendVideo(const platform::ImMessageBody &video, const QString &toUsername,
                                              int messageType, bool requireEncryption, const QVariantMap &ext)
{
    platform::ImMessageBody body = video;
    body.type = platform::ImMessageBody::Video;
    return sendMessage(toUsername, body, messageType, requireEncryption, ext);
}

platform::ImMessage ChatSendHelper::sendLocationLatitude(double latitude, double longitude,
                                                         const QString &address, const QString &toUsername,
                                                         int messageType, bool requireEncryption,
                                                         const QVariantMap &ext)
{
    platform::ImMessageBody body;
    body.type = platform::ImMessageBody::Location;
    body.latitude = latitude;
    body.longitude = longitude;
    body.address = address;
    return sendMessage(toUsername, body, messageType, requireEncryption, ext);
}

platform::ImMessage ChatSendHelper::sendMessage(const QString &toUsername,
                                                const platform::ImMessageBody &body, int messageType,
                                                bool requireEncryption, const QVariantMap &ext)
{
    platform::ImMessage message;
    message.to = toUsername;
    // Receiver and conversation are the same id, for a group or room as for a single peer.
    message.conversationChatter = toUsername;
    message.bodies = {body};
    message.isEncrypted = requireEncryption;
    message.messageType = messageType;
    message.ext = ext;
    return platform::ImClient::instance().asyncSendMessage(message, {}, {});
}

QVariantMap ChatSendHelper::extUsedInSend()
{
    return QVariantMap{{QStringLiteral("name"), QVUserTool::currentUserName()},
                       {QStringLiteral("id"), QString::number(QVUserTool::currentUserId())},
                       {QStringLiteral("type"), QVUserTool::currentUserType()},
                       {QStringLiteral("updateTime"), QVUserTool::currentUserUpdateTime()}};
}
