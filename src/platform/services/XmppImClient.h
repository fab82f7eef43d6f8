#pragma once

#include <memory>
#include <optional>

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include "platform/foundation/Scheduler.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/ServerOrigin.h"
#include "platform/services/ImConnectionState.h"
#include "platform/services/ImStore.h"
#include "platform/services/StoredImClient.h"

class QSocketNotifier;
class QTimer;
class QUrl;

struct _xmpp_ctx_t;
struct _xmpp_conn_t;
struct _xmpp_stanza_t;

namespace platform {

// The instant-messaging client on XMPP, through libstrophe on the main thread: a socket notifier
// and a timer run libstrophe one step at a time without waiting, so no loop, thread or poll blocks.
// A user name "name" signs in as "name@domain" with one fixed resource, so a second sign-in of the
// same account replaces the first (which reports it signed in elsewhere). TLS is required and the
// server's certificate must verify against the trusted certificate; SASL picks SCRAM where the server
// keeps passwords, and PLAIN (inside that TLS) where it checks a credential with the app's server.
// A dropped connection is signed in again by itself with growing pauses, with the latest password
// (renewPassword). A session the server ends as not authorized (the account removed, its password or
// credential no longer valid), or a sign-in again that the server refuses with the password it had,
// is reported as removed from the server and never tried again, unless a newer password came since the
// session signed in: the client signs in with that one, as after a drop. An unreachable server, or one that
// ends the stream with another error, is tried again. Groups
// are the account's room bookmarks, joined at sign-in; a group id "id" is the room "id@rooms-domain".
// The password is kept only in memory and never written to a log.
//
// Messages are kept in an ImStore per account, as the local client keeps them. A sent message is
// Delivered once the server acknowledges it on the managed stream, Failure when the server or the
// peer bounces it or no acknowledgement comes in time. The sender of a received message is the
// address the server stamped, never a field of the payload; receipts and read markers count only
// from the peer of their conversation, and a message id seen before is dropped. At sign-in the
// client catches up from the server's archive.
//
// Messages that arrive together (in one pass over the connection) are kept together, in one
// transaction, and only then acknowledged: their receipts, and the stream-management count the server
// asks for, go out for what the store has kept. A message the store cannot keep (a full disk) is not
// acknowledged and the archive position stays before it, so the server keeps it and the catch-up of a
// later sign-in brings it back; the listeners hear once that messages could not be kept. A message
// with nothing to show (see ImMessageContent) is acknowledged but not kept. Signing off, the client
// takes nothing more in: what comes then is left to the server and its archive.
//
// Groups and chat rooms are rooms of the rooms domain; their members' real accounts come from the
// rooms' presences (the rooms show them to everyone), so a group message names the member who sent
// it, never a nickname or a payload field.
class XmppImClient : public StoredImClient
{
public:
    struct Settings
    {
        QString host; // where the server listens
        quint16 port = 5222;
        QString domain;        // of the users' addresses
        QString roomsDomain;   // of the group rooms
        QString uploadService; // the HTTP upload service's address
        // The only servers attachments are fetched from (and the upload service's slots may lie on):
        // the web server of the upload service, and whatever else the app trusts with files.
        QList<ServerOrigin> fileServers;
        QString trustedCertificate; // PEM file the server's certificate must verify against
        QString autoLoginPassword;  // the shared password an automatic sign-in uses
        // The push service's address (a component of the server): messages from it are remote
        // notifications, handed to platform::PushService. Empty: no pushes.
        QString pushService;
    };

    static constexpr const char *kResource = "qindra";
    // A sent message without the server's acknowledgement fails after this long.
    static constexpr qint64 kSendTimeoutMSecs = 30000;
    // A message store that cannot be opened (a full disk, an I/O error, a lock) is tried again after
    // this pause, doubled at each try that fails, up to the last.
    static constexpr int kFirstStoreRetryMSecs = 2000;
    static constexpr int kLastStoreRetryMSecs = 120000;
    // Receipts of messages that arrive together go back together, in one stanza to each peer, at most
    // this long after the first of them arrived (or at sign-off, or once this many wait).
    static constexpr qint64 kReceiptDelayMSecs = 200;
    static constexpr int kMaxReceiptsPerStanza = 64;
    // Read marks go the same way: those of messages read together leave in one stanza to their sender.
    static constexpr qint64 kReadMarkDelayMSecs = kReceiptDelayMSecs;
    static constexpr int kMaxReadMarksPerStanza = 64;
    // A read of an archive (one step of the catch-up of one archive, or one step back in a
    // conversation's history) wants this many messages, whatever else the archive holds between them,
    // and reads at most this many pages of it: a peer can fill an archive with marks and receipts. A
    // catch-up that has found too few messages by then keeps where it got to and goes on from there in
    // later steps, in the background, until it reaches what was read before (or the archive's start);
    // a history goes on from there when the chat asks again.
    static constexpr int kArchiveMessagesWanted = 100;
    static constexpr int kMaxArchivePagesPerRead = 30;
    // The largest attachment sent or fetched (the server's own cap is the same).
    static constexpr qint64 kMaxAttachmentBytes = 16 * 1024 * 1024;

    explicit XmppImClient(Settings settings);
    ~XmppImClient() override;

    ImErrorOpt registerWithAppKey(const QString &appKey, const QString &apnsCertName,
                                  const Options &options) override;
    bool isRegistered() const override;

    void asyncLogin(const QString &username, const QString &password, LoginCompletion completion) override;
    void asyncLogoff(bool unbindDeviceToken, LogoffCompletion completion) override;
    void renewPassword(const QString &username, const QString &password) override;
    bool isLoggedIn() const override;
    // Whether a timer steps the connection: only while it connects or closes, when libstrophe's own
    // time-outs run; a signed-in client waits on its socket.
    bool isStepping() const;
    QVariantMap loginInfo() const override;
    bool isAutoLoginEnabled() const override;
    void setIsAutoLoginEnabled(bool enabled) override;
    ImErrorOpt importDataToNewDatabase() override;
    void loadDataFromDatabase() override;

    void asyncFetchMyGroupsList(GroupListCompletion completion) override;
    QList<ImGroup> groupList() const override;
    QStringList ignoredGroupIds() const override;
    // A page with fewer messages than asked also asks the server's archive for older history.
    QList<ImMessage> loadMessagesBefore(const QString &chatter, int type, qint64 beforeTime,
                                        int count) const override;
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

    const Settings &settings() const { return m_settings; }
    ImConnectionState connectionState() const { return m_connectionState; }
    // Address conversions: "name" <-> "name@domain", group "id" <-> "id@rooms-domain".
    QString userJid(const QString &username) const;
    QString roomJid(const QString &groupId) const;
    // Whether the user is in the room of the group or chat room `roomId`: the room has taken the join
    // (its subject, which it sends last, ends it), and neither the room nor the connection ended it since.
    bool isInRoom(const QString &roomId) const;
    // Pings the server (XEP-0199) over the signed-in connection; `done` hears whether it answered.
    void ping(std::function<void(bool answered)> done);
    // Where the automatic sign-in remembers the user name (never the password).
    static QString sessionFilePath();
    // Stream management on the current stream, so that callers can see what the client acknowledged:
    // the server's stanzas received, and how many of them the last answer to the server counted.
    quint32 stanzasReceived() const { return m_receivedStanzas; }
    quint32 stanzasAcknowledged() const { return m_keptStanzas; }

protected:
    // Sends one stanza or stream element as it is written; stanzas are counted for the server's
    // acknowledgements.
    void sendXml(const QString &xml);

private:
    enum class Phase { Idle, SigningIn, SignedIn, SigningOff };

    // libstrophe's callbacks, which hand over to the members below.
    struct Callbacks;
    friend struct Callbacks;

    void connectAs(const QString &username, const QString &password);
    // Loads libstrophe and makes the context on the first connection; false with the reason if it cannot.
    bool openContext(QString *error);
    // How the server ended the stream, where it said.
    enum class StreamEnd { Unsaid, Conflict, NotAuthorized, OtherError };
    void connected();
    void disconnected(int error, StreamEnd end);
    // The account may sign in no more: everything of it goes, and the listeners hear it was removed.
    void signOutAsRemoved();
    void finishLogin(const ImErrorOpt &error);
    void requestBookmarks();
    void receivedBookmarks(_xmpp_stanza_t *result);
    void pump();
    void noteReachedServer();
    void watchSocket(int fd);
    void unwatchSocket();
    void dropConnection();
    void setConnectionState(ImConnectionState state);
    void rememberSession();
    void forgetSession();
    void signOffForTermination();
    QString rememberedUser() const;
    void scheduleReconnect();
    void later(std::function<void()> call);

    // Messages (XmppImClientMessaging.cpp).
    struct PendingSend
    {
        ImMessageKey key;
        quint32 sequence = 0; // the stanza's number on the current stream; 0 while not on it
        Scheduler::TaskId deadline = 0;
        Progress progress;
        MessageCompletion completion;
        bool uploading = false;              // its files go up before the message goes out
        std::shared_ptr<HttpRequest> upload; // the file on its way to the upload service
    };
    bool hasStore() const;
    void openStore();
    // The store that could not be opened at sign-in, tried again while signed in.
    void reopenStore();
    // Tries the store again after a pause, unless a try is waiting already.
    void retryStoreLater();
    void closeStore();
    ImMessage send(const ImMessage &message, Progress progress, MessageCompletion completion);
    void transmit(PendingSend &pending);
    void transmitPending();
    void finishSend(const ImMessageKey &key, const ImErrorOpt &failure);
    void requestAckSoon();
    void requestAck();
    void receivedAck(quint32 handled);
    void receivedStanza(_xmpp_stanza_t *stanza);
    void receivedMessage(_xmpp_stanza_t *stanza, bool fromArchive, qint64 archivedAt);
    // A message that came live, kept with the others of this pass by takeInArrivals(); `receiptTo`
    // is the peer its receipt goes to once it is kept, empty when it asked for none.
    void arrived(const ImMessage &message, const QString &receiptTo);
    // Keeps what arrived in one transaction, then sends the receipts of what was kept, notes the
    // archive positions seen with it and answers the server's request for a count; a failure leaves
    // all of it unacknowledged.
    void takeInArrivals();
    // The store could not keep messages: the listeners hear it, once while the store is open.
    void couldNotKeep();
    // The server asks how many of its stanzas we have handled: answered once what came is kept.
    void receivedAckRequest();
    void answerAckRequest();
    void receivedBounce(_xmpp_stanza_t *stanza, const QString &sender);
    void sendReceipt(const QString &peer, const QString &messageId);
    void transmitReadAck(const ImMessage &kept) override;
    void sendReceipts();
    void receivedReceipts(_xmpp_stanza_t *first, const QString &sender);
    // Read marks (XmppImClientReadMarks.cpp): batched per peer as receipts are.
    void sendReadMarks();
    void receivedReadMarks(_xmpp_stanza_t *first, const QString &sender);

    // The server's archives (XmppImClientArchive.cpp). The catch-up after a sign-in reads the account's
    // archive from the newest page back, then each group room's, and stops at the position read
    // before; a store that has none takes the newest page of messages only. A read that stops at its
    // bound first leaves a gap, which later reads close one step at a time once the sign-in's catch-up
    // is over. Older history of a conversation is asked for when its store has no older messages. One
    // query runs at a time, and one read takes at most kMaxArchivePagesPerRead pages.
    struct ArchiveQuery
    {
        QString id;   // what its results carry
        QString room; // the group whose room archive is read; empty for the account's own
        bool history = false;
        QString chatter; // history: the conversation
        int type = 0;
        QString before; // the page ends before this entry; empty for the newest page
        // Catch-up: whether it reads the gap below the newest span read before (in the background)
        // rather than from the archive's newest entry.
        bool closesGap = false;
        QString known;  // catch-up: the entry read before, where it stops
        QString newest; // catch-up: the archive's newest entry, the position once it is over
        // Catch-up: the store has read nothing of this archive up to its start, and the messages the
        // spans read before brought: such a store wants the newest page of messages only.
        bool neverRead = false;
        int foundBefore = 0;
        bool reachedKnown = false;
        QString resultId; // the archive's id of the result being read
        int pages = 0;    // pages this read has asked for
        int found = 0;    // messages its pages brought (one repeated under the same id counts once)
        // What its pages added that is to be reported once it is over, oldest first: the catch-up's
        // messages from others, or the history's every message.
        QList<ImMessage> added;
        QList<ImStore::ArchivedMessage> page;
        QSet<ImMessageKey> fromOthers; // the page's messages that others sent
        QList<QPair<QString, QVariantMap>>
            pushes; // the page's pushes (id, payload), handed over once it is kept
        QList<QPair<QString, QString>> receipts; // (peer, message id) of the page, sent once it is kept
    };
    struct WantedHistory
    {
        QString chatter;
        int type = 0;
    };
    void startCatchUp();
    void catchUpNextRoom();
    void startArchiveQuery(ArchiveQuery query);
    void sendArchiveQuery();
    void receivedArchiveResult(_xmpp_stanza_t *stanza, _xmpp_stanza_t *result);
    void receivedArchivePage(_xmpp_stanza_t *result);
    // Whether `stanza` comes from the archive the query under way asked: anyone can write a stanza with
    // the query's ids to this device.
    bool isFromArchiveAsked(_xmpp_stanza_t *stanza) const;
    void finishHistoryPage(ArchiveQuery query, bool answered, const QString &first, bool complete);
    // One step of the gaps' reads, for the first archive that still has one, once nothing else waits.
    void closeNextGap();
    // Reports what a step of a gap brought, and whether its archive has a gap still to read.
    void finishGapRead(const ArchiveQuery &query, bool read, bool gapLeft);
    // Keeps a message of the archive being read with the page it came in.
    void keepArchived(const ImMessage &message, bool fromOthers);
    void wantOlderHistory(const QString &chatter, int type);
    void forgetArchiveQueries();
    QString archiveStateFilePath() const;
    // Notes the last archive entry seen live, of the account's own archive or of a group's room; it is
    // kept with what arrived in the same pass, never past a message the store could not keep.
    void rememberArchiveId(const QString &id, const QString &roomId = {});
    // The same for a message that came live: the id its archive (the account's own, or the room's)
    // added to it, never one its sender wrote.
    void rememberServerArchiveId(_xmpp_stanza_t *message, const QString &roomId = {});
    // Sends the receipts a page of the archive asked for, once the page is kept.
    void sendPageReceipts(const ArchiveQuery &query);
    // Pushes (XmppImClientPush.cpp): true when the message came from the push service, whatever it held.
    bool receivedPush(_xmpp_stanza_t *stanza, bool fromArchive);
    // Hands a push to the push service, once per id in this process.
    void handOverPush(const QString &id, const QVariantMap &payload);

    // Files (XmppImClientFiles.cpp).
    static bool needsUpload(const ImMessage &message);
    void startUpload(const ImMessageKey &key);
    void receivedUploadSlot(_xmpp_stanza_t *result);
    void putFile(const ImMessageKey &key, bool thumbnail, const QUrl &put, const QUrl &get,
                 const QList<QPair<QByteArray, QByteArray>> &headers);
    bool isServedFile(const QUrl &url) const;
    QString attachmentFolder() const;
    void fetch(const ImMessage &message, bool thumbnail, Progress progress, MessageCompletion completion);

    // Calls (XmppImClientCalls.cpp): signalling only, one call at a time.
    struct Call
    {
        QString sessionId;
        QString peer;
        int type = 0;
        bool incoming = false;
        int status = 0; // ImCallSession::Status as this side sees it
        bool silent = false;
        Scheduler::TaskId timeout = 0;
    };
    ImClient::CallStart makeCall(const QString &chatter, int type, int timeout);
    void receivedCallSignal(_xmpp_stanza_t *signal, const QString &sender);
    void sendCallSignal(const QString &peer, const QString &element, const QString &sessionId,
                        const QString &reason);
    void reportCall(int reason);
    void endCallLocally(int reason);

    // Rooms (XmppImClientRooms.cpp).
    void joinRoom(const QString &roomId);
    void receivedPresence(_xmpp_stanza_t *stanza);
    void receivedRoomMessage(_xmpp_stanza_t *stanza);
    void refusedPrivateRoomMessage(_xmpp_stanza_t *stanza, const QString &roomId);
    void refusedGroupJoin(_xmpp_stanza_t *stanza, const QString &roomId);
    void receivedChatroomSubject(const QString &roomId, const QString &subject);
    void receivedGroupSubject(const QString &roomId, const QString &subject);
    void receivedRoomArchiveMessage(_xmpp_stanza_t *stanza, const QString &roomId, qint64 archivedAt);
    // The message an occupant said in a room, from its stanza; none when it carries nothing usable.
    std::optional<ImMessage> roomMessage(_xmpp_stanza_t *stanza, const QString &roomId, int type,
                                         const QString &sender) const;
    QString roomIdOf(const QString &bareJid) const;
    bool isGroup(const QString &roomId) const;
    void rejoinChatrooms();

    Settings m_settings;
    std::unique_ptr<QObject> m_context; // owns the notifiers and timer; receiver of queued calls
    _xmpp_ctx_t *m_ctx = nullptr;
    _xmpp_conn_t *m_conn = nullptr;
    QSocketNotifier *m_readNotifier = nullptr;
    QSocketNotifier *m_writeNotifier = nullptr;
    QTimer *m_stepTimer = nullptr;
    bool m_pumping = false;
    quint64 m_handledStanzas = 0; // stanzas libstrophe handed us, to tell a busy step from an idle one
    bool m_destroying = false;
    bool m_certificateRefused = false;
    bool m_timedOut = false;
    // The socket libstrophe connects on, and whether its connection to the server was ever made: a
    // sign-in that never got that far found the server unreachable, whatever libstrophe reports.
    int m_socket = -1;
    bool m_reachedServer = false;
    Scheduler::TaskId m_loginDeadline = 0;

    QString m_appKey;
    QString m_apnsCertName;
    Options m_options;

    Phase m_phase = Phase::Idle;
    bool m_isAutoLogin = false;
    QString m_pendingUser;
    QString m_currentUser;
    QString m_password;
    QString m_triedPassword; // the one the sign-in under way sent
    LoginCompletion m_loginCompletion;
    QList<LogoffCompletion> m_logoffCompletions;
    bool m_autoLogin = false;
    int m_reconnectAttempt = 0;
    Scheduler::TaskId m_reconnectTask = 0;
    ImConnectionState m_connectionState = ImConnectionState::Disconnected;

    QList<ImGroup> m_groups;
    QList<GroupListCompletion> m_groupCompletions;
    int m_nextId = 1;

    QString m_storeUser;
    QList<PendingSend> m_pendingSends;
    QHash<QString, QStringList> m_receiptsDue; // peer -> ids of its messages whose receipt waits
    Scheduler::TaskId m_receiptsTask = 0;
    QHash<QString, QStringList> m_readMarksDue; // peer -> ids of its messages read, whose mark waits
    Scheduler::TaskId m_readMarksTask = 0;
    // Stream management: our stanzas counted on the current stream, the server's counted once it has
    // enabled it, and whether a request for its acknowledgement is due in this pass or unanswered.
    quint32 m_sentStanzas = 0;
    quint32 m_receivedStanzas = 0;
    bool m_streamManaged = false;
    bool m_ackRequestDue = false;
    bool m_ackAwaited = false;
    // The server's stanzas our answers count: all of them handled, up to a message the store could not
    // keep (the count then stays where it was for the rest of the stream); and whether the server's
    // request waits for what arrived to be kept.
    quint32 m_keptStanzas = 0;
    bool m_ackHeld = false;
    bool m_ackAnswerDue = false;

    // What arrived in this pass over the connection, and the archive positions seen with it.
    struct Arrival
    {
        ImMessage message;
        QString receiptTo;
    };
    QList<Arrival> m_arrivals;
    QHash<QString, QString> m_arrivedPositions; // archive ("" for the account's own, else a room) -> entry
    // A message that came live could not be kept: the archive positions stay before it until the next
    // catch-up has read past it.
    bool m_archiveGap = false;
    bool m_toldCouldNotKeep = false;
    Scheduler::TaskId m_storeRetry = 0;
    int m_storeRetryMSecs = kFirstStoreRetryMSecs;
    // The catch-up after a sign-in reads the account's archive, then each group room's; the offline
    // report goes out when all are read.
    bool m_catchingUp = false; // the account's own archive is being read
    std::optional<ArchiveQuery> m_archiveQuery;
    QList<WantedHistory> m_historyWanted;
    QSet<QString> m_historyComplete;         // conversations whose archive has nothing older
    QHash<QString, QString> m_historyBefore; // conversation -> the oldest entry its history reached
    // Archives ("" for the account's own, else a room) with a gap still to read in this session, in
    // the order they are read; one whose read fails is left until the next sign-in.
    QStringList m_archivesBehind;
    QStringList m_roomsToCatchUp;
    QSet<QString> m_roomsCaughtUp;
    bool m_groupsKnown = false;
    bool m_catchUpReportDue = false;
    QList<ImMessage> m_caughtUp;

    // Room -> occupant nickname -> the occupant's account, as the room's presences tell.
    QHash<QString, QHash<QString, QString>> m_occupants;
    QSet<QString> m_chatrooms;            // chat rooms this user is in
    QSet<QString> m_roomsAwaitingSubject; // rooms joined whose first subject (the join's) has not come
    // Group rooms that refused this stream's join: the join tried again, and the refusals in a row.
    QHash<QString, Scheduler::TaskId> m_groupRejoins;
    QHash<QString, int> m_groupJoinRefusals;
    QHash<QString, QPair<ImMessageKey, bool>> m_slotRequests; // iq id -> message, whether the thumbnail
    QHash<QString, std::shared_ptr<HttpRequest>> m_downloads;
    QHash<QString, std::function<void(bool)>> m_pings;
    std::optional<Call> m_call;
    QHash<QString, ChatroomCompletion> m_chatroomJoins;

    QSet<QString> m_pushIds; // pushes handed over, so one that comes live and from the archive counts once
    // The store was made by this sign-in and has not caught up yet: the pushes its catch-up reads came
    // before this device kept the account, and were announced when they came.
    bool m_storeIsNew = false;
    ImPushOptions m_pushOptions;
    QByteArray m_deviceToken;
};

} // namespace platform
