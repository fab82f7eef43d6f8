#pragma once

#include <QList>
#include <QVariantMap>

#include "platform/services/ImChatroom.h"
#include "platform/services/ImConnectionState.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImError.h"
#include "platform/services/ImGroup.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImReadReceipt.h"

namespace platform {

// What the instant-messaging client tells its chat listeners: the sign-in state, the connection,
// messages, deliveries, downloads, conversations, groups and chat rooms. Every operation is optional (the
// default does nothing). The client calls them on the main thread and does not own its listeners.
class ImChatListener
{
public:
    virtual ~ImChatListener() = default;

    // Sign-in state.
    virtual void didLoginWithInfo(const QVariantMap & /*loginInfo*/, const ImErrorOpt & /*error*/) {}
    virtual void didLogoffWithError(const ImErrorOpt & /*error*/) {}
    virtual void didLoginFromOtherDevice() {}
    virtual void didRemovedFromServer() {}
    virtual void didServersChanged() {}
    virtual void didAppkeyChanged() {}
    virtual void willAutoLoginWithInfo(const QVariantMap & /*loginInfo*/, const ImErrorOpt & /*error*/) {}
    virtual void didAutoLoginWithInfo(const QVariantMap & /*loginInfo*/, const ImErrorOpt & /*error*/) {}

    // Connection.
    virtual void didConnectionStateChanged(ImConnectionState /*state*/) {}

    // Messages, conversations and groups.
    virtual void didReceiveMessage(const ImMessage & /*message*/) {}
    virtual void didReceiveCmdMessage(const ImMessage & /*cmdMessage*/) {}
    virtual void didFinishedReceiveOfflineMessages(const QList<ImMessage> & /*offlineMessages*/) {}
    virtual void didUpdateConversationList(const QList<ImConversation> & /*conversationList*/) {}
    virtual void didUnreadMessagesCountChanged() {}
    virtual void didUpdateGroupList(const QList<ImGroup> & /*groupList*/, const ImErrorOpt & /*error*/) {}
    // Messages that came could not be kept on this device (its storage is full, say). They were not
    // acknowledged, so the server keeps them and hands them over again at a later sign-in. Told once
    // while the account's store is open, however many messages it could not keep.
    virtual void didFailToKeepReceivedMessages(const ImError & /*error*/) {}

    // Sending: the result of a send (the message with its new delivery state), a send that failed
    // after the fact (forbidden words, for one), and the read receipt of a sent message.
    virtual void didSendMessage(const ImMessage & /*message*/, const ImErrorOpt & /*error*/) {}
    virtual void didFailToSendMessage(const QString & /*messageId*/, const QString & /*chatter*/,
                                      const ImErrorOpt & /*error*/)
    {
    }
    virtual void didReceiveHasReadResponse(const ImReadReceipt & /*receipt*/) {}

    // Downloads of attachments and thumbnails: a status change (the message as it now stands) and
    // progress from 0 to 1.
    virtual void didMessageAttachmentsStatusChanged(const ImMessage & /*message*/,
                                                    const ImErrorOpt & /*error*/)
    {
    }
    virtual void didFetchingMessageAttachments(const ImMessage & /*message*/, float /*progress*/) {}

    // Groups: the user left or was removed (`reason`), or the group's information changed.
    virtual void didLeaveGroup(const ImGroup & /*group*/, int /*reason*/, const ImErrorOpt & /*error*/) {}
    virtual void groupDidUpdateInfo(const ImGroup & /*group*/, const ImErrorOpt & /*error*/) {}

    // Chat rooms: others joining and leaving, and this user removed.
    virtual void chatroomOccupantDidJoin(const ImChatroom & /*chatroom*/, const QString & /*username*/) {}
    virtual void chatroomOccupantDidLeave(const ImChatroom & /*chatroom*/, const QString & /*username*/) {}
    virtual void didBeRemovedFromChatroom(const ImChatroom & /*chatroom*/, int /*reason*/) {}
};

} // namespace platform
