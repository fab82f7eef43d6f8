#pragma once

#include <functional>
#include <memory>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "platform/services/ImCallListener.h"
#include "platform/services/ImCallSession.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/ImChatroom.h"
#include "platform/services/ImConversation.h"
#include "platform/services/ImError.h"
#include "platform/services/ImGroup.h"
#include "platform/services/ImMessage.h"
#include "platform/services/ImPushOptions.h"
#include "platform/services/ImVideoFormat.h"
#include "platform/services/ImVideoStatistics.h"

namespace platform {

// The application's life-cycle events, handed to the client as they happen.
enum class ImApplicationEvent {
    DidFinishLaunching,
    DidEnterBackground,
    WillEnterForeground,
    DidBecomeActive,
    WillResignActive,
    DidReceiveMemoryWarning,
    WillTerminate,
    ProtectedDataWillBecomeUnavailable,
    ProtectedDataDidBecomeAvailable,
};

// The client of the hosted instant-messaging service, as the app uses it. Callers hold no client of
// their own: they go through `instance()`, which tests and a networked backend replace with
// `setInstance()`. Completions and listener callbacks run on the main thread, never before the call
// that asked for them has returned. Listeners are not owned and must be removed before they die.
class ImClient
{
public:
    struct Options
    {
        bool enableConsoleLog = false;
    };

    // Sign-in information holds "username" (never the password).
    using LoginCompletion = std::function<void(const QVariantMap &loginInfo, const ImErrorOpt &error)>;
    using LogoffCompletion = std::function<void(const QVariantMap &info, const ImErrorOpt &error)>;
    using GroupListCompletion = std::function<void(const QList<ImGroup> &groups, const ImErrorOpt &error)>;
    // Progress of a send or download, from 0 to 1.
    using Progress = std::function<void(float progress)>;
    // A send, resend or download finished: the message as it now stands.
    using MessageCompletion = std::function<void(const ImMessage &message, const ImErrorOpt &error)>;
    using ChatroomCompletion = std::function<void(const ImChatroom &chatroom, const ImErrorOpt &error)>;
    using ErrorCompletion = std::function<void(const ImErrorOpt &error)>;

    // A call that was asked for: its session, or why it could not start.
    struct CallStart
    {
        ImCallSession session;
        ImErrorOpt error;
    };

    static ImClient &instance();
    // Installs `client` for the whole process; null goes back to the local client.
    static void setInstance(std::unique_ptr<ImClient> client);

    virtual ~ImClient() = default;

    // Registration with the service: the application key ("organisation#application") and the name
    // of the push certificate configured for the app at the service.
    virtual ImErrorOpt registerWithAppKey(const QString &appKey, const QString &apnsCertName,
                                          const Options &options) = 0;
    virtual bool isRegistered() const = 0;

    // Sign-in and sign-out. Log-off may unbind the device token, so that no more pushes reach it.
    virtual void asyncLogin(const QString &username, const QString &password, LoginCompletion completion) = 0;
    virtual void asyncLogoff(bool unbindDeviceToken, LogoffCompletion completion) = 0;
    // A new password of `username` (a credential renewed by the app's server), for the sign-ins the
    // client makes by itself after a dropped connection; ignored unless `username` is the user
    // signed in (or signing in again).
    virtual void renewPassword(const QString &username, const QString &password) = 0;
    virtual bool isLoggedIn() const = 0;
    virtual QVariantMap loginInfo() const = 0;
    // Whether the client signs the last user in again by itself at the next launch.
    virtual bool isAutoLoginEnabled() const = 0;
    virtual void setIsAutoLoginEnabled(bool enabled) = 0;
    // The client's store on the device: moves data of an older store over, then loads it.
    virtual ImErrorOpt importDataToNewDatabase() = 0;
    virtual void loadDataFromDatabase() = 0;

    // Groups and conversations of the signed-in user.
    virtual void asyncFetchMyGroupsList(GroupListCompletion completion) = 0;
    virtual QList<ImGroup> groupList() const = 0;
    // The name a group had when the device last saw it (kept on the device): a group the user has left,
    // or was removed from, keeps the name the room last gave it. Empty when none is known.
    virtual QString lastKnownGroupName(const QString &groupId) const = 0;
    // Groups whose messages should not raise a notification.
    virtual QStringList ignoredGroupIds() const = 0;
    virtual QList<ImConversation> conversations() const = 0;
    // The conversation with `chatter` of `type` (ImMessage::MessageType), made on first use.
    virtual ImConversation conversationForChatter(const QString &chatter, int type) = 0;
    // Removes conversations (of every type) by chatter, with or without their messages.
    virtual bool removeConversationByChatter(const QString &chatter, bool deleteMessages) = 0;
    virtual void removeConversationsByChatters(const QStringList &chatters, bool deleteMessages) = 0;

    // Messages kept on the device. A page holds at most `count` messages older than `beforeTime` (ms;
    // a message at exactly that time belongs to the next page), oldest first.
    virtual QList<ImMessage> loadMessagesBefore(const QString &chatter, int type, qint64 beforeTime,
                                                int count) const = 0;
    // The kept message of `message`'s conversation, author and id (see ImMessageKey).
    virtual bool markMessageAsRead(const ImMessage &message) = 0;
    virtual bool markAllMessagesAsRead(const QString &chatter, int type) = 0;
    // Keeps a message that is not sent (a call summary) at the end of its conversation.
    virtual bool insertMessageToConversation(const ImMessage &message) = 0;
    // Stores a changed extension of a kept message.
    virtual bool updateMessageExtToDB(const ImMessage &message) = 0;
    // True only when the store held the message (of the same conversation, author and id) and removed it.
    virtual bool removeMessage(const ImMessage &message) = 0;
    virtual bool removeAllMessages(const QString &chatter, int type) = 0;

    // Sending. The returned message has its id, time and the state Delivering and is kept at once; the
    // result comes later through `completion` and the listeners' didSendMessage. A resend takes a
    // message in the state Pending or Failure.
    virtual ImMessage asyncSendMessage(const ImMessage &message, Progress progress,
                                       MessageCompletion completion) = 0;
    virtual ImMessage asyncResendMessage(const ImMessage &message, Progress progress,
                                         MessageCompletion completion) = 0;
    // Tells the sender of a received message that it was read.
    virtual void sendReadAckForMessage(const ImMessage &message) = 0;

    // Downloads of a received picture's, video's or voice clip's file and of a thumbnail; the message
    // handed to the completion carries the local path and the new status.
    virtual void asyncFetchMessageThumbnail(const ImMessage &message, Progress progress,
                                            MessageCompletion completion) = 0;
    virtual void asyncFetchMessageAttachment(const ImMessage &message, Progress progress,
                                             MessageCompletion completion) = 0;

    // Chat rooms. Joining a room the user is in already answers the room with ChatroomAlreadyJoined.
    virtual void asyncJoinChatroom(const QString &chatroomId, ChatroomCompletion completion) = 0;
    virtual void asyncLeaveChatroom(const QString &chatroomId, ChatroomCompletion completion) = 0;

    // Calls. The engine reports every state through the call listeners. `timeout` (seconds) ends a call
    // nobody answered with the reason NoResponse.
    virtual CallStart makeVoiceCall(const QString &chatter, int timeout) = 0;
    virtual CallStart makeVideoCall(const QString &chatter, int timeout) = 0;
    virtual ImErrorOpt answerCall(const QString &sessionId) = 0;
    // Ends a call with a reason (ImCallSession::EndReason); the ended state arrives later.
    virtual ImErrorOpt endCall(const QString &sessionId, int reason) = 0;
    virtual ImErrorOpt markCallSilence(const QString &sessionId, bool silent) = 0;
    // Video: what the camera is to deliver, a frame (planar 4:2:0, turned a quarter clockwise, with the
    // camera's width and height) and the figures of the connection.
    virtual ImVideoFormat videoCaptureFormat() const = 0;
    virtual void processVideoFrame(const QString &sessionId, const QByteArray &frame, int width,
                                   int height) = 0;
    virtual ImVideoStatistics videoStatistics(const QString &sessionId) const = 0;

    // Listeners, held without ownership; adding one twice keeps one registration.
    virtual void addChatListener(ImChatListener *listener) = 0;
    virtual void removeChatListener(ImChatListener *listener) = 0;
    virtual void addCallListener(ImCallListener *listener) = 0;
    virtual void removeCallListener(ImCallListener *listener) = 0;

    // Push: how notifications of this user are worded, and the device's push registration.
    // pushOptions() is the client's current copy, which the app reads when it words a local
    // notification; setPushOptions() changes that copy only. updatePushOptions() makes the options
    // current and sends them to the service, which applies them later (nothing is reported back).
    virtual ImPushOptions pushOptions() const = 0;
    virtual void setPushOptions(const ImPushOptions &options) = 0;
    virtual void updatePushOptions(const ImPushOptions &options) = 0;
    virtual void applicationDidRegisterForRemoteNotifications(const QByteArray &deviceToken) = 0;
    virtual void applicationDidFailToRegisterForRemoteNotifications(const QString &errorText) = 0;

    // Life cycle.
    virtual void applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions) = 0;
    virtual void applicationEvent(ImApplicationEvent event) = 0;
};

} // namespace platform
