#pragma once

#include <QList>
#include <QVariantMap>

#include "platform/services/ImConnectionState.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImError.h"
#include "platform/services/ImGroup.h"
#include "platform/services/ImMessage.h"

namespace platform {

// What the instant-messaging client tells its chat listeners: the sign-in state, the connection,
// messages, conversations and groups. Every operation is optional (the default does nothing). The
// client calls them on the main thread and does not own its listeners.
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
};

} // namespace platform
