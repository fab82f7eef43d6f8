#pragma once

#include <memory>

#include <QHash>
#include <QObject>

#include "platform/services/ImClient.h"
#include "platform/services/ImConnectionState.h"
#include "platform/services/ListenerList.h"

namespace platform {

// The instant-messaging client served in the process: a small service with registered accounts (in
// memory), the sign-in state, conversations per user and the events of a real service, which tests
// (and the demo backend) raise through the `simulate…` calls. Automatic sign-in remembers the user
// name (never the password) in the app home, so it survives a restart like a hosted client's.
class LocalImClient : public ImClient
{
public:
    LocalImClient();
    ~LocalImClient() override;

    ImErrorOpt registerWithAppKey(const QString &appKey, const QString &apnsCertName,
                                  const Options &options) override;
    bool isRegistered() const override;

    void asyncLogin(const QString &username, const QString &password, LoginCompletion completion) override;
    void asyncLogoff(bool unbindDeviceToken, LogoffCompletion completion) override;
    bool isLoggedIn() const override;
    QVariantMap loginInfo() const override;
    bool isAutoLoginEnabled() const override;
    void setIsAutoLoginEnabled(bool enabled) override;
    ImErrorOpt importDataToNewDatabase() override;
    void loadDataFromDatabase() override;

    void asyncFetchMyGroupsList(GroupListCompletion completion) override;
    QList<ImGroup> groupList() const override;
    QStringList ignoredGroupIds() const override;
    QList<ImConversation> conversations() const override;

    void addChatListener(ImChatListener *listener) override;
    void removeChatListener(ImChatListener *listener) override;
    void addCallListener(ImCallListener *listener) override;
    void removeCallListener(ImCallListener *listener) override;

    ImPushOptions pushOptions() const override;
    void updatePushOptions(const ImPushOptions &options) override;
    void applicationDidRegisterForRemoteNotifications(const QByteArray &deviceToken) override;
    void applicationDidFailToRegisterForRemoteNotifications(const QString &errorText) override;

    void applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions) override;
    void applicationEvent(ImApplicationEvent event) override;

    // Accounts of the in-process service.
    void addAccount(const QString &username, const QString &password);
    void removeAccount(const QString &username);
    bool hasAccount(const QString &username) const;
    // The next sign-in (or automatic sign-in) fails with `error`; the next log-off likewise.
    void failNextLogin(const ImError &error);
    void failNextLogoff(const ImError &error);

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

    // Where the automatic sign-in is remembered.
    static QString sessionFilePath();

private:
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
    bool store(const ImMessage &message, ImMessage *kept);
    QList<ImConversation> &conversationsOfCurrentUser();
    void log(const QString &line) const;

    std::unique_ptr<QObject> m_context; // receiver of queued completions on the main thread

    QString m_appKey;
    QString m_apnsCertName;
    Options m_options;

    QHash<QString, QString> m_accounts;
    std::optional<ImError> m_nextLoginFailure;
    std::optional<ImError> m_nextLogoffFailure;

    QString m_currentUser;
    bool m_autoLogin = false;
    ImConnectionState m_connectionState = ImConnectionState::Disconnected;
    QHash<QString, QList<ImConversation>> m_conversations;
    QList<ImGroup> m_groups;
    QStringList m_ignoredGroupIds;

    ImPushOptions m_pushOptions;
    QByteArray m_deviceToken;
    bool m_deviceTokenBound = false;
    QString m_pushRegistrationError;

    QVariantMap m_launchOptions;
    QList<ImApplicationEvent> m_applicationEvents;
    bool m_inBackground = false;

    ListenerList<ImChatListener> m_chatListeners;
    ListenerList<ImCallListener> m_callListeners;
};

} // namespace platform
