/*
 * Acts as a messaging client whose server is an object in the same process: clients that share one
 * LocalImService exchange messages, receipts, room notices and calls through it. A request's
 * answer is usually queued with later() and reaches the listeners first and the completion after
 * them. signIn() and signOutLocally() open and close the user's store and attach or detach the
 * client, and most other work depends on that state. Messages pass through `m_messages` and
 * `m_store`, while calls are records in the service that both sides look up by id. The simulate
 * methods inject events a server or peer would cause, through onMainThread().
 */
#include "platform/services/LocalImClient.h"

#include <algorithm>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QThread>
#include <QUuid>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/SafeSave.h"
#include "platform/foundation/Scheduler.h"
#include "platform/services/ImAttachmentFile.h"
#include "platform/services/ImSessionFile.h"

namespace platform {

namespace {
// Quiet unless asked for (QT_LOGGING_RULES="qindra.services.im.info=true").
Q_LOGGING_CATEGORY(lcLocalIm, "qindra.services.im", QtWarningMsg)

QVariantMap infoFor(const QString &username)
{
    return {{QStringLiteral("username"), username}};
}

ImError localError(int code, const QString &description)
{
    return ImError{code, description};
}

ImError notSignedIn()
{
    return localError(ImError::NotLoggedIn, QStringLiteral("nobody is signed in"));
}

QString localNewId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

// The base is built before `m_context` exists, so it gets a closure that reaches later() only when
// it is called. That closure must not run while the base is being constructed.
LocalImClient::LocalImClient(std::shared_ptr<LocalImService> service)
    : StoredImClient([this](std::function<void()> call) { later(std::move(call)); }),
      m_context(std::make_unique<QObject>()),
      m_service(service ? std::move(service) : std::make_shared<LocalImService>())
{
    // Completions are queued to this object; it must live on the main thread whoever made the client.
    if (QCoreApplication *app = QCoreApplication::instance(); app && m_context->thread() != app->thread())
        m_context->moveToThread(app->thread());
    // The session file is written only while automatic sign-in is on and removed when it is turned
    // off, so a user name in it carries the setting over a restart.
    m_autoLogin = !readRememberedUser().isEmpty();
}

LocalImClient::~LocalImClient()
{
    // Send time-outs and ring limits hold a plain `this`, so they must go before the members do.
    // Calls queued by later() need no such step: Qt drops the events posted to `m_context` when it
    // is destroyed.
    Scheduler::instance().cancelAll(this);
    m_service->detach(this);
}

QString LocalImClient::sessionFilePath()
{
    return AppHome::libraryPath() + QStringLiteral("/LocalImClient/session.json");
}

// Registration

ImErrorOpt LocalImClient::registerWithAppKey(const QString &appKey, const QString &apnsCertName,
                                             const Options &options)
{
    // A key of blanks alone is refused and leaves an earlier registration as it was. An accepted
    // key is stored untrimmed.
    if (appKey.trimmed().isEmpty())
        return localError(ImError::NotRegistered, QStringLiteral("empty application key"));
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
    // The first check that fails gives the answer, so the service is asked only with a registered
    // client and two usable values. The user name is tested without its surrounding blanks, the
    // password as typed: one made of spaces goes on to the service.
    if (!isRegistered())
        return localError(ImError::NotRegistered, QStringLiteral("the client is not registered"));
    if (username.trimmed().isEmpty())
        return localError(ImError::InvalidUsername, QStringLiteral("empty user name"));
    if (password.isEmpty())
        return localError(ImError::InvalidPassword, QStringLiteral("empty password"));
    if (!m_service->checkPassword(username, password))
        return localError(ImError::AuthenticationFailed, QStringLiteral("invalid user name or password"));
    return std::nullopt;
}

std::optional<ImError> LocalImClient::takeLoginFailure()
{
    // A planted failure is good for one sign-in, by password or automatic, and is cleared as it is
    // read.
    std::optional<ImError> failure = m_nextLoginFailure;
    m_nextLoginFailure.reset();
    return failure;
}

void LocalImClient::asyncLogin(const QString &username, const QString &password, LoginCompletion completion)
{
    // The answer is decided now (as a server would on receipt) and delivered on a later turn.
    ImErrorOpt failure = takeLoginFailure();
    // A planted failure comes first, so it is the answer even when the credentials are wrong too.
    if (!failure)
        failure = checkCredentials(username, password);
    later([this, username, failure, completion = std::move(completion)] {
        QVariantMap info;
        if (failure) {
            log(QStringLiteral("sign-in of %1 failed: %2").arg(username, failure->description));
        } else {
            // The state changes before anyone is told, so a listener or the completion that asks
            // the client already finds the user signed in. On failure `info` stays empty.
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
    // Signing in again as the user whose store is open keeps that store. A store that will not
    // open is only logged, and the sign-in goes on without it.
    if (m_messages.username() != username || !m_messages.isOpen()) {
        if (!m_messages.open(username))
            qCWarning(lcLocalIm).noquote()
                << "the message store cannot be opened:" << m_store.database().errorText();
    }
    m_currentUser = username;
    m_service->attach(username, this);
    // The waiting messages leave the service here but are handled on a later turn. signIn() runs
    // before its caller notifies the listeners, so this way they hear of the sign-in before they
    // hear of the messages.
    const QList<ImMessage> held = m_service->takeHeld(username);
    if (!held.isEmpty())
        later([this, held] { receiveOffline(held); });
    m_connectionState = ImConnectionState::Connected;
    // The device token may have come while nobody was signed in; it is bound now.
    if (!m_deviceToken.isEmpty())
        m_deviceTokenBound = true;
    if (m_autoLogin)
        rememberSession();
    log(QStringLiteral("signed in as %1").arg(username));
}

void LocalImClient::signOutLocally()
{
    // Also used when an automatic sign-in fails, when another device takes over and when the
    // account is removed. In each case automatic sign-in is switched off and the session file
    // deleted, so the next start does not sign the user in.
    m_service->detach(this);
    m_messages.close();
    m_currentUser.clear();
    m_connectionState = ImConnectionState::Disconnected;
    m_autoLogin = false;
    forgetSession();
}

void LocalImClient::asyncLogoff(bool unbindDeviceToken, LogoffCompletion completion)
{
    // The outcome is fixed at the time of the call and the planted failure is used up, even if
    // nobody is signed in. With a failure the user stays signed in, yet listeners and completion
    // are still told.
    ImErrorOpt failure = m_nextLogoffFailure;
    m_nextLogoffFailure.reset();
    if (!failure && !isLoggedIn())
        failure = localError(ImError::NotLoggedIn, QStringLiteral("nobody is signed in"));
    later([this, unbindDeviceToken, failure, completion = std::move(completion)] {
        if (!failure) {
            signOutLocally();
            // Without the request to unbind, the token stays bound after the sign-off.
            if (unbindDeviceToken)
                m_deviceTokenBound = false;
            log(QStringLiteral("signed out"));
        }
        m_chatListeners.forEach([&](ImChatListener *l) { l->didLogoffWithError(failure); });
        if (completion)
            completion({}, failure);
    });
}

void LocalImClient::renewPassword(const QString &, const QString &) {}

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
    // Switching it on with nobody signed in sets only the flag; signIn() then writes the session
    // file for whoever comes next. Switching it off deletes the file at once.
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
    const QByteArray data = QJsonDocument(QJsonObject{{QStringLiteral("username"), m_currentUser}})
                                .toJson(QJsonDocument::Compact);
    // A failed write is not an error for the caller: the user stays signed in for this run and is
    // only not remembered for the next.
    if (!SafeSave::write(sessionFilePath(), data, AppHome::kUserOnlyFile))
        qCWarning(lcLocalIm) << "could not remember the automatic sign-in";
}

void LocalImClient::forgetSession()
{
    if (QFile::exists(sessionFilePath()))
        QFile::remove(sessionFilePath());
}

QString LocalImClient::readRememberedUser() const
{
    return ImSessionFile::rememberedUser(sessionFilePath());
}

void LocalImClient::autoLogin()
{
    const QString username = readRememberedUser();
    // Leaving before takeLoginFailure() keeps a planted failure for a sign-in that does take
    // place.
    if (!m_autoLogin || username.isEmpty())
        return;
    ImErrorOpt failure = takeLoginFailure();
    // Mutable because the account check below may fill in the captured `failure`.
    later([this, username, failure]() mutable {
        const QVariantMap info = infoFor(username);
        // Registration is checked on the later turn, so an application that registers after
        // launching, but within the same turn, still passes. When it is missing, listeners get
        // willAutoLoginWithInfo() with the error and no didAutoLoginWithInfo() after it.
        const ImErrorOpt before = isRegistered() ? ImErrorOpt()
                                                 : localError(ImError::NotRegistered,
                                                              QStringLiteral("the client is not registered"));
        m_chatListeners.forEach([&](ImChatListener *l) { l->willAutoLoginWithInfo(info, before); });
        if (before) {
            signOutLocally();
            return;
        }
        // No password is stored, so the account's existence is all that can be checked.
        if (!failure && !m_service->hasAccount(username))
            failure =
                localError(ImError::AuthenticationFailed, QStringLiteral("the account no longer exists"));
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
        // Whether somebody is signed in is judged when the answer is given, not when it was asked
        // for. With nobody there, name keeping, listeners and completion all get an empty list.
        const ImErrorOpt failure =
            isLoggedIn() ? ImErrorOpt()
                         : localError(ImError::NotLoggedIn, QStringLiteral("nobody is signed in"));
        const QList<ImGroup> groups = failure ? QList<ImGroup>() : m_groups;
        keepGroupNames(groups);
        m_chatListeners.forEach([&](ImChatListener *l) { l->didUpdateGroupList(groups, failure); });
        if (completion)
            completion(groups, failure);
    });
}

QList<ImGroup> LocalImClient::groupList() const
{
    // The groups themselves survive a sign-off and are only hidden while nobody is signed in.
    return isLoggedIn() ? m_groups : QList<ImGroup>();
}

QStringList LocalImClient::ignoredGroupIds() const
{
    return m_ignoredGroupIds;
}

// Listeners

int LocalImClient::chatListenerCount() const
{
    return m_chatListeners.count();
}
qint64 LocalImClient::storeStatementsRun() const
{
    return m_store.statementsRun();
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
void LocalImClient::setPushOptions(const ImPushOptions &options)
{
    m_pushOptions = options;
}
void LocalImClient::updatePushOptions(const ImPushOptions &options)
{
    // The local copy changes at once and the service's copy a turn later, with a count of the
    // updates. setPushOptions() changes the local copy only.
    m_pushOptions = options;
    later([this, options] {
        m_servicePushOptions = options;
        ++m_pushOptionsUpdates;
    });
}

void LocalImClient::applicationDidRegisterForRemoteNotifications(const QByteArray &deviceToken)
{
    m_deviceToken = deviceToken;
    // An empty token unbinds. A token that comes before the sign-in is bound by signIn() instead.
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
    // Either of the two events that follow a return clears the flag; the remaining events are
    // recorded above and leave it as it was.
    if (event == ImApplicationEvent::DidEnterBackground)
        m_inBackground = true;
    else if (event == ImApplicationEvent::WillEnterForeground || event == ImApplicationEvent::DidBecomeActive)
        m_inBackground = false;
}

// The in-process service

void LocalImClient::addAccount(const QString &username, const QString &password)
{
    m_service->addAccount(username, password);
}

void LocalImClient::removeAccount(const QString &username)
{
    m_service->removeAccount(username);
}
bool LocalImClient::hasAccount(const QString &username) const
{
    return m_service->hasAccount(username);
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
    // Changes only the reported state: a client told it is disconnected keeps its user, its open
    // store and its place on the service.
    onMainThread([this, state] {
        m_connectionState = state;
        m_chatListeners.forEach([&](ImChatListener *l) { l->didConnectionStateChanged(state); });
    });
}

void LocalImClient::simulateLoginFromOtherDevice()
{
    onMainThread([this] {
        // Signing out first means that listeners find nobody signed in when they are told.
        signOutLocally();
        m_chatListeners.forEach([](ImChatListener *l) { l->didLoginFromOtherDevice(); });
    });
}

void LocalImClient::simulateRemovedFromServer()
{
    onMainThread([this] {
        // The account and the store's path are both taken by user name, so these two steps must
        // come before signOutLocally() clears it. The sign-out also closes the database, which has
        // to happen before its files are deleted.
        m_service->removeAccount(m_currentUser);
        const QString path = ImStore::pathForUser(m_currentUser);
        signOutLocally();
        // The service forgot the account, and with it every message.
        for (const char *suffix : {"", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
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
    // The result says only that a user was signed in when the call was made. From another thread
    // the delivery is queued and the user may be gone by then, hence the second check inside.
    if (!isLoggedIn())
        return false;
    onMainThread([this, message] {
        if (isLoggedIn())
            receive(message);
    });
    return true;
}

bool LocalImClient::simulateOfflineMessages(const QList<ImMessage> &messages)
{
    if (!isLoggedIn())
        return false;
    onMainThread([this, messages] {
        if (isLoggedIn())
            receiveOffline(messages);
    });
    return true;
}

void LocalImClient::simulateCallSessionStatus(const ImCallSession &session, int reason,
                                              const ImErrorOpt &failure)
{
    // Goes straight to the listeners. No call record is looked up or changed, so the session may
    // be one the service has never seen.
    onMainThread([this, session, reason, failure] {
        m_callListeners.forEach(
            [&](ImCallListener *l) { l->callSessionStatusChanged(session, reason, failure); });
    });
}

void LocalImClient::setGroups(const QList<ImGroup> &groups)
{
    // Listeners are not told; the new list shows in groupList() and in the next fetch.
    m_groups = groups;
}
void LocalImClient::setIgnoredGroupIds(const QStringList &groupIds)
{
    m_ignoredGroupIds = groupIds;
}

// Receiving

void LocalImClient::receive(const ImMessage &message)
{
    m_messages.receive(message);
}

void LocalImClient::receiveOffline(const QList<ImMessage> &messages)
{
    // Gathered over the batch, so that conversations and unread counts are announced once and not
    // for each message.
    bool newConversation = false;
    QList<ImMessage> kept;
    for (const ImMessage &message : messages) {
        ImMessage filled;
        // save() must stay on the left of the `||`: with the flag first, short-circuiting would
        // skip saving the messages that follow the first new conversation.
        newConversation = m_messages.save(message, &filled) || newConversation;
        kept.append(filled);
    }
    m_messages.notifyConversationsIfNew(newConversation);
    m_chatListeners.forEach([&](ImChatListener *l) { l->didFinishedReceiveOfflineMessages(kept); });
    m_chatListeners.forEach([](ImChatListener *l) { l->didUnreadMessagesCountChanged(); });
}

// The copy of a sent message that its receiver gets: unread, with the files still on the service.
ImMessage LocalImClient::forReceiver(const ImMessage &sent) const
{
    ImMessage incoming = sent;
    // Each side files a one-to-one message under the other's name: what u1 sends to u2 is in
    // conversation u2 at the sender and must be in conversation u1 at the receiver. Other types
    // keep their conversation.
    if (sent.messageType == ImMessage::Chat)
        incoming.conversationChatter = sent.from;
    incoming.isRead = false;
    incoming.isReadAcked = false;
    incoming.isDeliveryAcked = false;
    incoming.deliveryState = ImMessage::Delivered;
    for (ImMessageBody &body : incoming.bodies) {
        // The local paths lead into the sender's files. Cleared, with both states reset, they make
        // the receiver fetch its own copies by the remote paths.
        body.localPath.clear();
        body.thumbnailLocalPath.clear();
        body.attachmentDownloadStatus = ImMessageBody::NotStarted;
        body.thumbnailDownloadStatus = ImMessageBody::NotStarted;
    }
    return incoming;
}

// Sending

void LocalImClient::failNextSend(const ImError &failure)
{
    // One slot serves both kinds of planted outcome, so the later of failNextSend() and
    // holdNextSendAnswer() counts.
    m_nextSendFailure = PendingFailure{failure};
}

void LocalImClient::holdNextSendAnswer()
{
    // A pending failure without an error stands for silence: send() then starts the time-out
    // instead of queuing an answer.
    m_nextSendFailure = PendingFailure{std::nullopt};
}

ImMessage LocalImClient::asyncSendMessage(const ImMessage &message, Progress progress,
                                          MessageCompletion completion)
{
    return send(message, std::move(progress), std::move(completion));
}

ImMessage LocalImClient::asyncResendMessage(const ImMessage &message, Progress progress,
                                            MessageCompletion completion)
{
    ImMessage current;
    // Unless the resend is refused, `current` is what goes out again, not the copy the caller
    // passed in.
    if (m_messages.refuseResend(message, false, completion, &current))
        return current;
    return send(current, std::move(progress), std::move(completion));
}

ImMessage LocalImClient::send(const ImMessage &message, Progress progress, MessageCompletion completion)
{
    ImMessage sending = ImMessageLedger::outgoing(message, m_currentUser);
    // Taken before the checks, so a send that is refused for another reason uses up the planted
    // outcome as well.
    std::optional<PendingFailure> planted = m_nextSendFailure;
    m_nextSendFailure.reset();
    ImErrorOpt failure;
    if (!isLoggedIn())
        failure = notSignedIn();
    else if (sending.conversationChatter.isEmpty())
        failure = localError(ImError::General, QStringLiteral("a message needs a receiver"));
    else if (planted)
        failure = planted->error;

    // A planted failure is left out of this test on purpose of order: such a message is kept first
    // and fails afterwards, as one the server turned down, while these two cases keep nothing.
    if (!isLoggedIn() || sending.conversationChatter.isEmpty()) {
        // Nothing was kept: the answer carries the message as it was handed in.
        m_messages.refuseSend(sending, failure, completion);
        return sending;
    }
    // Must precede both ways of finishing below, since finishSend() finds the message again by its
    // key.
    m_messages.keepOutgoing(sending, attachmentFolder());
    m_sent.append(sending);
    if (planted && !planted->error) {
        // No answer: the send fails when its time is up.
        Scheduler::instance().after(this, kSendTimeoutMSecs, [this, sending, progress, completion] {
            finishSend(ImMessageKey::of(sending),
                       localError(ImError::SendTimedOut, QStringLiteral("the service did not answer")),
                       progress, completion);
        });
        return sending;
    }
    // Only the key travels to the later turn, so the message is settled as it is kept by then, or
    // not at all if it was deleted meanwhile.
    later([this, key = ImMessageKey::of(sending), failure, progress, completion] {
        finishSend(key, failure, progress, completion);
    });
    return sending;
}

void LocalImClient::finishSend(const ImMessageKey &key, const ImErrorOpt &failure, const Progress &progress,
                               const MessageCompletion &completion)
{
    // After a sign-off the store is closed, so an answer still on its way ends here without a
    // report.
    if (!isLoggedIn())
        return;
    // deliverToPeer() takes the message by reference because it fills in the service's file paths
    // and the delivery mark.
    const std::optional<ImMessage> sent =
        m_messages.settleSend(key, failure, [this](ImMessage &delivered) { deliverToPeer(delivered); });
    if (!sent)
        return; // deleted while it was on its way
    // `m_sent` holds copies made when the sending began; they are brought up to the settled state
    // so that sentMessages() shows the outcome.
    for (ImMessage &entry : m_sent) {
        if (ImMessageKey::of(entry) == key)
            entry = *sent;
    }
    m_messages.reportSent(*sent, failure, progress, completion);
}

// Hands a sent message to its receiver: one-to-one messages go to the receiver's client when one is
// signed in, or wait on the service. The files go up to the service first.
void LocalImClient::deliverToPeer(ImMessage &sent)
{
    for (ImMessageBody &body : sent.bodies) {
        if (!body.hasAttachment())
            continue;
        // A body that already has a remote path, as after an earlier send, is not published a
        // second time.
        if (body.remotePath.isEmpty())
            body.remotePath = m_service->publishFile(body.localPath);
        // With no thumbnail file of its own, the attachment itself serves as the thumbnail's
        // source.
        if (body.hasThumbnail() && body.thumbnailRemotePath.isEmpty())
            body.thumbnailRemotePath = body.thumbnailLocalPath.isEmpty()
                                           ? body.remotePath
                                           : m_service->publishFile(body.thumbnailLocalPath);
        // The sender holds the file already, so its own copy of the message counts as downloaded.
        if (!body.localPath.isEmpty())
            body.attachmentDownloadStatus = ImMessageBody::Downloaded;
        if (!body.thumbnailLocalPath.isEmpty())
            body.thumbnailDownloadStatus = ImMessageBody::Downloaded;
    }
    // Files are published for every type of message, but only one-to-one messages go on to a
    // receiver.
    if (sent.messageType != ImMessage::Chat)
        return;
    // Copied after the loop above, so that it carries the remote paths the receiver needs.
    const ImMessage incoming = forReceiver(sent);
    if (LocalImClient *peer = m_service->clientOf(sent.to); peer && peer != this) {
        sent.isDeliveryAcked = true;
        // Queued on the receiver's own context: it is dropped if that client is destroyed first,
        // and skipped if its user has signed off by then. Only this branch sets the delivery mark;
        // a message held on the service goes without it.
        peer->later([peer, incoming] {
            if (peer->isLoggedIn())
                peer->receive(incoming);
        });
    } else if (m_service->hasAccount(sent.to)) {
        m_service->hold(sent.to, incoming);
    }
}

QList<ImMessage> LocalImClient::sentMessages() const
{
    return m_sent;
}

// Read receipts

void LocalImClient::transmitReadAck(const ImMessage &kept)
{
    // Goes from the reader back to the author. A receipt is not held for later: when the author
    // has no client signed in, nothing is sent.
    const ImReadReceipt receipt{kept.messageId, m_currentUser, kept.from};
    if (LocalImClient *peer = m_service->clientOf(kept.from); peer && peer != this) {
        peer->later([peer, receipt] {
            if (peer->isLoggedIn())
                peer->m_messages.markReadByPeer(receipt.chatId, receipt.from);
        });
    }
}

void LocalImClient::simulateReadReceipt(const QString &messageId)
{
    onMainThread([this, messageId] {
        if (!isLoggedIn())
            return;
        // Only an id is given, so the first message kept with it is taken and its receiver counts
        // as the reader. Without such a message the reader's name is empty.
        const std::optional<ImMessage> kept = m_store.firstMessageWithId(messageId);
        m_messages.markReadByPeer(messageId, kept ? kept->to : QString());
    });
}

// Downloads

QString LocalImClient::attachmentFolder() const
{
    // Built from the signed-in user's store path, so it should be asked for only while somebody is
    // signed in.
    return QFileInfo(ImStore::pathForUser(m_currentUser)).absolutePath() + QStringLiteral("/files");
}

// Copies `source` to `target` (a path inside the home), replacing what was there. A copy keeps the
// source's mode; in the home it is the user's only.
bool LocalImClient::copyIntoHome(const QString &source, const QString &target) const
{
    // Only the attachment folder itself is created, so `target` has to lie directly in it.
    QDir().mkpath(attachmentFolder());
    // QFile::copy() refuses to overwrite, so an earlier copy has to go first.
    QFile::remove(target);
    return !source.isEmpty() && QFile::copy(source, target) &&
           QFile::setPermissions(target, AppHome::kUserOnlyFile);
}

void LocalImClient::asyncFetchMessageThumbnail(const ImMessage &message, Progress progress,
                                               MessageCompletion completion)
{
    fetch(message, true, std::move(progress), std::move(completion));
}

void LocalImClient::asyncFetchMessageAttachment(const ImMessage &message, Progress progress,
                                                MessageCompletion completion)
{
    fetch(message, false, std::move(progress), std::move(completion));
}

void LocalImClient::fetch(const ImMessage &message, bool thumbnail, Progress progress,
                          MessageCompletion completion)
{
    const std::optional<ImMessage> kept =
        isLoggedIn() ? m_messages.fetchable(message, thumbnail) : std::nullopt;
    if (!kept) {
        m_messages.refuseFetch(message, completion);
        return;
    }
    // Marked before the work is queued, so the kept message shows the fetch as running in the
    // meantime.
    m_messages.markFetching(*kept, thumbnail);

    later([this, key = ImMessageKey::of(*kept), thumbnail, progress, completion] {
        // Read again by key, because the message may have been deleted or the user signed off
        // since the request; the fetch then ends without an answer.
        std::optional<ImMessage> current = isLoggedIn() ? m_store.message(key) : std::nullopt;
        if (!current)
            return;
        ImMessageBody &body = current->bodies[0];
        // A thumbnail without a remote file of its own is fetched from the full attachment.
        const QString remote =
            thumbnail && !body.thumbnailRemotePath.isEmpty() ? body.thumbnailRemotePath : body.remotePath;
        const QString source = m_service->fileAt(remote);
        // Named as the XMPP client names its files: the id and the sender's file name are the
        // sender's choice.
        const std::optional<QString> target =
            ImAttachmentFile::pathFor(attachmentFolder(), key.text(), body.type, thumbnail);
        ImErrorOpt failure;
        // A name that cannot be formed and a copy that fails are reported alike, as NotFound.
        if (!target || !copyIntoHome(source, *target))
            failure = localError(ImError::NotFound, QStringLiteral("the file is not on the service"));
        m_messages.finishFetch(*current, thumbnail, target.value_or(QString()), failure, progress,
                               completion);
    });
}

bool LocalImClient::simulateAttachmentArrival(const QString &messageId, const QString &filePath,
                                              bool thumbnail)
{
    std::optional<ImMessage> kept = isLoggedIn() ? m_store.firstMessageWithId(messageId) : std::nullopt;
    // Nothing has been changed up to here, so false leaves the message as it was.
    if (!kept || kept->bodies.isEmpty() || !QFileInfo::exists(filePath))
        return false;
    ImMessageBody &body = kept->bodies[0];
    // Uses the same naming as fetch(), so an arrival and a download of the same message end in the
    // same file.
    const std::optional<QString> target =
        ImAttachmentFile::pathFor(attachmentFolder(), ImMessageKey::of(*kept).text(), body.type, thumbnail);
    if (!target || !copyIntoHome(filePath, *target))
        return false;
    if (thumbnail) {
        body.thumbnailLocalPath = *target;
        body.thumbnailDownloadStatus = ImMessageBody::Downloaded;
    } else {
        body.localPath = *target;
        body.attachmentDownloadStatus = ImMessageBody::Downloaded;
    }
    // Saved before the listeners are told, so one that reads the store finds the new path.
    m_store.saveMessage(*kept);
    const ImMessage arrived = *kept;
    onMainThread([this, arrived] {
        m_chatListeners.forEach(
            [&](ImChatListener *l) { l->didMessageAttachmentsStatusChanged(arrived, {}); });
    });
    return true;
}

// Chat rooms and groups

void LocalImClient::asyncJoinChatroom(const QString &chatroomId, ChatroomCompletion completion)
{
    later([this, chatroomId, completion] {
        // Made before the checks, so the completion gets the room's id and subject on failure too.
        ImChatroom room{chatroomId, m_service->chatroomSubject(chatroomId)};
        ImErrorOpt failure;
        if (!isLoggedIn())
            failure = notSignedIn();
        else if (chatroomId.isEmpty())
            failure = localError(ImError::NotFound, QStringLiteral("no such chat room"));
        else if (m_store.chatroom(chatroomId))
            failure = localError(ImError::ChatroomAlreadyJoined, QStringLiteral("already in the chat room"));
        if (!failure) {
            m_store.saveChatroom(room);
            m_store.ensureConversation(chatroomId, ImMessage::ChatRoom);
            // The occupants are read before join() adds this user, so the notice goes to those who
            // were there already. The name is copied into each closure because `m_currentUser` may
            // change before it runs.
            for (const QString &occupant : m_service->occupants(chatroomId)) {
                if (LocalImClient *other = m_service->clientOf(occupant); other && other != this) {
                    other->later([other, room, user = m_currentUser] {
                        other->m_chatListeners.forEach(
                            [&](ImChatListener *l) { l->chatroomOccupantDidJoin(room, user); });
                    });
                }
            }
            m_service->join(chatroomId, m_currentUser);
        }
        if (completion)
            completion(room, failure);
    });
}

void LocalImClient::asyncLeaveChatroom(const QString &chatroomId, ChatroomCompletion completion)
{
    later([this, chatroomId, completion] {
        const ImChatroom room{chatroomId, m_service->chatroomSubject(chatroomId)};
        ImErrorOpt failure;
        if (!isLoggedIn()) {
            failure = notSignedIn();
        } else {
            // Membership is not checked: leaving a room that was never joined succeeds as well.
            m_store.removeChatroom(chatroomId);
            m_service->leave(chatroomId, m_currentUser);
            // Read after leave(), so that only those who remain are told.
            for (const QString &occupant : m_service->occupants(chatroomId)) {
                if (LocalImClient *other = m_service->clientOf(occupant); other && other != this) {
                    other->later([other, room, user = m_currentUser] {
                        other->m_chatListeners.forEach(
                            [&](ImChatListener *l) { l->chatroomOccupantDidLeave(room, user); });
                    });
                }
            }
        }
        if (completion)
            completion(room, failure);
    });
}

void LocalImClient::simulateChatroomOccupantJoined(const QString &chatroomId, const QString &username)
{
    onMainThread([this, chatroomId, username] {
        // The occupant is only a name on the service and needs no client. Only this client's
        // listeners are told, unlike a join through asyncJoinChatroom().
        m_service->join(chatroomId, username);
        const ImChatroom room{chatroomId, m_service->chatroomSubject(chatroomId)};
        m_chatListeners.forEach([&](ImChatListener *l) { l->chatroomOccupantDidJoin(room, username); });
    });
}

void LocalImClient::simulateChatroomOccupantLeft(const QString &chatroomId, const QString &username)
{
    onMainThread([this, chatroomId, username] {
        m_service->leave(chatroomId, username);
        const ImChatroom room{chatroomId, m_service->chatroomSubject(chatroomId)};
        m_chatListeners.forEach([&](ImChatListener *l) { l->chatroomOccupantDidLeave(room, username); });
    });
}

void LocalImClient::simulateRemovedFromChatroom(const QString &chatroomId, int reason)
{
    onMainThread([this, chatroomId, reason] {
        // The listeners are told in either case; only the store and the list of occupants depend
        // on a signed-in user.
        if (isLoggedIn()) {
            m_store.removeChatroom(chatroomId);
            m_service->leave(chatroomId, m_currentUser);
        }
        const ImChatroom room{chatroomId, m_service->chatroomSubject(chatroomId)};
        m_chatListeners.forEach([&](ImChatListener *l) { l->didBeRemovedFromChatroom(room, reason); });
    });
}

void LocalImClient::simulateGroupLeft(const ImGroup &group, int reason)
{
    onMainThread([this, group, reason] {
        m_groups.removeIf([&](const ImGroup &g) { return g.groupId == group.groupId; });
        m_chatListeners.forEach([&](ImChatListener *l) { l->didLeaveGroup(group, reason, {}); });
    });
}

void LocalImClient::simulateGroupUpdated(const ImGroup &group)
{
    onMainThread([this, group] {
        // Replaces a group already in the list and adds none. The name of an unknown group is
        // still passed on to be kept, and the listeners hear of it.
        for (ImGroup &g : m_groups) {
            if (g.groupId == group.groupId)
                g = group;
        }
        keepGroupNames({group});
        m_chatListeners.forEach([&](ImChatListener *l) { l->groupDidUpdateInfo(group, {}); });
    });
}

// Calls

LocalImClient::CallStart LocalImClient::makeVoiceCall(const QString &chatter, int timeout)
{
    return makeCall(chatter, ImCallSession::Voice, timeout);
}

LocalImClient::CallStart LocalImClient::makeVideoCall(const QString &chatter, int timeout)
{
    return makeCall(chatter, ImCallSession::Video, timeout);
}

LocalImClient::CallStart LocalImClient::makeCall(const QString &chatter, int type, int timeout)
{
    CallStart start;
    // Every refusal carries the same code, so only the text tells them apart. No record has been
    // made yet, and the returned session stays at its defaults.
    if (!isLoggedIn())
        start.error = localError(ImError::CallInitFailed, QStringLiteral("nobody is signed in"));
    else if (chatter.isEmpty() || chatter == m_currentUser)
        start.error = localError(ImError::CallInitFailed, QStringLiteral("no one to call"));
    else if (m_service->isInCall(m_currentUser))
        start.error = localError(ImError::CallInitFailed, QStringLiteral("a call is running"));
    if (start.error)
        return start;

    // Asked before addCall(), because the new record itself names `chatter` as a party.
    const bool busy = m_service->isInCall(chatter);
    LocalImService::Call call;
    call.sessionId = localNewId();
    call.type = type;
    call.caller = m_currentUser;
    call.callee = chatter;
    call.callerClient = this;
    // When the other side has no client, reportCall() skips it and the caller hears ringing until
    // the limit runs out.
    call.calleeClient = m_service->clientOf(chatter);
    call.status = ImCallSession::Connecting;
    m_service->addCall(call);
    start.session =
        ImCallSession{call.sessionId, chatter, type, ImCallSession::Connecting, ImCallSession::NoConnection};

    const QString id = call.sessionId;
    // The closure keeps the id and looks the record up again, since the call may have ended and
    // its record been removed before this turn.
    later([this, id, busy, timeout] {
        LocalImService::Call *running = m_service->call(id);
        if (!running || running->status != ImCallSession::Connecting)
            return;
        if (busy) {
            // The callee's service turns the call away; the callee hears nothing of it.
            running->status = ImCallSession::Disconnected;
            // The report must come before removeCall(), as reportCall() reads the record to build
            // its session.
            reportCall(id, running->callerClient, ImCallSession::Busy);
            m_service->removeCall(id);
            return;
        }
        running->status = ImCallSession::Ringing;
        // `timeout` is in seconds: 60 becomes 60000 ms. It is widened before the multiplication so
        // that a large value does not overflow an int.
        running->timeoutTask = Scheduler::instance().after(this, qint64(timeout) * 1000, [this, id] {
            if (LocalImService::Call *unanswered = m_service->call(id)) {
                // The task is running already, so its id is cleared and nobody tries to cancel it.
                unanswered->timeoutTask = 0;
                endCallNow(id, ImCallSession::NoResponse);
            }
        });
        reportCall(id, running->callerClient, ImCallSession::NoReason);
        reportCall(id, running->calleeClient, ImCallSession::NoReason);
    });
    return start;
}

// Tells one side of a call its state as that side sees it; nothing for a side without a client.
void LocalImClient::reportCall(const QString &sessionId, LocalImClient *side, int reason,
                               const ImErrorOpt &failure)
{
    LocalImService::Call *call = m_service->call(sessionId);
    if (!side || !call)
        return;
    const bool isCaller = side == call->callerClient;
    // The session is a copy made now. Each queued report thus shows the state at the time of
    // reporting, even if the call has moved on or its record is gone when the listeners run.
    ImCallSession session{sessionId, isCaller ? call->callee : call->caller, call->type, call->status,
                          ImCallSession::NoConnection};
    // One record serves both sides: while it is Ringing the caller sees that state and the callee
    // sees IncomingWaiting.
    if (call->status == ImCallSession::Ringing && !isCaller)
        session.status = ImCallSession::IncomingWaiting;
    if (call->status == ImCallSession::Connected)
        session.connectionType = ImCallSession::Direct;
    side->later([side, session, reason, failure] {
        side->m_callListeners.forEach(
            [&](ImCallListener *l) { l->callSessionStatusChanged(session, reason, failure); });
    });
}

void LocalImClient::endCallNow(const QString &sessionId, int reason)
{
    LocalImService::Call *call = m_service->call(sessionId);
    if (!call)
        return;
    // The order matters: the status first, so both reports say Disconnected, and the removal last,
    // because the reports need the record. A ring limit still pending finds no call under the id
    // and does nothing.
    call->status = ImCallSession::Disconnected;
    reportCall(sessionId, call->callerClient, reason);
    reportCall(sessionId, call->calleeClient, reason);
    m_silencedCalls.remove(sessionId);
    m_service->removeCall(sessionId);
}

ImErrorOpt LocalImClient::answerCall(const QString &sessionId)
{
    LocalImService::Call *call = m_service->call(sessionId);
    // Only the callee can answer, and only once the call rings; during the turn in which it is
    // still Connecting this fails.
    if (!call || call->calleeClient != this || call->status != ImCallSession::Ringing)
        return localError(ImError::NotFound, QStringLiteral("no call waits to be answered"));
    call->status = ImCallSession::Connected;
    // The ring limit does not look at the status, so left running it would end the answered call
    // with NoResponse. Zero means that none is set.
    if (call->timeoutTask)
        Scheduler::instance().cancel(call->timeoutTask);
    call->timeoutTask = 0;
    reportCall(sessionId, call->callerClient, ImCallSession::NoReason);
    reportCall(sessionId, call->calleeClient, ImCallSession::NoReason);
    return std::nullopt;
}

ImErrorOpt LocalImClient::endCall(const QString &sessionId, int reason)
{
    LocalImService::Call *call = m_service->call(sessionId);
    // Either side may end a call in whatever state it is, including before it rings.
    if (!call || (call->callerClient != this && call->calleeClient != this))
        return localError(ImError::NotFound, QStringLiteral("no such call"));
    endCallNow(sessionId, reason);
    return std::nullopt;
}

ImErrorOpt LocalImClient::markCallSilence(const QString &sessionId, bool silent)
{
    if (!m_service->call(sessionId))
        return localError(ImError::NotFound, QStringLiteral("no such call"));
    // The mark is kept in this client alone: the call goes on as before and neither side is told.
    if (silent)
        m_silencedCalls.insert(sessionId);
    else
        m_silencedCalls.remove(sessionId);
    return std::nullopt;
}

bool LocalImClient::isCallSilenced(const QString &sessionId) const
{
    return m_silencedCalls.contains(sessionId);
}

ImCallSession LocalImClient::simulateIncomingCall(const QString &chatter, int type)
{
    LocalImService::Call call;
    call.sessionId = localNewId();
    call.type = type;
    call.caller = chatter;
    call.callee = m_currentUser;
    call.calleeClient = this;
    // Starts out ringing, with no Connecting turn and no time limit, so it waits until it is
    // answered or ended. The caller is just a name here.
    call.status = ImCallSession::Ringing;
    m_service->addCall(call);
    reportCall(call.sessionId, this, ImCallSession::NoReason);
    return ImCallSession{call.sessionId, chatter, type, ImCallSession::IncomingWaiting,
                         ImCallSession::NoConnection};
}

void LocalImClient::simulateCallAnswered(const QString &sessionId)
{
    LocalImService::Call *call = m_service->call(sessionId);
    // Does what answerCall() does without asking which side this client is on, so a caller can
    // have its own call answered.
    if (!call || call->status != ImCallSession::Ringing)
        return;
    call->status = ImCallSession::Connected;
    if (call->timeoutTask)
        Scheduler::instance().cancel(call->timeoutTask);
    call->timeoutTask = 0;
    reportCall(sessionId, call->callerClient, ImCallSession::NoReason);
    reportCall(sessionId, call->calleeClient, ImCallSession::NoReason);
}

void LocalImClient::simulateCallEnded(const QString &sessionId, int reason)
{
    endCallNow(sessionId, reason);
}

ImVideoFormat LocalImClient::videoCaptureFormat() const
{
    // The defaults of the type: 352 by 288, which makes 352 * 288 * 3 / 2 = 152064 bytes a frame.
    return ImVideoFormat();
}

void LocalImClient::processVideoFrame(const QString &sessionId, const QByteArray &frame, int width,
                                      int height)
{
    LocalImService::Call *call = m_service->call(sessionId);
    // Frames outside a connected video call are ignored and do not count as lost.
    if (!call || call->status != ImCallSession::Connected || call->type != ImCallSession::Video)
        return;
    const bool fromCaller = call->callerClient == this;
    auto &frames = fromCaller ? call->framesFromCaller : call->framesFromCallee;
    const qint64 now = Clock::steadyMSecs();
    // A planar 4:2:0 frame takes one and a half bytes a pixel: 320 by 240 needs 115200. A shorter
    // frame, or one without a size, counts as lost and leaves the other figures alone. The product
    // is widened to keep large sizes from overflowing.
    if (width <= 0 || height <= 0 || frame.size() < qint64(width) * height * 3 / 2) {
        ++(fromCaller ? call->lostFromCaller : call->lostFromCallee);
        return;
    }
    frames.append({now, int(frame.size())});
    // Keeps the list to one second: at 5000 ms an entry of 4000 goes and one of 4001 stays.
    frames.removeIf([now](const QPair<qint64, int> &entry) { return entry.first <= now - 1000; });
    (fromCaller ? call->callerFrameSize : call->calleeFrameSize) = {width, height};
}

ImVideoStatistics LocalImClient::videoStatistics(const QString &sessionId) const
{
    ImVideoStatistics statistics;
    // For a call that is not there, the figures are all zero.
    LocalImService::Call *call = m_service->call(sessionId);
    if (!call)
        return statistics;
    const bool isCaller = call->callerClient == this;
    const qint64 now = Clock::steadyMSecs();
    const auto lastSecond = [now](const QList<QPair<qint64, int>> &frames, int *count) {
        qint64 bytes = 0;
        *count = 0;
        for (const auto &entry : frames) {
            // Filtered again here because the list is trimmed only when a frame comes in. Once the
            // frames stop, the figures fall to zero within a second.
            if (entry.first > now - 1000) {
                bytes += entry.second;
                ++*count;
            }
        }
        // Bytes within one second become kbit/s, rounded down: 15 frames of 152064 bytes give
        // 18247.
        return int(bytes * 8 / 1000);
    };
    int sentFrames = 0;
    int receivedFrames = 0;
    statistics.localBitrate =
        lastSecond(isCaller ? call->framesFromCaller : call->framesFromCallee, &sentFrames);
    statistics.remoteBitrate =
        lastSecond(isCaller ? call->framesFromCallee : call->framesFromCaller, &receivedFrames);
    // Frame rate, picture size and losses describe what the other side sends; of this side only
    // the bitrate is reported. `timeDelay` keeps its zero.
    statistics.frameRate = receivedFrames;
    const QPair<int, int> size = isCaller ? call->calleeFrameSize : call->callerFrameSize;
    statistics.videoWidth = size.first;
    statistics.videoHeight = size.second;
    statistics.lostCount = isCaller ? call->lostFromCallee : call->lostFromCaller;
    return statistics;
}

QString LocalImClient::currentUsername() const
{
    return m_currentUser;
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
    // Queued even when the caller is on the right thread, so `call` runs on a later turn, in the
    // order of queuing, and is dropped if the client is destroyed first.
    QMetaObject::invokeMethod(m_context.get(), std::move(call), Qt::QueuedConnection);
}

void LocalImClient::onMainThread(std::function<void()> call)
{
    // On the context's thread the effect is complete when this returns, so a simulate method can
    // be checked right after it. From another thread the work is only queued.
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
