#include "support/ProsodyServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QSettings>

#include <gtest/gtest.h>

#include "support/TestHttpServer.h"

namespace support {

namespace {
QString scriptPath()
{
    return QStringLiteral(QINDRA_SOURCE_DIR "/scripts/im-server");
}

// The path of the bureau server's check, which the stand-in serves.
const QString kCheckPath = QStringLiteral("/brell_spring/rest/im/check");
const QString kSharedPassword = QStringLiteral("test-im-secret");
} // namespace

// Ends the servers when the test program's tests have run, while Qt is still there for the stand-in.
class ProsodyServer::StopAtEnd : public ::testing::Environment
{
public:
    explicit StopAtEnd(ProsodyServer *server) : m_server(server) {}
    void TearDown() override { m_server->finish(); }

private:
    ProsodyServer *m_server;
};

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

ProsodyServer::ProsodyServer(Accounts accounts) : m_accounts(accounts)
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

void ProsodyServer::startStandIn()
{
    m_standIn = std::make_unique<TestHttpServer>();
    // The bureau server's answer: valid only for the credential issued to the account named, asked
    // with the shared secret (read once the server has made it).
    m_standIn->setHandler(kCheckPath, [this](const RecordedRequest &request) {
        if (m_authSecret.isEmpty() || request.header("Authorization") != "Bearer " + m_authSecret)
            return TestResponse::text("forbidden", 403);
        ++m_standInChecks;
        const QStringList accounts = request.formValues(QStringLiteral("account"));
        const QStringList tokens = request.formValues(QStringLiteral("imToken"));
        const bool valid = accounts.size() == 1 && tokens.size() == 1 &&
                           m_credentials.contains(accounts.first()) &&
                           m_credentials.value(accounts.first()) == tokens.first();
        return TestResponse::json(QJsonDocument(QJsonObject{{QStringLiteral("valid"), valid}}).toJson());
    });
}

bool ProsodyServer::run(const QStringList &arguments)
{
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QINDRA_IM_AUTH"), m_accounts == Accounts::BureauCredentials
                                                             ? QStringLiteral("bureau")
                                                             : QStringLiteral("shared"));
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
    if (arguments.first() == QLatin1String("start"))
        readEnvironment();
    return true;
}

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

bool ProsodyServer::provision()
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(QStringLiteral(QINDRA_IM_PROVISION),
               {QStringLiteral("--seed"), QStringLiteral(QINDRA_SOURCE_DIR "/sim/seed/demo.json"),
                QStringLiteral("--server-dir"), m_dir.path()});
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
    QString &credential = m_credentials[account];
    if (credential.isEmpty()) {
        QByteArray bytes(24, Qt::Uninitialized);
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

int ProsodyServer::clientSocket() const
{
    for (int fd = 0; fd < 1024; ++fd) {
        sockaddr_in peer{};
        socklen_t length = sizeof peer;
        if (::getpeername(fd, reinterpret_cast<sockaddr *>(&peer), &length) == 0 &&
            peer.sin_family == AF_INET && ntohs(peer.sin_port) == m_port)
            return fd;
    }
    return -1;
}

bool ProsodyServer::console(const QStringList &lines, const QString &what)
{
    QProcess console;
    console.setProcessChannelMode(QProcess::MergedChannels);
    console.start(QStringLiteral("prosodyctl"),
                  {QStringLiteral("--config"), m_dir.filePath(QStringLiteral("prosody.cfg.lua")),
                   QStringLiteral("shell")});
    for (const QString &line : lines)
        console.write(line.toUtf8() + '\n');
    console.closeWriteChannel();
    if (!console.waitForFinished(30000) || console.exitCode() != 0) {
        m_error = QStringLiteral("%1: %2").arg(what, QString::fromUtf8(console.readAll()));
        return false;
    }
    const QString output = QString::fromUtf8(console.readAll());
    if (output.contains(QLatin1String("! "))) {
        m_error = QStringLiteral("%1: %2").arg(what, output);
        return false;
    }
    return true;
}

bool ProsodyServer::createOpenRoom(const QString &name, const QString &owner)
{
    QStringList lines{QStringLiteral("muc:create(\"%1@%2\", {persistent=true; members_only=false; "
                                     "whois=\"anyone\"; public=true})")
                          .arg(name, m_roomsDomain)};
    if (!owner.isEmpty())
        lines << QStringLiteral("muc:room(\"%1@%2\"):set_affiliation(true, \"%3@%4\", \"owner\")")
                     .arg(name, m_roomsDomain, owner, m_domain);
    return console(lines, QStringLiteral("the room was not made"));
}

bool ProsodyServer::deleteAccount(const QString &name)
{
    return console({QStringLiteral("user:delete(\"%1@%2\")").arg(name, m_domain)},
                   QStringLiteral("the account was not deleted"));
}

bool ProsodyServer::createAccount(const QString &name)
{
    const QString password =
        m_accounts == Accounts::SharedPassword ? QStringLiteral(", \"%1\"").arg(kSharedPassword) : QString();
    return console({QStringLiteral("user:create(\"%1@%2\"%3)").arg(name, m_domain, password)},
                   QStringLiteral("the account was not made"));
}

bool ProsodyServer::stop()
{
    if (!m_dir.isValid() || !QFile::exists(m_dir.filePath(QStringLiteral("prosody.cfg.lua"))))
        return true;
    m_running = false;
    return run({QStringLiteral("stop")});
}

bool ProsodyServer::restart()
{
    m_running = run({QStringLiteral("start")});
    return m_running;
}

} // namespace support
