/*
 * Builds the row model of an IM message: finds the sender, compares it with the signed-in user,
 * then copies what the kind of the first body needs. Thumbnails are loaded from disk during the
 * call. Building can also write: a voice message without an extension is given one, both in the
 * caller's message and through the client's database update.
 */
#include "core/chat/MessageModelManager.h"

#include "core/VariantValue.h"
#include "core/chat/ConvertToCommonEmoticonsHelper.h"
#include "core/messages/QVAttachmentServers.h"
#include "platform/services/ImClient.h"

namespace {
const QString kIsPlayedKey = QStringLiteral("isPlayed");

QImage imageAt(const QString &path)
{
    // A file that cannot be loaded gives a null image too, whose size is 0 by 0.
    return path.isEmpty() ? QImage() : QImage(path);
}
} // namespace

QString MessageModelManager::senderName(const platform::ImMessage &message)
{
    // ChatReadRule asks this same function, so the row's side and the acknowledgement agree on who
    // sent a message.
    return message.messageType == platform::ImMessage::Chat ? message.from : message.groupSenderName;
}

MessageModel MessageModelManager::modelWithMessage(platform::ImMessage &message)
{
    return modelWithMessage(message, platform::ImClient::instance());
}

MessageModel MessageModelManager::modelWithMessage(platform::ImMessage &message, platform::ImClient &client)
{
    const platform::ImMessageBody body =
        message.bodies.isEmpty() ? platform::ImMessageBody() : message.bodies.first();
    const QString signedIn = client.loginInfo().value(QStringLiteral("username")).toString();
    const QString sender = senderName(message);

    MessageModel model;
    model.isRead = message.isRead;
    model.messageBody = body;
    // A message without bodies gets type 0 and falls to the default case below, whatever type a
    // newly made body carries.
    model.type = message.bodies.isEmpty() ? 0 : body.type;
    // Both names must be non-empty: with nobody signed in, a message without a sender name would
    // otherwise compare equal and show as the user's own.
    model.isSender = !signedIn.isEmpty() && !sender.isEmpty() && signedIn == sender;
    model.isPlaying = false;
    model.messageType = message.messageType;
    model.username = sender;

    switch (model.type) {
    case platform::ImMessageBody::Text:
        model.content = ConvertToCommonEmoticonsHelper::convertToSystemEmoticons(body.text);
        break;
    case platform::ImMessageBody::Image:
        model.size = QSizeF(body.width, body.height);
        model.thumbnailSize = imageAt(body.thumbnailLocalPath).size();
        model.localPath = body.localPath;
        model.thumbnailImage = imageAt(body.thumbnailLocalPath);
        if (model.isSender) {
            model.image = model.thumbnailImage;
        } else {
            // The address is the sender's choice: the bubble loads it only from a server trusted with
            // attachments, and shows the failed picture otherwise.
            const QUrl address(body.remotePath, QUrl::StrictMode);
            if (QVAttachmentServers::serves(address))
                model.imageRemoteURL = address;
        }
        break;
    case platform::ImMessageBody::Video:
        model.size = QSizeF(body.width, body.height);
        model.thumbnailSize = model.size;
        // For a video, localPath is the thumbnail's file; the clip's own path stays in
        // messageBody.
        model.localPath = body.thumbnailLocalPath;
        model.thumbnailImage = imageAt(body.thumbnailLocalPath);
        model.image = model.thumbnailImage;
        break;
    case platform::ImMessageBody::Location:
        model.address = body.address;
        model.latitude = body.latitude;
        model.longitude = body.longitude;
        break;
    case platform::ImMessageBody::Voice:
        model.time = body.duration;
        model.chatVoice = body;
        model.localPath = body.localPath;
        model.remotePath = body.remotePath;
        // A voice message with an empty extension is marked unplayed and stored, so the next model
        // made from it takes the other branch and reads the flag. An extension that already has
        // entries is only read, never overwritten.
        if (message.ext.isEmpty()) {
            message.ext = QVariantMap{{kIsPlayedKey, false}};
            client.updateMessageExtToDB(message);
        } else {
            model.isPlayed = VariantValue::boolValue(message.ext.value(kIsPlayedKey));
        }
        break;
    default:
        break;
    }
    // Copied last, so the model's message includes an extension added by the voice case.
    model.message = message;
    return model;
}
