/*
 * Turns a seed's JSON into a plan of accounts and rooms, and that plan into Lua lines for the
 * console. fromSeed joins records by the text of their ids: teachers name their classes directly,
 * parents reach a class through their pupils, and both land in one map from class id to account
 * names, from which the rooms are filled. consoleSteps then puts accounts before rooms and rooms
 * before bookmarks, because later commands refer to what earlier ones create. Seed text, domains
 * and passwords enter a command only through luaString.
 */
#include "ImProvisioningPlan.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>

namespace {
// A record's id as the account name: integral and positive, in decimal.
std::optional<QString> idOf(const QJsonObject &record)
{
    const QJsonValue id = record.value(QStringLiteral("id"));
    if (!id.isDouble())
        return std::nullopt;
    const double value = id.toDouble();
    // The round trip through qint64 exposes fractions: 201.5 comes back as 201 and is refused,
    // while 201.0 passes and is named "201".
    if (value <= 0 || value != double(qint64(value)))
        return std::nullopt;
    return QString::number(qint64(value));
}

// For ids used as lookup keys, where a number and a string must meet: 12 and "12" both give "12".
// A missing or null value gives an empty string.
QString idText(const QJsonValue &value)
{
    return value.isDouble() ? QString::number(qint64(value.toDouble())) : value.toString();
}
} // namespace

std::optional<ImProvisioningPlan> ImProvisioningPlan::fromSeed(const QByteArray &json, QString *error)
{
    const auto fail = [error](const QString &text) {
        if (error)
            *error = text;
        return std::nullopt;
    };
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    // Text that fails to parse leaves a null document, which is not an object either, so one test
    // covers both cases.
    if (!document.isObject())
        return fail(QStringLiteral("the seed is not a JSON object: %1").arg(parseError.errorString()));
    const QJsonObject seed = document.object();

    ImProvisioningPlan plan;
    QSet<QString> teacherIds;
    QMap<QString, QSet<QString>> membersByClass; // class id -> account names
    // A missing "teachers" key reads as an empty array, so it means no teachers and not an error;
    // the other lists behave alike.
    for (const QJsonValue &value : seed.value(QStringLiteral("teachers")).toArray()) {
        const QJsonObject teacher = value.toObject();
        const auto id = idOf(teacher);
        if (!id)
            return fail(QStringLiteral("a teacher record has no valid id"));
        teacherIds.insert(*id);
        plan.m_accounts.append(*id);
        for (const QJsonValue &classId : teacher.value(QStringLiteral("classIds")).toArray())
            membersByClass[idText(classId)].insert(*id);
    }

    // Pupils get no account. This map only leads from a parent's pupil to the class whose room the
    // parent joins.
    QMap<QString, QString> classOfStudent;
    for (const QJsonValue &value : seed.value(QStringLiteral("students")).toArray()) {
        const QJsonObject student = value.toObject();
        classOfStudent.insert(idText(student.value(QStringLiteral("id"))),
                              idText(student.value(QStringLiteral("classesId"))));
    }
    QSet<QString> parentIds;
    for (const QJsonValue &value : seed.value(QStringLiteral("parents")).toArray()) {
        const QJsonObject parent = value.toObject();
        const auto id = idOf(parent);
        if (!id)
            return fail(QStringLiteral("a parent record has no valid id"));
        // All teachers have been read by now, so a clash is found wherever the two records stand
        // in the seed.
        if (teacherIds.contains(*id))
            return fail(
                QStringLiteral("teacher and parent %1 share an id, so they would share one IM account")
                    .arg(*id));
        // The first record of a parent id counts; a repeat is skipped together with its pupil
        // list.
        if (parentIds.contains(*id))
            continue;
        parentIds.insert(*id);
        plan.m_accounts.append(*id);
        for (const QJsonValue &studentId : parent.value(QStringLiteral("studentIds")).toArray()) {
            // An unknown pupil gives an empty class id. The parent keeps the account but joins no
            // room through that pupil.
            const QString classId = classOfStudent.value(idText(studentId));
            if (!classId.isEmpty())
                membersByClass[classId].insert(*id);
        }
    }
    // Parents are already unique and distinct from teachers, so this drops repeated teacher ids,
    // which would otherwise produce a second user:create for one account.
    plan.m_accounts.removeDuplicates();

    for (const QJsonValue &value : seed.value(QStringLiteral("classes")).toArray()) {
        const QJsonObject schoolClass = value.toObject();
        Room room;
        room.name = schoolClass.value(QStringLiteral("idDisk")).toString();
        // A class without "idDisk" has no name to give a room, so it gets none; its teachers and
        // parents keep their accounts.
        if (room.name.isEmpty())
            continue;
        room.subject = schoolClass.value(QStringLiteral("name")).toString();
        const QSet<QString> members = membersByClass.value(idText(schoolClass.value(QStringLiteral("id"))));
        room.members = QStringList(members.begin(), members.end());
        // A QSet has no dependable order, so sorting keeps the commands the same from run to run.
        // The order is that of text: "1000" comes before "201".
        room.members.sort();
        plan.m_rooms.append(room);
    }
    return plan;
}

// Escapes the UTF-8 bytes one by one, so the literal is plain ASCII and a line break in a name
// cannot split a console command in two. Lua reads a backslash and up to three digits as a decimal
// byte, hence the padding to three: a newline followed by "5" becomes \0105, where \105 would be
// the letter i. The letter é, bytes 195 and 169, becomes \195\169.
QString ImProvisioningPlan::luaString(const QString &text)
{
    QString literal = QStringLiteral("\"");
    for (const char byte : text.toUtf8()) {
        const auto code = static_cast<unsigned char>(byte);
        if (code == '"' || code == '\\')
            literal += QStringLiteral("\\") + QLatin1Char(char(code));
        else if (code < 0x20 || code == 0x7f || code >= 0x80)
            literal += QStringLiteral("\\%1").arg(int(code), 3, 10, QLatin1Char('0'));
        else
            literal += QLatin1Char(char(code));
    }
    return literal + QLatin1Char('"');
}

namespace {
// The result already carries its quotes, so command templates insert it bare.
QString userJid(const QString &name, const ImProvisioningPlan::Domains &domains)
{
    return ImProvisioningPlan::luaString(name + QLatin1Char('@') + domains.users);
}

QString roomJid(const QString &name, const ImProvisioningPlan::Domains &domains)
{
    return ImProvisioningPlan::luaString(name + QLatin1Char('@') + domains.rooms);
}
} // namespace

QList<ImProvisioningPlan::Step> ImProvisioningPlan::roomSteps(const Room &room, const Domains &domains)
{
    const QString jid = roomJid(room.name, domains);
    QList<Step> steps;
    // The room must exist before the later steps look it up. Passing both values to one arg() call
    // fills the places in a single pass, so a "%1" inside a subject stays as it is.
    steps << Step{QStringLiteral("create room %1").arg(room.name),
                  QStringLiteral("muc:create(%1, {persistent=true; members_only=true; whois=\"anyone\"; "
                                 "archiving=true; public=false; name=%2})")
                      .arg(jid, luaString(room.subject))};
    steps << Step{QStringLiteral("make %1 owner of room %2").arg(domains.admin, room.name),
                  QStringLiteral("muc:room(%1):set_affiliation(true, %2, \"owner\")")
                      .arg(jid, userJid(domains.admin, domains))};
    for (const QString &member : room.members)
        steps << memberStep(room.name, member, domains);
    return steps;
}

// Membership is made by the server's own rules (scripts/prosody/mod_qindra_rooms.lua), which it also
// follows for a member the bureau server names later: the console calls them on the accounts' host. A
// call that fails returns its trouble, which the console prints as an error.
namespace {
// The leading ">" makes the console run the line in Prosody's global environment, and "return"
// hands the call's result back for printing. The finished call goes in as an argument, so percent
// signs within it are not replaced again.
QString roomsModuleCall(const QString &call, const ImProvisioningPlan::Domains &domains)
{
    return QStringLiteral(">return prosody.hosts[%1].modules.qindra_rooms.%2")
        .arg(ImProvisioningPlan::luaString(domains.users), call);
}
} // namespace

ImProvisioningPlan::Step ImProvisioningPlan::memberStep(const QString &roomName, const QString &member,
                                                        const Domains &domains)
{
    // The module is given the bare account and room names, not full addresses as in the muc
    // commands.
    return Step{
        QStringLiteral("make %1 member of room %2").arg(member, roomName),
        roomsModuleCall(QStringLiteral("make_member(%1, %2)").arg(luaString(member), luaString(roomName)),
                        domains)};
}

ImProvisioningPlan::Step ImProvisioningPlan::bookmarkStep(const Room &room, const QString &member,
                                                          const Domains &domains)
{
    return Step{QStringLiteral("bookmark room %1 for %2").arg(room.name, member),
                roomsModuleCall(QStringLiteral("bookmark_room(%1, %2, %3)")
                                    .arg(luaString(member), luaString(room.name), luaString(room.subject)),
                                domains)};
}

QList<ImProvisioningPlan::Step> ImProvisioningPlan::consoleSteps(const Domains &domains,
                                                                 const Passwords &passwords) const
{
    // Lua's nil where an account gets no password.
    const auto passwordArgument = [](const std::optional<QString> &password) {
        return password ? luaString(*password) : QStringLiteral("nil");
    };
    QList<Step> steps;
    // Comes first because every room's second step makes this account its owner.
    steps << Step{QStringLiteral("create the administrator %1").arg(domains.admin),
                  QStringLiteral("user:create(%1, %2, \"admin\")")
                      .arg(userJid(domains.admin, domains), passwordArgument(passwords.admin))};
    for (const QString &account : m_accounts)
        steps << Step{QStringLiteral("create account %1").arg(account),
                      passwords.accounts ? QStringLiteral("user:create(%1, %2)")
                                               .arg(userJid(account, domains), luaString(*passwords.accounts))
                                         : QStringLiteral("user:create(%1)").arg(userJid(account, domains))};

    // Turns the rooms' member lists round, so that each member's bookmarks follow one another.
    // QMap walks the accounts in sorted order, which keeps this part repeatable too.
    QMap<QString, QList<Room>> roomsOfMember;
    for (const Room &room : m_rooms) {
        steps << roomSteps(room, domains);
        for (const QString &member : room.members)
            roomsOfMember[member].append(room);
    }

    // Bookmarks go into the member's personal store the way a client would publish them.
    for (auto it = roomsOfMember.cbegin(); it != roomsOfMember.cend(); ++it)
        for (const Room &room : it.value())
            steps << bookmarkStep(room, it.key(), domains);
    return steps;
}

QStringList ImProvisioningPlan::consoleCommands(const Domains &domains, const Passwords &passwords) const
{
    QStringList lines;
    for (const Step &step : consoleSteps(domains, passwords))
        lines << step.command;
    return lines;
}
