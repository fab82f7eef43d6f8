#pragma once

#include <memory>

#include <QHash>
#include <QObject>
#include <QSet>

#include "platform/services/ImConnectionState.h"
#include "platform/services/LocalImService.h"
#include "platform/services/StoredImClient.h"

namespace platform {

// The instant-messaging client served in the process, over a LocalImService (accounts in memory)
// that several clients may share: a test signs a second client in as the peer and the two exchange
// messages, receipts, files and calls. Each signed-in account keeps its messages in an ImStore in the
// app home. A send is kept at once and, a turn of the event loop later, delivered (state Delivered)
// unless a failure was planted. Events a real service raises on its own come from the `simulate…`
// calls. Automatic sign-in remembers the user name (never the password) in the app home, so it
// survives a restart like a hosted client's.
class LocalImClient : public StoredImClient
{
public:
    // A send without answer fails after this long.
    static constexpr qint64 kSendTimeoutMSecs = 30000;

    // A client on its own service, or on `service` shared with other clients.
    explicit LocalImClient(std::shared_ptr<LocalImService> service = {});
    ~LocalImClient() override;

    std::shared_ptr<LocalImService> service() const { return m_service; }

    ImErrorOpt registerWithAppKey(const QString &appKey, const QString &apnsCertName,
                                  const Options &options) override;
    bool isRegistered() const override;

    void asyncLogin(const QString &username, const QString &password, LoginCompletion completion) override;
    void asyncLogoff(bool unbindDeviceToken, LogoffCompletion completion) override;
    // Nothing to renew: the in-process service drops no connection, so the client never signs in again
    // by itself.
    void renewPassword(const QString &username, const QString &password) override;
    bool isLoggedIn() const override;
    QVariantMap loginInfo() const override;
    bool isAutoLoginEnabled() const override;
    void setIsAutoLoginEnabled(bool enabled) override;
    ImErrorOpt importDataToNewDatabase() override;
    void loadDataFromDatabase() override;

    void asyncFetchMyGroupsList(GroupListCompletion completion) override;
    QList<ImGroup> groupList() const override;
    QStringList ignoredGroupIds() const override;
    ImMessage asyncSendMessage(const ImMessage &message, Progress progress,
                               MessageCompletion completion) override;
    ImMessage asyncResendMessage(const ImMessage &message, Progress progress,
                                 MessageCompletion completion) override;

    void asyncFetchMessageThumbnail(const ImMessage &message, Progress progress,
                                    MessageCompletion completion) override;
    void asyncFetchMessageAttachment(const ImMessage &message, Progress progress,
                                     MessageCompletion completion) override;

    void asyncJoinChatroom(const QString &chatroomId, ChatroomCompletion completion) override;
    void asyncLeaveChatroom(const QString &chatroomId, ChatroomCompletion completion) override;

    CallStart makeVoiceCall(const QString &chatter, int timeout) override;
    CallStart makeVideoCall(const QString &chatter, int timeout) override;
    ImErrorOpt answerCall(const QString &sessionId) override;
    ImErrorOpt endCall(const QString &sessionId, int reason) override;
    ImErrorOpt markCallSilence(const QString &sessionId, bool silent) override;
    ImVideoFormat videoCaptureFormat() const override;
    void processVideoFrame(const QString &sessionId, const QByteArray &frame, int width, int height) override;
    ImVideoStatistics videoStatistics(const QString &sessionId) const override;

    ImPushOptions pushOptions() const override;
    void setPushOptions(const ImPushOptions &options) override;
    void updatePushOptions(const ImPushOptions &options) override;
    void applicationDidRegisterForRemoteNotifications(const QByteArray &deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotifications(const QString &errorText) override;

    void applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions) override;
    void applicationEvent(ImApplicationEvent event) override;

    // The push options the service holds for this client: those of the last update, once the service
    // has applied it (a turn of the event loop after updatePushOptions).
    ImPushOptions servicePushOptions() const { return m_servicePushOptions; }
    int pushOptionsUpdateCount() const { return m_pushOptionsUpdates; }

    // Accounts of the in-process service.
    void addAccount(const QString &username, const QString &password);
    void removeAccount(const QString &username);
    bool hasAccount(const QString &username) const;
    // The next sign-in (or automatic sign-in) fails with `error`; the next log-off likewise.
    void failNextLogin(const ImError &error);
    void failNextLogoff(const ImError &error);
    // The next send is refused with `error` (MessageContainsForbiddenWords, say), or gets no answer
    // and fails after kSendTimeoutMSecs.
    void failNextSend(const ImError &error);
    void holdNextSendAnswer();

    // Events of the service, delivered to the listeners at once (from the main thread).
    void simulateConnectionChange(ImConnectionState state);
    // The account signed in elsewhere, or was removed: this device is signed out.
    void simulateLoginFromOtherDevice();
    void simulateRemovedFromServer();
    void simulateServersChanged();
    void simulateAppKeyChanged();
    // A message for the signed-in user; false (and nothing delivered) while nobody is signed in.
    bool simulateIncomingMessage(const ImMessage &message);
    bool simulateOfflineMessages(const QList<ImMessage> &messages);
    void simulateCallSessionStatus(const ImCallSession &session, int reason, const ImErrorOpt &error = {});
    // A call from `chatter`, who is on no local client: this client hears it waiting to be answered.
    ImCallSession simulateIncomingCall(const QString &chatter, int type);
    // The far side of a call that has no local client answers or ends it.
    void simulateCallAnswered(const QString &sessionId);
    void simulateCallEnded(const QString &sessionId, int reason);
    // The receiver read a sent message.
    void simulateReadReceipt(const QString &messageId);
    // The file (or thumbnail) of a received message arrives from `filePath`.
    bool simulateAttachmentArrival(const QString &messageId, const QString &filePath, bool thumbnail);
    void simulateChatroomOccupantJoined(const QString &chatroomId, const QString &username);
    void simulateChatroomOccupantLeft(const QString &chatroomId, const QString &username);
    void simulateRemovedFromChatroom(const QString &chatroomId, int reason);
    void simulateGroupLeft(const ImGroup &group, int reason);
    void simulateGroupUpdated(const ImGroup &group);
    void setGroups(const QList<ImGroup> &groups);
    void setIgnoredGroupIds(const QStringList &groupIds);

    // What the client was told, for tests.
    QString appKey() const;
    QString apnsCertName() const;
    bool isConsoleLogEnabled() const;
    QByteArray deviceToken() const;
    bool isDeviceTokenBound() const;
    QString pushRegistrationError() const;
    QVariantMap launchOptions() const;
    QList<ImApplicationEvent> applicationEvents() const;
    bool isInBackground() const;
    ImConnectionState connectionState() const;
    int chatListenerCount() const;
    int callListenerCount() const;
    // What this client sent, in order (resends included), and the silence of a call.
    QList<ImMessage> sentMessages() const;
    bool isCallSilenced(const QString &sessionId) const;
    QString currentUsername() const;
    // The statements the signed-in account's store has prepared so far.
    qint64 storeStatementsRun() const;

    // Where the automatic sign-in is remembered.
    static QString sessionFilePath();

private:
    struct PendingFailure
    {
        ImErrorOpt error; // none: the answer never comes
    };

    ImMessage send(const ImMessage &message, Progress progress, MessageCompletion completion);
    void finishSend(const ImMessageKey &key, const ImErrorOpt &failure, const Progress &progress,
                    const MessageCompletion &completion);
    void deliverToPeer(ImMessage &sent);
    void transmitReadAck(const ImMessage &kept) override;
    void receive(const ImMessage &message);
    void receiveOffline(const QList<ImMessage> &messages);
    ImMessage forReceiver(const ImMessage &sent) const;
    void fetch(const ImMessage &message, bool thumbnail, Progress progress, MessageCompletion completion);
    QString attachmentFolder() const;
    bool copyIntoHome(const QString &source, const QString &target) const;
    CallStart makeCall(const QString &chatter, int type, int timeout);
    void reportCall(const QString &sessionId, LocalImClient *side, int reason, const ImErrorOpt &error = {});
    void endCallNow(const QString &sessionId, int reason);
    void later(std::function<void()> call);
    void onMainThread(std::function<void()> call);
    ImErrorOpt checkCredentials(const QString &username, const QString &password) const;
    std::optional<ImError> takeLoginFailure();
    void signIn(const QString &username);
    void signOutLocally();
    void rememberSession();
    void forgetSession();
    QString readRememberedUser() const;
    void autoLogin();
    void log(const QString &line) const;

    std::unique_ptr<QObject> m_context; // receiver of queued completions on the main thread

    QString m_appKey;
    QString m_apnsCertName;
    Options m_options;

    std::shared_ptr<LocalImService> m_service;
    std::optional<ImError> m_nextLoginFailure;
    std::optional<ImError> m_nextLogoffFailure;

    QString m_currentUser;
    bool m_autoLogin = false;
    ImConnectionState m_connectionState = ImConnectionState::Disconnected;
    QList<ImGroup> m_groups;
    QStringList m_ignoredGroupIds;

    ImPushOptions m_pushOptions;
    ImPushOptions m_servicePushOptions;
    int m_pushOptionsUpdates = 0;
    QByteArray m_deviceToken;
    bool m_deviceTokenBound = false;
    QString m_pushRegistrationError;

    QVariantMap m_launchOptions;
    QList<ImApplicationEvent> m_applicationEvents;
    bool m_inBackground = false;

    std::optional<PendingFailure> m_nextSendFailure;
    QList<ImMessage> m_sent;
    QSet<QString> m_silencedCalls;
};

} // namespace platform
