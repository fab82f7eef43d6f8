// The extension stored with a message (the sender's card as JSON text in the message store), read back
// as the chat reads a message and as it reads a page of them. An extension read back, saved again with
// its message and read back once more must come back the same: the store writes its own JSON for it.
// The chat then makes its row of the message (a voice clip, whose row reads whether it was played) and
// checks whether the card is the sender's, as its user list does.
#include "FuzzMain.h"

#include <limits>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "core/chat/MessageModelManager.h"
#include "core/messages/QVChatUserManager.h"
#include "platform/foundation/AppHome.h"
#include "platform/services/ImStore.h"
#include "platform/services/LocalImClient.h"

namespace {
const QString kPeer = QStringLiteral("2002");
const QString kMessageId = QStringLiteral("ext-1");

QByteArray canonical(const QVariantMap &ext)
{
    return QJsonDocument(QJsonObject::fromVariantMap(ext)).toJson(QJsonDocument::Compact);
}

// The store and the client live until the process ends and are never destroyed: closing a database
// after Qt's own statics have gone (at exit, where a static would close it) crashes inside Qt SQL.
platform::ImStore &openStore()
{
    static QTemporaryDir folder;
    static platform::ImStore &store = *new platform::ImStore;
    if (!store.isOpen()) {
        platform::AppHome::setRoot(folder.path());
        if (!store.open(folder.filePath(QStringLiteral("messages.sqlite"))))
            abort();
        platform::ImMessage message;
        message.from = message.conversationChatter = kPeer;
        platform::ImMessageBody voice;
        voice.type = platform::ImMessageBody::Voice;
        voice.remotePath = QStringLiteral("https://files.example/voice.amr");
        voice.duration = 4;
        message.bodies = {voice};
        message.messageId = kMessageId;
        message.timestamp = 1700000000000;
        if (!store.saveMessage(message))
            abort();
    }
    return store;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    platform::ImStore &store = openStore();
    if (!store.database().exec(QStringLiteral("UPDATE messages SET ext = ? WHERE message_id = ?"),
                               {QString::fromUtf8(fuzz::bytes(data, size)), kMessageId}))
        abort();

    const std::optional<platform::ImMessage> read = store.firstMessageWithId(kMessageId);
    const QList<platform::ImMessage> page =
        store.messagesBefore(kPeer, platform::ImMessage::Chat, std::numeric_limits<qint64>::max(), 20);
    if (!read || page.size() != 1 || canonical(page.first().ext) != canonical(read->ext))
        abort();
    static platform::LocalImClient &client = *new platform::LocalImClient;
    platform::ImMessage shown = *read;
    MessageModelManager::modelWithMessage(shown, client);
    QVChatUserManager::isRecordOfUser(read->ext, kPeer);

    if (!store.updateMessage(*read))
        abort();
    const std::optional<platform::ImMessage> again = store.firstMessageWithId(kMessageId);
    if (!again || canonical(again->ext) != canonical(read->ext))
        abort();
    return 0;
}
