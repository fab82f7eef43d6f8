// im-provision: creates the accounts, class rooms and bookmarks of a seed on a Prosody started by
// scripts/im-server. On a server whose accounts sign in with the bureau server's credentials (the
// default) the accounts get no password at all. On one started with a shared password, every account
// gets it: the app's configured one (of the app home given with --home), or one from a file or
// standard input; never from the command line; and the provisioning account, owner of the rooms, a
// random password of its own that is never shown. Passwords reach Prosody through its administration
// console's standard input.

#include <cstdio>

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QTextStream>

#include "ImConsoleTranscript.h"
#include "ImProvisioningPlan.h"
#include "core/QVConfigrationTool.h"
#include "platform/foundation/AppHome.h"

namespace {
int failWith(const QString &text)
{
    QTextStream(stderr) << "im-provision: " << text << Qt::endl;
    return 1;
}

QString randomPassword()
{
    QByteArray bytes(24, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
    return QString::fromLatin1(bytes.toHex());
}
} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Provisions a Prosody started by scripts/im-server from a "
                       "seed of the simulated bureau server."));
    parser.addHelpOption();
    const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("The seed file."),
                                        QStringLiteral("file"), QStringLiteral("sim/seed/demo.json"));
    const QCommandLineOption serverOption(QStringLiteral("server-dir"),
                                          QStringLiteral("The folder given to scripts/im-server start."),
                                          QStringLiteral("dir"));
    const QCommandLineOption passwordFileOption(
        QStringLiteral("password-file"),
        QStringLiteral("For a server started with a shared password: the file holding it (first line); "
                       "without it or --home the password is the first line of standard input."),
        QStringLiteral("file"));
    const QCommandLineOption homeOption(
        QStringLiteral("home"),
        QStringLiteral("For a server started with a shared password: use the one configured for the app "
                       "in this app home."),
        QStringLiteral("dir"));
    const QCommandLineOption checkOption(QStringLiteral("check"),
                                         QStringLiteral("Only check the seed; provision nothing."));
    parser.addOptions({seedOption, serverOption, passwordFileOption, homeOption, checkOption});
    parser.process(app);

    QFile seedFile(parser.value(seedOption));
    if (!seedFile.open(QIODevice::ReadOnly) || seedFile.size() > 16 * 1024 * 1024)
        return failWith(QStringLiteral("cannot read the seed %1").arg(seedFile.fileName()));
    QString error;
    const auto plan = ImProvisioningPlan::fromSeed(seedFile.readAll(), &error);
    if (!plan)
        return failWith(error);
    if (parser.isSet(checkOption)) {
        QTextStream(stdout) << plan->accounts().size() << " accounts, " << plan->rooms().size() << " rooms"
                            << Qt::endl;
        return 0;
    }
    if (!parser.isSet(serverOption))
        return failWith(QStringLiteral("--server-dir is missing"));

    // Run as root, prosodyctl reads the configuration as the user "prosody" from another folder: a
    // relative path would not find it.
    const QString dir = QFileInfo(parser.value(serverOption)).absoluteFilePath();
    QSettings env(dir + QStringLiteral("/im-server.env"), QSettings::IniFormat);
    ImProvisioningPlan::Domains domains;
    domains.users = env.value(QStringLiteral("im_domain")).toString();
    domains.rooms = env.value(QStringLiteral("im_rooms_domain")).toString();
    domains.admin = env.value(QStringLiteral("im_admin")).toString();
    if (domains.users.isEmpty() || domains.rooms.isEmpty() || domains.admin.isEmpty())
        return failWith(QStringLiteral("%1 holds no server started by scripts/im-server").arg(dir));
    // A folder from before the bureau's credentials names no way of signing in: it has passwords.
    const bool sharedPassword = env.value(QStringLiteral("im_auth")).toString() != QLatin1String("bureau");

    ImProvisioningPlan::Passwords passwords;
    if (!sharedPassword) {
        if (parser.isSet(homeOption) || parser.isSet(passwordFileOption))
            return failWith(QStringLiteral("the accounts of %1 sign in with the bureau server's credentials "
                                           "and get no password: leave out --home and --password-file")
                                .arg(dir));
    } else {
        QString password;
        if (parser.isSet(homeOption)) {
            platform::AppHome::setRoot(parser.value(homeOption));
            password = QVConfigrationTool::value(QVConfigrationTool::kImPassword);
        } else if (parser.isSet(passwordFileOption)) {
            QFile file(parser.value(passwordFileOption));
            if (!file.open(QIODevice::ReadOnly))
                return failWith(QStringLiteral("cannot read the password file"));
            password = QString::fromUtf8(file.readLine(4096)).trimmed();
        } else {
            password = QTextStream(stdin).readLine(4096).trimmed();
        }
        if (password.isEmpty())
            return failWith(QStringLiteral("the password is empty"));
        passwords.accounts = password;
        passwords.admin = randomPassword();
    }

    QProcess console;
    console.start(
        QStringLiteral("prosodyctl"),
        {QStringLiteral("--config"), dir + QStringLiteral("/prosody.cfg.lua"), QStringLiteral("shell")});
    if (!console.waitForStarted(10000))
        return failWith(QStringLiteral("prosodyctl did not start"));
    const QList<ImProvisioningPlan::Step> steps = plan->consoleSteps(domains, passwords);
    QStringList lines;
    for (const ImProvisioningPlan::Step &step : steps)
        lines << step.command;
    console.write(lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    console.closeWriteChannel();
    if (!console.waitForFinished(60000))
        return failWith(QStringLiteral("the administration console did not finish"));
    const ImConsoleTranscript::Outcome outcome = ImConsoleTranscript::read(
        steps, QString::fromUtf8(console.readAllStandardOutput()),
        QString::fromUtf8(console.readAllStandardError()),
        console.exitStatus() == QProcess::NormalExit ? console.exitCode() : -1,
        {passwords.accounts.value_or(QString()), passwords.admin.value_or(QString())});
    if (!outcome.report.isEmpty()) {
        for (const QString &line : outcome.report)
            QTextStream(stderr) << "im-provision: " << line << Qt::endl;
        return failWith(QStringLiteral("%1 of %2 steps failed").arg(outcome.failedSteps).arg(steps.size()));
    }
    QTextStream(stdout) << "im-provision: " << plan->accounts().size() << " accounts and "
                        << plan->rooms().size() << " rooms" << Qt::endl;
    return 0;
}
