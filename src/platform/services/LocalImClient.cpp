#include "platform/services/LocalImClient.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QThread>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"

namespace platform {

namespace {
Q_LOGGING_CATEGORY(lcLocalIm, "qindra.services.im", QtInfoMsg)

QVariantMap infoFor(const QString &username)
{
    return {{QStringLiteral("username"), username}};
}

ImError error(int code, const QString &description)
{
    return ImError{code, description};
}
} // namespace

LocalImClient::LocalImClient() : m_context(std::make_unique<QObject>())
{
    // Completions are queued to this object; it must live on the main thread whoever made the client.
    if (QCoreApplication *app = QCoreApplication::instance(); app && m_context->thread() != app->thread())
        m_context->moveToThread(app->thread());
    m_autoLogin = !readRememberedUser().isEmpty();
}

LocalImClient::~LocalImClient() = default;

QString LocalImClient::sessionFilePath()
{
    return AppHome::libraryPath() + QStringLiteral("/LocalImClient/session.json");
}

// Registration

ImErrorOpt LocalImClient::registerWithAppKey(const QString &appKey, const QString &apnsCertName,
                                             const Options &options)
{
    if (appKey.trimmed().isEmpty())
        return error(ImError::NotRegistered, QStringLiteral("empty application key"));
    m_appKey = appKey;
    m_apnsCertName = apnsCertName;
    m_options = options;
    log(QStringLiteral("registered"));
    return std::nullopt;
}

bool LocalImClient::isRegistered() const
{
    return !m_appKey.isEmpty();
}

// Sign-in

ImErrorOpt LocalImClient::checkCredentials(const QString &username, const QString &password) const
{
    if (!isRegistered())
        return error(ImError::NotRegistered, QStringLiteral("the client is not registered"));
    if (username.trimmed().isEmpty())
        return error(ImError::InvalidUsername, QStringLiteral("empty user name"));
    if (password.isEmpty())
        return error(ImError::InvalidPassword, QStringLiteral("empty password"));
    const auto account = m_accounts.constFind(username);
    if (account == m_accounts.constEnd() || *account != password)
        return error(ImError::AuthenticationFailed, QStringLiteral("invalid user name or password"));
    return std::nullopt;
}

std::optional<ImError> LocalImClient::takeLoginFailure()
{
    std::optional<ImError> failure = m_nextLoginFailure;
    m_nextLoginFailure.reset();
    return failure;
}

void LocalImClient::asyncLogin(const QString &username, const QString &password, LoginCompletion completion)
{
    // The answer is decided now (as a server would on receipt) and delivered on a later turn.
    ImErrorOpt failure = takeLoginFailure();
    if (!failure)
        failure = checkCredentials(username, password);
    later([this, username, failure, completion = std::move(completion)] {
        QVariantMap info;
        if (failure) {
            log(QStringLiteral("sign-in of %1 failed: %2").arg(username, failure->description));
        } else {
            signIn(username);
            info = infoFor(username);
        }
        m_chatListeners.forEach([&](ImChatListener *l) { l->didLoginWithInfo(info, failure); });
        if (completion)
            completion(info, failure);
    });
}

void LocalImClient::signIn(const QString &username)
{
    m_currentUser = username;
    m_connectionState = ImConnectionState::Connected;
    if (!m_deviceToken.isEmpty())
        m_deviceTokenBound = true;
    if (m_autoLogin)
        rememberSession();
    log(QStringLiteral("signed in as %1").arg(username));
}

void LocalImClient::signOutLocally()
{
    m_currentUser.clear();
    m_connectionState = ImConnectionState::Disconnected;
    m_autoLogin = false;
    forgetSession();
}

void LocalImClient::asyncLogoff(bool unbindDeviceToken, LogoffCompletion completion)
{
    ImErrorOpt failure = m_nextLogoffFailure;
    m_nextLogoffFailure.reset();
    if (!failure && !isLoggedIn())
        failure = error(ImError::NotLoggedIn, QStringLiteral("nobody is signed in"));
    later([this, unbindDeviceToken, failure, completion = std::move(completion)] {
        if (!failure) {
            signOutLocally();
            if (unbindDeviceToken)
                m_deviceTokenBound = false;
            log(QStringLiteral("signed out"));
        }
        m_chatListeners.forEach([&](ImChatListener *l) { l->didLogoffWithError(failure); });
        if (completion)
            completion({}, failure);
    });
}

bool LocalImClient::isLoggedIn() const
{
    return !m_currentUser.isEmpty();
}

QVariantMap LocalImClient::loginInfo() const
{
    return isLoggedIn() ? infoFor(m_currentUser) : QVariantMap();
}

bool LocalImClient::isAutoLoginEnabled() const
{
    return m_autoLogin;
}

void LocalImClient::setIsAutoLoginEnabled(bool enabled)
{
    m_autoLogin = enabled;
    if (enabled && isLoggedIn())
        rememberSession();
    else if (!enabled)
        forgetSession();
}

ImErrorOpt LocalImClient::importDataToNewDatabase()
{
    return std::nullopt;
}

void LocalImClient::loadDataFromDatabase() {}

// The remembered session: the user name only, so that a restart signs the same user in again.

void LocalImClient::rememberSession()
{
    AppHome::makeUserOnlyPath(QFileInfo(sessionFilePath()).absolutePath());
    QSaveFile file(sessionFilePath());
    const QByteArray data = QJsonDocument(QJsonObject{{QStringLiteral("username"), m_currentUser}})
                                .toJson(QJsonDocument::Compact);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(AppHome::kUserOnlyFile) ||
        file.write(data) != data.size() || !file.commit())
        qCWarning(lcLocalIm) << "could not remember the automatic sign-in:" << file.errorString();
}

void LocalImClient::forgetSession()
{
    if (QFile::exists(sessionFilePath()))
        QFile::remove(sessionFilePath());
}

QString LocalImClient::readRememberedUser() const
{
    QFile file(sessionFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() ? document.object().value(QStringLiteral("username")).toString() : QString();
}

void LocalImClient::autoLogin()
{
    const QString username = readRememberedUser();
    if (!m_autoLogin || username.isEmpty())
        return;
    ImErrorOpt failure = takeLoginFailure();
    later([this, username, failure]() mutable {
        const QVariantMap info = infoFor(username);
        const ImErrorOpt before =
            isRegistered() ? ImErrorOpt()
                           : error(ImError::NotRegistered, QStringLiteral("the client is not registered"));
        m_chatListeners.forEach([&](ImChatListener *l) { l->willAutoLoginWithInfo(info, before); });
        if (before) {
            signOutLocally();
            return;
        }
        if (!failure && !m_accounts.contains(username))
            failure = error(ImError::AuthenticationFailed, QStringLiteral("the account no longer exists"));
        if (failure)
            signOutLocally();
        else
            signIn(username);
        m_chatListeners.forEach([&](ImChatListener *l) { l->didAutoLoginWithInfo(info, failure); });
    });
}

// Groups and conversations

void LocalImClient::asyncFetchMyGroupsList(GroupListCompletion completion)
{
    later([this, completion = std::move(completion)] {
        const ImErrorOpt failure =
            isLoggedIn() ? ImErrorOpt() : error(ImError::NotLoggedIn, QStringLiteral("nobody is signed in"));
        const QList<ImGroup> groups = failure ? QList<ImGroup>() : m_groups;
        m_chatListeners.forEach([&](ImChatListener *l) { l->didUpdateGroupList(groups, failure); });
        if (completion)
            completion(groups, failure);
    });
}

QList<ImGroup> LocalImClient::groupList() const
{
    return isLoggedIn() ? m_groups : QList<ImGroup>();
}

QStringList LocalImClient::ignoredGroupIds() const
{
    return m_ignoredGroupIds;
}

QList<ImConversation> LocalImClient::conversations() const
{
    return isLoggedIn() ? m_conversations.value(m_currentUser) : QList<ImConversation>();
}

QList<ImConversation> &LocalImClient::conversationsOfCurrentUser()
{
    return m_conversations[m_currentUser];
}

// Keeps the message in its conversation (with its chatter and time filled in, as `kept`); true when
// the conversation is new.
bool LocalImClient::store(const ImMessage &message, ImMessage *kept)
{
    const QString chatter =
        message.conversationChatter.isEmpty() ? message.from : message.conversationChatter;
    QList<ImConversation> &list = conversationsOfCurrentUser();
    auto it = std::find_if(list.begin(), list.end(), [&](const ImConversation &c) {
        return c.chatter == chatter && c.conversationType == message.messageType;
    });
    const bool isNew = it == list.end();
    if (isNew) {
        list.append(ImConversation{chatter, message.messageType, 0, std::nullopt});
        it = list.end() - 1;
    }
    ImMessage filled = message;
    filled.conversationChatter = chatter;
    if (filled.timestamp == 0)
        filled.timestamp = Clock::nowMSecsSinceEpoch();
    if (!filled.isRead)
        ++it->unreadMessagesCount;
    it->latestMessage = filled;
    if (kept)
        *kept = filled;
    return isNew;
}

// Listeners

void LocalImClient::addChatListener(ImChatListener *listener)
{
    m_chatListeners.add(listener);
}
void LocalImClient::removeChatListener(ImChatListener *listener)
{
    m_chatListeners.remove(listener);
}
void LocalImClient::addCallListener(ImCallListener *listener)
{
    m_callListeners.add(listener);
}
void LocalImClient::removeCallListener(ImCallListener *listener)
{
    m_callListeners.remove(listener);
}
int LocalImClient::chatListenerCount() const
{
    return m_chatListeners.count();
}
int LocalImClient::callListenerCount() const
{
    return m_callListeners.count();
}

// Push

ImPushOptions LocalImClient::pushOptions() const
{
    return m_pushOptions;
}
void LocalImClient::updatePushOptions(const ImPushOptions &options)
{
    m_pushOptions = options;
}

void LocalImClient::applicationDidRegisterForRemoteNotifications(const QByteArray &deviceToken)
{
    m_deviceToken = deviceToken;
    m_deviceTokenBound = !deviceToken.isEmpty() && isLoggedIn();
    m_pushRegistrationError.clear();
}

void LocalImClient::applicationDidFailToRegisterForRemoteNotifications(const QString &errorText)
{
    m_pushRegistrationError = errorText;
}

// Life cycle

void LocalImClient::applicationDidFinishLaunchingWithOptions(const QVariantMap &launchOptions)
{
    m_launchOptions = launchOptions;
    autoLogin();
}

void LocalImClient::applicationEvent(ImApplicationEvent event)
{
    m_applicationEvents.append(event);
    if (event == ImApplicationEvent::DidEnterBackground)
        m_inBackground = true;
    else if (event == ImApplicationEvent::WillEnterForeground || event == ImApplicationEvent::DidBecomeActive)
        m_inBackground = false;
}

// The in-process service

void LocalImClient::addAccount(const QString &username, const QString &password)
{
    m_accounts.insert(username, password);
}

void LocalImClient::removeAccount(const QString &username)
{
    m_accounts.remove(username);
}
bool LocalImClient::hasAccount(const QString &username) const
{
    return m_accounts.contains(username);
}
void LocalImClient::failNextLogin(const ImError &failure)
{
    m_nextLoginFailure = failure;
}
void LocalImClient::failNextLogoff(const ImError &failure)
{
    m_nextLogoffFailure = failure;
}

void LocalImClient::simulateConnectionChange(ImConnectionState state)
{
    onMainThread([this, state] {
        m_connectionState = state;
        m_chatListeners.forEach([&](ImChatListener *l) { l->didConnectionStateChanged(state); });
    });
}

void LocalImClient::simulateLoginFromOtherDevice()
{
    onMainThread([this] {
        signOutLocally();
        m_chatListeners.forEach([](ImChatListener *l) { l->didLoginFromOtherDevice(); });
    });
}

void LocalImClient::simulateRemovedFromServer()
{
    onMainThread([this] {
        m_accounts.remove(m_currentUser);
        m_conversations.remove(m_currentUser);
        signOutLocally();
        m_chatListeners.forEach([](ImChatListener *l) { l->didRemovedFromServer(); });
    });
}

void LocalImClient::simulateServersChanged()
{
    onMainThread([this] { m_chatListeners.forEach([](ImChatListener *l) { l->didServersChanged(); }); });
}

void LocalImClient::simulateAppKeyChanged()
{
    onMainThread([this] { m_chatListeners.forEach([](ImChatListener *l) { l->didAppkeyChanged(); }); });
}

bool LocalImClient::simulateIncomingMessage(const ImMessage &message)
{
    if (!isLoggedIn())
        return false;
    onMainThread([this, message] {
        if (!isLoggedIn())
            return;
        if (message.firstBodyType() == ImMessageBody::Command) {
            // Commands steer the app; they are not kept in a conversation.
            m_chatListeners.forEach([&](ImChatListener *l) { l->didReceiveCmdMessage(message); });
            return;
        }
        ImMessage delivered;
        const bool newConversation = store(message, &delivered);
        if (newConversation) {
            const QList<ImConversation> list = conversations();
            m_chatListeners.forEach([&](ImChatListener *l) { l->didUpdateConversationList(list); });
        }
        m_chatListeners.forEach([&](ImChatListener *l) { l->didReceiveMessage(delivered); });
        m_chatListeners.forEach([](ImChatListener *l) { l->didUnreadMessagesCountChanged(); });
    });
    return true;
}

bool LocalImClient::simulateOfflineMessages(const QList<ImMessage> &messages)
{
    if (!isLoggedIn())
        return false;
    onMainThread([this, messages] {
        if (!isLoggedIn())
            return;
        bool newConversation = false;
        QList<ImMessage> kept;
        for (const ImMessage &message : messages) {
            ImMessage filled;
            newConversation = store(message, &filled) || newConversation;
            kept.append(filled);
        }
        if (newConversation) {
            const QList<ImConversation> list = conversations();
            m_chatListeners.forEach([&](ImChatListener *l) { l->didUpdateConversationList(list); });
        }
        m_chatListeners.forEach([&](ImChatListener *l) { l->didFinishedReceiveOfflineMessages(kept); });
        m_chatListeners.forEach([](ImChatListener *l) { l->didUnreadMessagesCountChanged(); });
    });
    return true;
}

void LocalImClient::simulateCallSessionStatus(const ImCallSession &session, int reason,
                                              const ImErrorOpt &failure)
{
    onMainThread([this, session, reason, failure] {
        m_callListeners.forEach(
            [&](ImCallListener *l) { l->callSessionStatusChanged(session, reason, failure); });
    });
}

void LocalImClient::setGroups(const QList<ImGroup> &groups)
{
    m_groups = groups;
}
void LocalImClient::setIgnoredGroupIds(const QStringList &groupIds)
{
    m_ignoredGroupIds = groupIds;
}

// What the client was told

QString LocalImClient::appKey() const
{
    return m_appKey;
}
QString LocalImClient::apnsCertName() const
{
    return m_apnsCertName;
}
bool LocalImClient::isConsoleLogEnabled() const
{
    return m_options.enableConsoleLog;
}
QByteArray LocalImClient::deviceToken() const
{
    return m_deviceToken;
}
bool LocalImClient::isDeviceTokenBound() const
{
    return m_deviceTokenBound;
}
QString LocalImClient::pushRegistrationError() const
{
    return m_pushRegistrationError;
}
QVariantMap LocalImClient::launchOptions() const
{
    return m_launchOptions;
}
QList<ImApplicationEvent> LocalImClient::applicationEvents() const
{
    return m_applicationEvents;
}
bool LocalImClient::isInBackground() const
{
    return m_inBackground;
}
ImConnectionState LocalImClient::connectionState() const
{
    return m_connectionState;
}

// Helpers

void LocalImClient::later(std::function<void()> call)
{
    QMetaObject::invokeMethod(m_context.get(), std::move(call), Qt::QueuedConnection);
}

void LocalImClient::onMainThread(std::function<void()> call)
{
    if (QThread::currentThread() == m_context->thread())
        call();
    else
        later(std::move(call));
}

void LocalImClient::log(const QString &line) const
{
    // Never the password nor the application key: only user names and states reach the console.
    if (m_options.enableConsoleLog)
        qCInfo(lcLocalIm).noquote() << line;
}

} // namespace platform
