#pragma once

#include <optional>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the instant-messaging server must hold for a seed of the simulated bureau server: an account
// per teacher and parent record (named by the record's id in decimal) and a room per class (named by
// its "idDisk"), whose members are the class's teachers and the parents of its pupils. The plan turns
// into the commands of Prosody's administration console that create all of it.
class ImProvisioningPlan
{
public:
    struct Room
    {
        QString name;        // the class's "idDisk"
        QString subject;     // the class's name
        QStringList members; // account names, sorted
    };

    // One console command and what it does in words, for reports ("create account 201"); the name
    // never holds the password.
    struct Step
    {
        QString name;
        QString command;
    };

    struct Domains
    {
        QString users;
        QString rooms;
        QString admin; // the provisioning account's name, owner of every room
    };

    // The plan for a seed file's JSON text, or an error text: a seed that is not an object, a record
    // without an id, or a teacher and a parent with the same id (they would share one account).
    static std::optional<ImProvisioningPlan> fromSeed(const QByteArray &json, QString *error);

    QStringList accounts() const { return m_accounts; }
    QList<Room> rooms() const { return m_rooms; }

    // What the accounts are made with.
    struct Passwords
    {
        // The password every account shares, on a server that keeps passwords; none on one that
        // checks the bureau server's credentials instead, where no password would be kept.
        std::optional<QString> accounts;
        // The provisioning account's own, which nobody needs: it owns the rooms, and never shares
        // the accounts' password.
        std::optional<QString> admin;
    };

    // One console line per step: the provisioning account, the accounts, the rooms with their
    // members, and each member's bookmark of its rooms. Passwords are written into the lines, so
    // they go to the console's standard input only, never onto a command line or into a log.
    // consoleCommands is the lines alone.
    QList<Step> consoleSteps(const Domains &domains, const Passwords &passwords) const;
    QStringList consoleCommands(const Domains &domains, const Passwords &passwords) const;

    // The steps that make `room`: the room, its owner (the provisioning account) and its members.
    static QList<Step> roomSteps(const Room &room, const Domains &domains);
    // The step that makes the account `member` a member of the room `roomName`, and the one that puts a
    // bookmark of `room` into the account's store: both by the rules of the server's module
    // (scripts/prosody/mod_qindra_rooms.lua: its account name kept for it as its nickname in the room,
    // the bookmark published as a client would), which it follows for the bureau server's members too.
    static Step memberStep(const QString &roomName, const QString &member, const Domains &domains);
    static Step bookmarkStep(const Room &room, const QString &member, const Domains &domains);

    // `text` as a Lua string literal.
    static QString luaString(const QString &text);

private:
    QStringList m_accounts;
    QList<Room> m_rooms;
};
