#pragma once

#include <optional>

#include <memory>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

namespace support {

class TestHttpServer;

// A Prosody started by scripts/im-server in a temporary folder and provisioned from the demo seed by
// im-provision: an account per teacher and parent record (named by its id) and a room per class. One
// server serves a whole test program: it starts at the first `shared()` and stops when the tests end.
//
// Its accounts sign in as the app's do, with a credential of the bureau server that Prosody checks
// with it. Until a test points it at a simulated server of its own (checkCredentialsWith), a stand-in
// of this process answers those checks: it issues a credential to any account name a test asks for
// (credential()) and takes it back on request. withSharedPassword() is a second server, for the
// bureau servers that issue no credentials: its accounts share one password. rechecking() is a third,
// like the first but asking about a signed-in stream's credential again every kQuickRecheckSeconds
// (the first asks every 30 seconds, longer than its tests run).
class ProsodyServer
{
public:
    static constexpr int kQuickRecheckSeconds = 1;

    static ProsodyServer &shared();
    // Started at its first use.
    static ProsodyServer &withSharedPassword();
    // Started at its first use.
    static ProsodyServer &rechecking();
    ~ProsodyServer();
    ProsodyServer(const ProsodyServer &) = delete;
    ProsodyServer &operator=(const ProsodyServer &) = delete;

    // Empty while the server runs; otherwise what went wrong, with Prosody's log.
    QString error() const { return m_error; }
    bool isRunning() const { return m_running; }

    QString host() const { return QStringLiteral("127.0.0.1"); }
    quint16 port() const { return m_port; }
    quint16 httpPort() const { return m_httpPort; }
    // Where the upload service hands out its files.
    QUrl uploadAddress() const { return QUrl(QStringLiteral("http://%1:%2").arg(host()).arg(m_httpPort)); }
    QString domain() const { return m_domain; }
    QString roomsDomain() const { return m_roomsDomain; }
    QString uploadDomain() const { return m_uploadDomain; }
    QString certificatePath() const { return m_certificatePath; }
    // The account that made the class rooms and owns them.
    QString admin() const { return m_admin; }
    // Where the push component connects, its address, and the file holding its secret.
    quint16 componentPort() const { return m_componentPort; }
    QString pushDomain() const { return m_pushDomain; }
    QString pushSecretFile() const { return m_pushSecretFile; }

    // What `account` signs in with: the credential the stand-in issued it (the same one until it is
    // revoked), or on the shared-password server the password every account has.
    QString credential(const QString &account);
    // The stand-in refuses the account's credential from now on; its next credential() is a new one.
    void revokeCredential(const QString &account);
    // The password of every account of the shared-password server; empty for the other.
    QString sharedPassword() const;
    // The secret Prosody shares with the bureau server that checks its sign-ins.
    QByteArray authSecret() const { return m_authSecret; }
    // Prosody asks the bureau server at `baseUrl` ("http://127.0.0.1:PORT") from the next sign-in on;
    // an empty address goes back to the stand-in.
    bool checkCredentialsWith(const QString &baseUrl);
    // The credential checks the stand-in answered.
    int standInChecks() const { return m_standInChecks; }

    // A socket of this process connected to the server's client port (the lowest descriptor); -1 when
    // there is none. Tests cut a client's connection under it through this.
    int clientSocket() const;

    // Makes an open room `name` on the rooms domain (anyone may join; everyone sees who is who), with
    // the account `owner`, when given, as its owner and so a moderator (who may kick and set the subject).
    bool createOpenRoom(const QString &name, const QString &owner = {});
    // Deletes the account `name`, as an administrator does: the server ends its sessions.
    bool deleteAccount(const QString &name);
    // Makes the account `name` again after deleteAccount, without rooms or bookmarks.
    bool createAccount(const QString &name);

    // Makes a members-only class room `name` as the provisioning makes those of the seed: owned by the
    // administrator, archived, with `members` as its members, each with a bookmark of it (which a
    // member's client reads at its next sign-in).
    bool createClassRoom(const QString &name, const QString &subject, const QStringList &members);
    // Takes the account `member` out of the class room `name` (its bookmark stays), or makes it a member
    // again as the provisioning does.
    bool setClassRoomMember(const QString &name, const QString &member, bool isMember);
    // Takes the bookmark of the room `name` out of the account `member`'s store.
    bool removeBookmark(const QString &member, const QString &name);

    // Writes `count` entries into the archive of the account `user` at once, as if it had exchanged them
    // with `peer`: by turns a read mark of `user` and a receipt of `peer`, one a stanza, for messages
    // that need not exist (quicker than sending them, which has the server write both archives).
    bool archiveAcknowledgements(const QString &user, const QString &peer, int count);
    // Writes `count` texts of `peer` to the account `user` into `user`'s archive at once, oldest first,
    // as if `peer` had sent them: the message ids are `idPrefix` followed by the text's number, from 1.
    bool archiveTexts(const QString &user, const QString &peer, const QString &idPrefix, int count);
    // Writes `count` entries a misbehaving `peer` could have the server keep into the archive of the
    // account `user` at once: by turns a read mark with a hint to keep it, and a text of nothing but
    // invisible characters.
    bool archiveJunk(const QString &user, const QString &peer, int count);
    // Empties the archive of the account `user`.
    bool clearArchive(const QString &user);
    // How many entries of the archive of the account `user` carry an element `name` of the namespace
    // `ns` (read marks, receipts), as the server's console counts them; none when it does not answer.
    std::optional<int> archivedWith(const QString &user, const QString &name, const QString &ns);
    // How many entries of the archive of the account `user` have a body that begins with `prefix`, as
    // the server's storage gives them back; none when the console does not answer.
    std::optional<int> archivedTexts(const QString &user, const QString &prefix);
    // The id of the newest entry of the archive of the account `user` (empty when it holds none); none
    // when the console does not answer.
    std::optional<QString> newestArchiveId(const QString &user);
    // Writes `message` (a <message/> as XML) into the archive of the room `name`, as the room keeps a group
    // message said in it now.
    bool archiveInRoom(const QString &name, const QString &message);
    // Queries of the archive of the room `name` wait unanswered from now on, until releaseRoomArchive()
    // hands them to the room's archive, which answers them then. One room at a time.
    bool holdRoomArchive(const QString &name);
    // The ids of the queries waiting; none when the console does not answer.
    std::optional<QStringList> heldRoomArchiveQueries();
    bool releaseRoomArchive();
    // Takes the module `name` (as "qindra_sqlite") off the accounts' host and the rooms, where the
    // configuration loads it, or puts it back: for tests of a server that runs without it. A test that
    // takes one off puts it back.
    bool setModuleLoaded(const QString &name, bool loaded);
    // The SQLite setting `name` (a bare word, as "journal_mode") as the connection of the server's
    // storage reads it; none when the console does not answer.
    std::optional<QString> storageSetting(const QString &name);
    // The size in bytes of the database's write-ahead log file; none while there is none.
    std::optional<qint64> databaseLogSize() const;

    // Stops Prosody and starts it again on the same ports and data, for tests of a dropped server.
    bool stop();
    bool restart();

private:
    enum class Accounts { BureauCredentials, SharedPassword };

    // `recheckSeconds` 0 leaves scripts/im-server's default.
    explicit ProsodyServer(Accounts accounts, int recheckSeconds = 0);
    bool run(const QStringList &arguments);
    bool provision();
    // Runs console lines (a line that starts with ">" is Lua inside the server); the console's output,
    // or none with m_error set when it failed or refused a line.
    std::optional<QString> console(const QStringList &lines, const QString &what);
    // Runs the console line `lua`, which returns "`key`:VALUE:" (VALUE without colons or spaces); VALUE, or
    // none with m_error set.
    std::optional<QString> consoleValue(const QString &lua, const QString &key, const QString &what);
    // Runs the console line `lua`; false with m_error set unless it returned `result`.
    bool consoleReturns(const QString &lua, const QString &result, const QString &what);
    // Runs `lua` in the console and reads the number it returns after "archived:".
    std::optional<int> archiveCount(const QString &lua, const QString &what);
    void readEnvironment();
    void startStandIn();
    // Ends the server and the stand-in, at the end of the test program.
    void finish();

    Accounts m_accounts;
    int m_recheckSeconds = 0;
    QTemporaryDir m_dir;
    bool m_running = false;
    QString m_error;
    quint16 m_port = 0;
    quint16 m_httpPort = 0;
    QString m_domain;
    QString m_roomsDomain;
    QString m_uploadDomain;
    QString m_certificatePath;
    QString m_admin;
    quint16 m_componentPort = 0;
    QString m_pushDomain;
    QString m_pushSecretFile;
    QByteArray m_authSecret;
    std::unique_ptr<TestHttpServer> m_standIn;
    QHash<QString, QString> m_credentials; // account -> the credential the stand-in issued it
    int m_standInChecks = 0;

    class StopAtEnd;
};

} // namespace support
