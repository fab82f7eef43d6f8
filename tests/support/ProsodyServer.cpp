#include "support/ProsodyServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSettings>

#include <gtest/gtest.h>

#include "ImProvisioningPlan.h"
#include "support/TestHttpServer.h"

namespace support {

namespace {
QString scriptPath()
{
    return QStringLiteral(QINDRA_SOURCE_DIR "/scripts/im-server");
}

// The path of the bureau server's check, which the stand-in serves.
const QString kCheckPath = QStringLiteral("/brell_spring/rest/im/check");
// The one password of the shared mode: provision() hands it to the provisioning tool,
// createAccount() sets it on new accounts, and credential() returns it whatever the account.
const QString kSharedPassword = QStringLiteral("test-im-secret");

// Console lines quote their texts as the provisioning does.
// The event of a query of a room's archive, on the rooms' component.
const QString kArchiveQueryEvent = QStringLiteral("iq-set/bare/urn:xmpp:mam:2:query");

// Turns a text into a Lua string literal, quotes included, so the scripts below write %1 without
// quotes around it.
QString luaString(const QString &text)
{
    return ImProvisioningPlan::luaString(text);
}
} // namespace

// Ends the servers when the test program's tests have run, while Qt is still there for the stand-in.
class ProsodyServer::StopAtEnd : public ::testing::Environment
{
public:
    // googletest takes ownership of this object and deletes it; the server is a static and is only
    // pointed to. No SetUp is needed, because the server's constructor has already done the
    // starting.
    explicit StopAtEnd(ProsodyServer *server) : m_server(server) {}
    void TearDown() override { m_server->finish(); }

private:
    ProsodyServer *m_server;
};

// Each of the three accessors holds its own static server, started on the first call, so a test
// program pays only for the kinds it uses. A start that failed is not tried again: later calls
// return the same object with its error.
ProsodyServer &ProsodyServer::shared()
{
    static ProsodyServer server(Accounts::BureauCredentials);
    return server;
}

ProsodyServer &ProsodyServer::withSharedPassword()
{
    static ProsodyServer server(Accounts::SharedPassword);
    return server;
}

// A bureau server whose recheck interval is passed to the script. The other two leave the interval
// unset.
ProsodyServer &ProsodyServer::rechecking()
{
    static ProsodyServer server(Accounts::BureauCredentials, kQuickRecheckSeconds);
    return server;
}

ProsodyServer::ProsodyServer(Accounts accounts, int recheckSeconds)
    : m_accounts(accounts), m_recheckSeconds(recheckSeconds)
{
    ::testing::AddGlobalTestEnvironment(new StopAtEnd(this));
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return;
    }
    if (m_accounts == Accounts::BureauCredentials)
        startStandIn();
    if (!run({QStringLiteral("start")}) || !provision()) {
        stop();
        return;
    }
    if (m_accounts == Accounts::BureauCredentials && !checkCredentialsWith({})) {
        stop();
        return;
    }
    m_running = true;
}

ProsodyServer::~ProsodyServer()
{
    stop();
}

void ProsodyServer::finish()
{
    stop();
    m_standIn.reset();
}

// The handler captures `this` and looks at the secret and the credentials when a request comes,
// not when it is installed. So it can be set up before the script has made the secret, and later
// issues and revocations count at once.
void ProsodyServer::startStandIn()
{
    m_standIn = std::make_unique<TestHttpServer>();
    // The bureau server's answer: valid only for the credential issued to the account named, asked
    // with the shared secret (read once the server has made it).
    m_standIn->setHandler(kCheckPath, [this](const RecordedRequest &request) {
        // An empty secret is refused outright; otherwise a bare "Bearer " header would match
        // before the secret was read.
        if (m_authSecret.isEmpty() || request.header("Authorization") != "Bearer " + m_authSecret)
            return TestResponse::text("forbidden", 403);
        // Counts the checks that came with the right secret, also those then answered with
        // valid=false; a 403 is not counted.
        ++m_standInChecks;
        const QStringList accounts = request.formValues(QStringLiteral("account"));
        const QStringList tokens = request.formValues(QStringLiteral("imToken"));
        // Exactly one account and one token must be sent. The contains() test matters for an
        // unknown account: value() would give an empty string for it, which an empty token would
        // equal.
        const bool valid = accounts.size() == 1 && tokens.size() == 1 &&
                           m_credentials.contains(accounts.first()) &&
                           m_credentials.value(accounts.first()) == tokens.first();
        return TestResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("valid"), valid}}).toJson());
    });
}

// Calls the script as command, folder, then the remaining arguments: {"bureau", url} becomes
// `im-server bureau <folder> <url>`. The list must not be empty. It blocks for up to 15 seconds,
// and a timeout, a crash and a nonzero exit code all count as failure, with the script's output
// kept in m_error.
bool ProsodyServer::run(const QStringList &arguments)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QINDRA_IM_AUTH"), m_accounts == Accounts::BureauCredentials
                                                             ? QStringLiteral("bureau")
                                                             : QStringLiteral("shared"));
    // With 0 the variable is not set here, so the script sees whatever the surrounding environment
    // holds.
    if (m_recheckSeconds > 0)
        environment.insert(QStringLiteral("QINDRA_IM_RECHECK_SECONDS"), QString::number(m_recheckSeconds));
    script.setProcessEnvironment(environment);
    QStringList all{scriptPath(), arguments.first(), m_dir.path()};
    all << arguments.mid(1);
    script.start(QStringLiteral("bash"), all);
    if (!script.waitForFinished(15000) || script.exitStatus() != QProcess::NormalExit ||
        script.exitCode() != 0) {
        m_error = QStringLiteral("im-server %1 failed: %2")
                      .arg(arguments.first(), QString::fromUtf8(script.readAll()));
        return false;
    }
    // Read after every successful start, so a restart also picks up the ports and names the script
    // wrote this time.
    if (arguments.first() == QLatin1String("start"))
        readEnvironment();
    return true;
}

// Takes the script's key=value file as an INI file without sections. A missing key gives port 0 or
// an empty name rather than an error.
void ProsodyServer::readEnvironment()
{
    QSettings env(m_dir.filePath(QStringLiteral("im-server.env")), QSettings::IniFormat);
    m_port = quint16(env.value(QStringLiteral("im_port")).toUInt());
    m_httpPort = quint16(env.value(QStringLiteral("im_http_port")).toUInt());
    m_domain = env.value(QStringLiteral("im_domain")).toString();
    m_roomsDomain = env.value(QStringLiteral("im_rooms_domain")).toString();
    m_uploadDomain = env.value(QStringLiteral("im_upload_domain")).toString();
    m_certificatePath = env.value(QStringLiteral("im_certificate")).toString();
    m_admin = env.value(QStringLiteral("im_admin")).toString();
    m_componentPort = quint16(env.value(QStringLiteral("im_component_port")).toUInt());
    m_pushDomain = env.value(QStringLiteral("im_push_domain")).toString();
    m_pushSecretFile = env.value(QStringLiteral("im_push_secret_file")).toString();
    const QString secretFile = env.value(QStringLiteral("im_auth_secret_file")).toString();
    QFile secret(secretFile);
    if (!secretFile.isEmpty() && secret.open(QIODevice::ReadOnly))
        m_authSecret = secret.readLine().trimmed();
}

// Runs the provisioning tool against the started server's folder, for up to 30 seconds.
bool ProsodyServer::provision()
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(QINDRA_IM_PROVISION),
               {QStringLiteral("--seed"), QStringLiteral(QINDRA_SOURCE_DIR "/sim/seed/demo.json"),
                QStringLiteral("--server-dir"), m_dir.path()});
    // The password goes through standard input, so it does not show among the process's arguments.
    // In bureau mode nothing is written and the tool meets the end of its input at once.
    if (m_accounts == Accounts::SharedPassword)
        tool.write(kSharedPassword.toUtf8() + '\n');
    tool.closeWriteChannel();
    if (!tool.waitForFinished(30000) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        m_error = QStringLiteral("im-provision failed: %1").arg(QString::fromUtf8(tool.readAll()));
        return false;
    }
    return true;
}

QString ProsodyServer::credential(const QString &account)
{
    if (m_accounts == Accounts::SharedPassword)
        return kSharedPassword;
    // A reference into the map: filling it below stores the new credential as well.
    QString &credential = m_credentials[account];
    if (credential.isEmpty()) {
        QByteArray bytes(24, Qt::Uninitialized);
        // 24 bytes are 6 values of 32 bits, hence the division by 4; written as hex they make 48
        // characters.
        QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        credential = QString::fromLatin1(bytes.toHex());
    }
    return credential;
}

void ProsodyServer::revokeCredential(const QString &account)
{
    m_credentials.remove(account);
}

QString ProsodyServer::sharedPassword() const
{
    return m_accounts == Accounts::SharedPassword ? kSharedPassword : QString();
}

bool ProsodyServer::checkCredentialsWith(const QString &baseUrl)
{
    if (m_accounts != Accounts::BureauCredentials)
        return false;
    return run({QStringLiteral("bureau"), baseUrl.isEmpty() ? m_standIn->address() : baseUrl});
}

// Finds the descriptor of a connection from this process to the server by asking each of the first
// 1024 for its peer. Files, closed numbers and unconnected sockets make getpeername() fail and are
// passed over. With several clients connected the lowest descriptor wins; -1 means there is none.
// The descriptor still belongs to its client.
int ProsodyServer::clientSocket() const
{
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        // The port is stored in network byte order: on a little-endian machine 5222 (0x1466) would
        // read as 26132 (0x6614) without ntohs().
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) == 0 &&
            peer.sin_family == AF_INET && ntohs(peer.sin_port) == m_port)
            return fd;
    }
    return -1;
}

// Feeds the lines to one shell session and returns all it printed. The lines are sent before an
// answer is read, and nothing is rolled back, so after a failure some of them may have taken
// effect.
std::optional<QString> ProsodyServer::console(const QStringList &lines, const QString &what)
{
    QProcess console;
    console.setProcessChannelMode(QProcess::MergedChannels);
    console.start(QStringLiteral("prosodyctl"),
                  {QStringLiteral("--config"), m_dir.filePath(QStringLiteral("prosody.cfg.lua")),
                   QStringLiteral("shell")});
    for (const QString &line : lines)
        console.write(line.toUtf8() + '\n');
    // The end of input is what lets the shell finish; without it the wait below would run into its
    // 30 seconds.
    console.closeWriteChannel();
    if (!console.waitForFinished(30000) || console.exitCode() != 0) {
        m_error = QStringLiteral("%1: %2").arg(what, QString::fromUtf8(console.readAll()));
        return std::nullopt;
    }
    const QString output = QString::fromUtf8(console.readAll());
    // A failed command is told by the "! " mark in the output, even where the shell itself exits
    // with 0. The mark counts anywhere in the output, so printed texts must not contain it.
    if (output.contains(QLatin1String("! "))) {
        m_error = QStringLiteral("%1: %2").arg(what, output);
        return std::nullopt;
    }
    return output;
}

// The names are set between the quotes as they are, so they must be plain, without quotes or
// backslashes. The owner is given its affiliation by a second line, after the room exists; an
// empty owner leaves that line out.
bool ProsodyServer::createOpenRoom(const QString &name, const QString &owner)
{
    QStringList lines{QStringLiteral("muc:create(\"%1@%2\", {persistent=true; members_only=false; "
                                     "whois=\"anyone\"; public=true})")
                          .arg(name, m_roomsDomain)};
    if (!owner.isEmpty())
        lines << QStringLiteral("muc:room(\"%1@%2\"):set_affiliation(true, \"%3@%4\", \"owner\")")
                     .arg(name, m_roomsDomain, owner, m_domain);
    return console(lines, QStringLiteral("the room was not made")).has_value();
}

bool ProsodyServer::deleteAccount(const QString &name)
{
    return console({QStringLiteral("user:delete(\"%1@%2\")").arg(name, m_domain)},
                   QStringLiteral("the account was not deleted"))
        .has_value();
}

// In shared mode the command gets the password as a second argument. In bureau mode %3 becomes
// empty, and a sign-in needs a token from credential() instead.
bool ProsodyServer::createAccount(const QString &name)
{
    const QString password =
        m_accounts == Accounts::SharedPassword ? QStringLiteral(", \"%1\"").arg(kSharedPassword) : QString();
    return console({QStringLiteral("user:create(\"%1@%2\"%3)").arg(name, m_domain, password)},
                   QStringLiteral("the account was not made"))
        .has_value();
}

// Uses the provisioning's own steps, so a room made by a test is set up like the seeded ones. The
// members' bookmarks come last, once the commands for the room have gone in.
bool ProsodyServer::createClassRoom(const QString &name, const QString &subject, const QStringList &members)
{
    const ImProvisioningPlan::Domains domains{m_domain, m_roomsDomain, m_admin};
    const ImProvisioningPlan::Room room{name, subject, members};
    QStringList lines;
    for (const ImProvisioningPlan::Step &step : ImProvisioningPlan::roomSteps(room, domains))
        lines << step.command;
    for (const QString &member : members)
        lines << ImProvisioningPlan::bookmarkStep(room, member, domains).command;
    return console(lines, QStringLiteral("the class room %1 was not made").arg(name)).has_value();
}

// Adding takes the provisioning's step; removing sets the affiliation to "none". The removal
// leaves the member's bookmark in place, which removeBookmark() takes away separately.
bool ProsodyServer::setClassRoomMember(const QString &name, const QString &member, bool isMember)
{
    const ImProvisioningPlan::Domains domains{m_domain, m_roomsDomain, m_admin};
    const QString line = isMember ? ImProvisioningPlan::memberStep(name, member, domains).command
                                  : QStringLiteral("muc:room(%1):set_affiliation(true, %2, \"none\")")
                                        .arg(luaString(name + QLatin1Char('@') + m_roomsDomain),
                                             luaString(member + QLatin1Char('@') + m_domain));
    return console({line}, QStringLiteral("the membership of %1 in %2 was not set").arg(member, name))
        .has_value();
}

// Retracts the item from the member's own bookmark node, where its id is the room's full address.
// The leading ">" makes the shell run the line as Lua instead of as one of its commands, here and
// in the scripts below.
bool ProsodyServer::removeBookmark(const QString &member, const QString &name)
{
    const QString line =
        QStringLiteral(">return prosody.hosts[%1].modules.pep.get_pep_service(%2)"
                       ":retract(\"urn:xmpp:bookmarks:1\", true, %3)")
            .arg(luaString(m_domain), luaString(member), luaString(name + QLatin1Char('@') + m_roomsDomain));
    return console({line}, QStringLiteral("the bookmark of %1 was not removed").arg(name)).has_value();
}

// Alternates two kinds of entries without a text: odd ones are "displayed" markers from the user
// to the peer, even ones receipts from the peer to the user. A count of 3 gives two markers and
// one receipt. Only the user's archive is written, straight into storage, so no client receives
// anything.
bool ProsodyServer::archiveAcknowledgements(const QString &user, const QString &peer, int count)
{
    // The space in `i % 2` must stay: QString::arg() would take `%2` for a placeholder and put the
    // user's name there.
    const QString line =
        QStringLiteral(
            ">local st = require'util.stanza'; local uuid = require'util.uuid'; "
            "local a = require'core.storagemanager'.open(%1, 'archive', 'archive'); "
            "local me, other = %2 .. '@' .. %1, %3 .. '@' .. %1; "
            "for i = 1, %4 do local m; "
            "if i % 2 == 1 then "
            "m = st.message({from = me .. '/qindra', to = other, type = 'chat', id = uuid.generate()})"
            ":tag('displayed', {xmlns = 'urn:xmpp:chat-markers:0', id = uuid.generate()}):up()"
            ":tag('store', {xmlns = 'urn:xmpp:hints'}):up(); "
            "else "
            "m = st.message({from = other .. '/qindra', to = me, type = 'chat', id = uuid.generate()})"
            ":tag('received', {xmlns = 'urn:xmpp:receipts', id = uuid.generate()}):up(); "
            "end; assert(a:append(%2, nil, m, os.time(), other)) end; return 'archived'")
            .arg(luaString(m_domain), luaString(user), luaString(peer), QString::number(count));
    const QString what = QStringLiteral("the acknowledgements of %1 were not archived").arg(user);
    const std::optional<QString> output = console({line}, what);
    // Lua returns 'archived' after the last append, so its absence means the loop did not get
    // through. When output is empty, console() has already set m_error.
    if (output && !output->contains(QLatin1String("Result: archived"))) {
        m_error = QStringLiteral("%1: %2").arg(what, *output);
        return false;
    }
    return output.has_value();
}

// Puts messages from the peer into the user's archive, with the ids idPrefix1, idPrefix2 and so on
// and the bodies "text 1", "text 2". The numbering starts again at 1 on each call, so a second
// batch needs another prefix to have distinct ids.
bool ProsodyServer::archiveTexts(const QString &user, const QString &peer, const QString &idPrefix, int count)
{
    const QString line =
        QStringLiteral(
            ">local st = require'util.stanza'; "
            "local a = require'core.storagemanager'.open(%1, 'archive', 'archive'); "
            "local me, other = %2 .. '@' .. %1, %3 .. '@' .. %1; "
            "for i = 1, %5 do "
            "local m = st.message({from = other .. '/qindra', to = me, type = 'chat', id = %4 .. i})"
            ":tag('body'):text('text ' .. i):up(); "
            "assert(a:append(%2, nil, m, os.time(), other)) end; return 'archived'")
            .arg(luaString(m_domain), luaString(user), luaString(peer), luaString(idPrefix),
                 QString::number(count));
    const QString what = QStringLiteral("the texts to %1 were not archived").arg(user);
    const std::optional<QString> output = console({line}, what);
    if (output && !output->contains(QLatin1String("Result: archived"))) {
        m_error = QStringLiteral("%1: %2").arg(what, *output);
        return false;
    }
    return output.has_value();
}

// Writes entries that show a reader nothing, all from the peer: odd ones are "displayed" markers
// without a body, even ones have a body of invisible characters. A count of 4 gives two of each,
// so both the missing and the seemingly empty body are covered.
bool ProsodyServer::archiveJunk(const QString &user, const QString &peer, int count)
{
    // The invisible text: a zero-width space and a word joiner, as their UTF-8 bytes.
    const QString line =
        QStringLiteral(">local st = require'util.stanza'; local uuid = require'util.uuid'; "
                       "local a = require'core.storagemanager'.open(%1, 'archive', 'archive'); "
                       "local me, other = %2 .. '@' .. %1, %3 .. '@' .. %1; "
                       "for i = 1, %4 do "
                       "local m = st.message({from = other .. '/qindra', to = me, type = 'chat', id = "
                       "uuid.generate()}); "
                       "if i % 2 == 1 then "
                       "m:tag('displayed', {xmlns = 'urn:xmpp:chat-markers:0', id = uuid.generate()}):up()"
                       ":tag('store', {xmlns = 'urn:xmpp:hints'}):up(); "
                       "else m:tag('body'):text(string.char(226, 128, 139, 226, 129, 160)):up(); end; "
                       "assert(a:append(%2, nil, m, os.time(), other)) end; return 'archived'")
            .arg(luaString(m_domain), luaString(user), luaString(peer), QString::number(count));
    const QString what = QStringLiteral("the junk for %1 was not archived").arg(user);
    const std::optional<QString> output = console({line}, what);
    if (output && !output->contains(QLatin1String("Result: archived"))) {
        m_error = QStringLiteral("%1: %2").arg(what, *output);
        return false;
    }
    return output.has_value();
}

// Deletes all entries of the user's archive; the peers' copies of the same conversations stay.
bool ProsodyServer::clearArchive(const QString &user)
{
    const QString line =
        QStringLiteral(">return require'core.storagemanager'.open(%1, 'archive', 'archive'):delete(%2)")
            .arg(luaString(m_domain), luaString(user));
    return console({line}, QStringLiteral("the archive of %1 was not cleared").arg(user)).has_value();
}

// Counts the entries with a direct child element of this name and namespace, such as "displayed"
// in "urn:xmpp:chat-markers:0". Zero is a real answer; an empty optional means the count could not
// be read.
std::optional<int> ProsodyServer::archivedWith(const QString &user, const QString &name, const QString &ns)
{
    return archiveCount(
        QStringLiteral(">local a = require'core.storagemanager'.open(%1, 'archive', 'archive'); "
                       "local n = 0; for _, item in a:find(%2, {}) do "
                       "if item:get_child(%3, %4) then n = n + 1 end end; return 'archived:' .. n")
            .arg(luaString(m_domain), luaString(user), luaString(name), luaString(ns)),
        QStringLiteral("the archive of %1 was not counted").arg(user));
}

// Compares the start of the body literally, not as a Lua pattern. After archiveTexts() with a
// count of 12, the prefix "text 1" finds four: 1, 10, 11 and 12. An empty prefix counts each entry
// that has a body.
std::optional<int> ProsodyServer::archivedTexts(const QString &user, const QString &prefix)
{
    return archiveCount(
        QStringLiteral(">local a = require'core.storagemanager'.open(%1, 'archive', 'archive'); "
                       "local prefix, n = %3, 0; for _, item in a:find(%2, {}) do "
                       "local body = item:get_child_text('body'); "
                       "if body and body:sub(1, #prefix) == prefix then n = n + 1 end end; "
                       "return 'archived:' .. n")
            .arg(luaString(m_domain), luaString(user), luaString(prefix)),
        QStringLiteral("the texts archived for %1 were not counted").arg(user));
}

// Reads the archive backwards and stops after one entry. An empty archive gives "newest::" and so
// an empty string, which is different from the empty optional of a failed read.
std::optional<QString> ProsodyServer::newestArchiveId(const QString &user)
{
    return consoleValue(
        QStringLiteral(">local a = require'core.storagemanager'.open(%1, 'archive', 'archive'); "
                       "local newest = ''; for id in a:find(%2, {reverse = true, limit = 1}) do "
                       "newest = id end; return 'newest:' .. newest .. ':'")
            .arg(luaString(m_domain), luaString(user)),
        QStringLiteral("newest"),
        QStringLiteral("the newest entry of the archive of %1 was not read").arg(user));
}

// Stores a message, given as XML, in the room's log without sending it to the occupants. The log
// is kept under the room's name alone, without its domain. The asserts turn malformed XML or a
// refused append into a console error.
bool ProsodyServer::archiveInRoom(const QString &name, const QString &message)
{
    const QString line =
        QStringLiteral(">local m = assert(require'util.xml'.parse(%3)); "
                       "assert(require'core.storagemanager'.open(%1, 'muc_log', 'archive')"
                       ":append(%2, nil, m, os.time(), 'message<groupchat')); return 'archived'")
            .arg(luaString(m_roomsDomain), luaString(name), luaString(message));
    return consoleReturns(line, QStringLiteral("archived"),
                          QStringLiteral("the message was not archived in the room %1").arg(name));
}

// Intercepts archive queries to one room so that a test can act while they are unanswered. The
// high priority runs the handler before the usual one, and returning true ends the processing;
// queries to other rooms pass through. The state hangs on the global `prosody` table because each
// console call is a session of its own. There is one slot, so release a hold before making the
// next.
bool ProsodyServer::holdRoomArchive(const QString &name)
{
    const QString line =
        QStringLiteral(">local room = %2; local held = {queries = {}}; prosody.qindra_held_archive = held; "
                       "function held.handler(event) if event.stanza.attr.to == room then "
                       "held.queries[#held.queries + 1] = event; return true end end; "
                       "prosody.hosts[%1].events.add_handler(%3, held.handler, 1000); return 'holding'")
            .arg(luaString(m_roomsDomain), luaString(name + QLatin1Char('@') + m_roomsDomain),
                 luaString(kArchiveQueryEvent));
    return consoleReturns(line, QStringLiteral("holding"),
                          QStringLiteral("the archive of the room %1 was not held").arg(name));
}

// Gives the ids of the held queries in order of arrival, and needs a hold in place: without one
// the Lua line fails and the result is an empty optional.
std::optional<QStringList> ProsodyServer::heldRoomArchiveQueries()
{
    const std::optional<QString> ids = consoleValue(
        QStringLiteral(
            ">local ids = {}; for _, event in ipairs(prosody.qindra_held_archive.queries) do "
            "ids[#ids + 1] = event.stanza.attr.id end; return 'held:' .. table.concat(ids, ',') .. ':'"),
        QStringLiteral("held"), QStringLiteral("the queries held were not read"));
    if (!ids)
        return std::nullopt;
    // "held:a1,b2:" gives two ids. With nothing held the value is empty, and SkipEmptyParts makes
    // that an empty list instead of a list with one empty id.
    return ids->split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Ends the hold and lets the kept queries be answered in order of arrival. The handler has to be
// removed before the events are fired again: it would otherwise catch each one anew and append it
// to the very list being walked, which would then never end.
bool ProsodyServer::releaseRoomArchive()
{
    const QString line =
        QStringLiteral(">local held, events = prosody.qindra_held_archive, prosody.hosts[%1].events; "
                       "prosody.qindra_held_archive = nil; events.remove_handler(%2, held.handler); "
                       "for _, event in ipairs(held.queries) do events.fire_event(%2, event) end; "
                       "return 'released'")
            .arg(luaString(m_roomsDomain), luaString(kArchiveQueryEvent));
    return consoleReturns(line, QStringLiteral("released"),
                          QStringLiteral("the room's archive was not released"));
}

// Brings a module to the wanted state on the main and the rooms' host. A host already in that
// state is left alone, so repeated calls do no harm. It stops at the first failure, when the first
// host may already have changed.
bool ProsodyServer::setModuleLoaded(const QString &name, bool loaded)
{
    const QString what = QStringLiteral("the module %1 was not %2").arg(name, loaded ? "loaded" : "unloaded");
    for (const QString &host : {m_domain, m_roomsDomain}) {
        const QString line =
            QStringLiteral(">local mm = require'core.modulemanager'; local host, name = %1, %2; "
                           "local loaded = mm.is_loaded(host, name) and true or false; "
                           "if %3 and not loaded then assert(mm.load(host, name)) "
                           "elseif loaded and not %3 then assert(mm.unload(host, name)) end; "
                           "return 'changed'")
                .arg(luaString(host), luaString(name),
                     loaded ? QStringLiteral("true") : QStringLiteral("false"));
        if (!consoleReturns(line, QStringLiteral("changed"), what))
            return false;
    }
    return true;
}

// Runs Lua that returns `key:value:` and gives the value. The closing colon lets an empty value be
// told from missing output, and it means a value may hold neither colons nor white space. The key
// goes into the expression as it is, so it must be plain letters.
std::optional<QString> ProsodyServer::consoleValue(const QString &lua, const QString &key,
                                                   const QString &what)
{
    const std::optional<QString> output = console({lua}, what);
    const QRegularExpressionMatch value =
        QRegularExpression(QStringLiteral("Result: %1:([^:\\s]*):").arg(key))
            .match(output.value_or(QString()));
    if (!value.hasMatch()) {
        // Without output console() has already stored the more exact reason, which must not be
        // overwritten.
        if (output)
            m_error = QStringLiteral("%1: %2").arg(what, *output);
        return std::nullopt;
    }
    return value.captured(1);
}

// For Lua that reports success by a fixed word. The comparison is by containment: "archived" is
// also satisfied by a longer result that begins with it.
bool ProsodyServer::consoleReturns(const QString &lua, const QString &result, const QString &what)
{
    const std::optional<QString> output = console({lua}, what);
    if (output && !output->contains(QStringLiteral("Result: ") + result)) {
        m_error = QStringLiteral("%1: %2").arg(what, *output);
        return false;
    }
    return output.has_value();
}

std::optional<QString> ProsodyServer::storageSetting(const QString &name)
{
    const QString what = QStringLiteral("the storage's setting %1 was not read").arg(name);
    if (!QRegularExpression(QStringLiteral("^[a-z_]+$")).match(name).hasMatch()) {
        m_error = QStringLiteral("%1: no setting's name").arg(what);
        return std::nullopt;
    }
    // The connection is the one the storage module shares between hosts; the statement is closed
    // before the line returns, so that it holds nothing of the database open.
    const QString line =
        QStringLiteral(">local m = require'core.modulemanager'.get_module(%1, 'qindra_sqlite'); "
                       "local values = {}; "
                       "for _, engine in pairs(m.module:shared('/*/sql/connections')) do "
                       "local s = assert(engine.conn:prepare('PRAGMA %2;')); assert(s:execute()); "
                       "for row in s:rows() do values[#values + 1] = tostring(row[1]) end; s:close() end; "
                       "return 'setting:' .. table.concat(values, ',') .. ':'")
            .arg(luaString(m_domain), name);
    // Values of several connections or rows are joined by commas: one connection answering "wal"
    // gives "setting:wal:" and so "wal", two give "wal,wal".
    const std::optional<QString> output = console({line}, what);
    const QRegularExpressionMatch value =
        QRegularExpression(QStringLiteral("setting:([^:\\s]*):")).match(output.value_or(QString()));
    if (!value.hasMatch()) {
        if (output)
            m_error = QStringLiteral("%1: %2").arg(what, *output);
        return std::nullopt;
    }
    return value.captured(1);
}

// Looks at the write-ahead log SQLite keeps beside the database, directly on disk and without the
// console. No file gives an empty optional, while an existing but empty log gives 0.
std::optional<qint64> ProsodyServer::databaseLogSize() const
{
    const QFileInfo log(m_dir.filePath(QStringLiteral("data/prosody.sqlite-wal")));
    if (!log.exists())
        return std::nullopt;
    return log.size();
}

std::optional<int> ProsodyServer::archiveCount(const QString &lua, const QString &what)
{
    const std::optional<QString> output = console({lua}, what);
    // Digits must follow the colon directly, so the script's own text `'archived:' .. n`, should
    // it appear in the output, is not taken for a count.
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("archived:(\\d+)")).match(output.value_or(QString()));
    if (!count.hasMatch()) {
        if (output)
            m_error = QStringLiteral("%1: %2").arg(what, *output);
        return std::nullopt;
    }
    return count.captured(1).toInt();
}

// Without a configuration file the script never got far enough to leave a server, so there is
// nothing to stop and that counts as success. This also makes the call fit for the constructor's
// failure paths and the destructor.
bool ProsodyServer::stop()
{
    if (!m_dir.isValid() || !QFile::exists(m_dir.filePath(QStringLiteral("prosody.cfg.lua"))))
        return true;
    // Cleared before the script runs, so the server no longer counts as running even if stopping
    // it fails.
    m_running = false;
    return run({QStringLiteral("stop")});
}

bool ProsodyServer::restart()
{
    m_running = run({QStringLiteral("start")});
    return m_running;
}

} // namespace support
