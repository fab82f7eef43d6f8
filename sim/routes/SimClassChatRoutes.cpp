// The class chat and the private messages the school server keeps itself (school root, session
// required unless noted):
//   GET rest/message/class (classesId, page, time, rows): the class entry ("user_type" -1) and one
//        entry per private partner of the session's user, "unreaded" counting what others sent after
//        "time" (ms)
//   GET rest/chat (classesId, page, rows): the class's messages, newest first, "time" in ms
//   GET rest/message (userId, page, rows): the session user's conversation with that partner, newest
//        first, "timeSend" in ms
//   POST rest/chat (type, classesId, description, voiceLength), multipart: a message to the class
//   POST rest/message (type, toUserId, description, voiceLength), multipart: a private message
//   GET file/{schoolId}/chat/{id}.jpg|.amr, file/{schoolId}/message/{id}.jpg|.amr (no session): the
//        picture or clip of a message, the bytes as they were sent
// A class outside the session's classes, a partner outside the school and the session user's own id
// as partner are refused with 403. "type" 0 is text, 1 a picture, 2 a voice clip; the sender is
// always the session's user.
#include <algorithm>

#include <QJsonArray>

#include "SimPaging.h"
#include "SimServer.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimBroadcastRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// Stores and lists class chat messages and private messages, and serves the pictures and clips
// attached to them. Both posts check the target first, let classChatMessage build the shared
// fields, then add the address and time and insert the record into one of two collections. The
// listings filter a collection and pass it through classChatPage, which sorts, cuts a page and
// drops the file bytes; the file routes read those bytes back by message id. A user is identified
// throughout by type and id together, and class membership is decided by broadcastMemberOfClass.
constexpr int kClassChatMaxRows = 1000;
constexpr qsizetype kClassChatMaxText = 1000;
const QString kClassChatCollection = QStringLiteral("classChats");
const QString kPrivateMessageCollection = QStringLiteral("privateMessages");

// An absent, empty or non-numeric parameter gives none, so callers can refuse it without confusing
// it with id 0.
std::optional<qint64> classChatNumber(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// A missing or non-numeric field reads as 0.
qint64 classChatField(const QJsonObject &record, const char *name)
{
    return record.value(QString::fromLatin1(name)).toInteger();
}

// One side of a conversation. `userType` and `userId` together form the identity; `name` and
// `updateTime` are carried along for the listing.
struct ClassChatUser
{
    int userType = 0; // 0 teacher, 1 parent
    qint64 userId = 0;
    QString name;
    // Kept as a JSON value so that it passes to the answer in whatever form the record holds it.
    QJsonValue updateTime;
};

// A teacher of the session's school or a parent with a child in one of its classes.
std::optional<ClassChatUser> classChatUserOfSchool(const SimServer &server, qint64 schoolId, qint64 id)
{
    // A teacher record of another school does not end the search; the parents are still tried for
    // the same id.
    if (const std::optional<QJsonObject> teacher = server.data().record(QStringLiteral("teachers"), id))
        if (classChatField(*teacher, "schoolId") == schoolId)
            return ClassChatUser{kTeacherUser, id, teacher->value(QStringLiteral("name")).toString(),
                                 teacher->value(QStringLiteral("updateTime"))};
    if (const std::optional<QJsonObject> parent = server.data().record(QStringLiteral("parents"), id)) {
        // A parent's school is found by way of child, class and school. With one child in a class
        // of school 1 and another in school 2, the parent is found for either. The first match
        // ends the loop, and a child whose student or class record is missing is skipped.
        for (const QJsonValue &studentId : parent->value(QStringLiteral("studentIds")).toArray()) {
            const std::optional<QJsonObject> student =
                server.data().record(QStringLiteral("students"), studentId.toInteger());
            const std::optional<QJsonObject> klass =
                student
                    ? server.data().record(QStringLiteral("classes"), classChatField(*student, "classesId"))
                    : std::nullopt;
            if (klass && classChatField(*klass, "schoolId") == schoolId)
                return ClassChatUser{kParentUser, id, parent->value(QStringLiteral("name")).toString(),
                                     parent->value(QStringLiteral("updateTime"))};
        }
    }
    return std::nullopt;
}

// Always gives an identity: if the record is missing, the type and id still come from the session,
// with an empty name and a null update time, so stored messages can still be matched.
ClassChatUser classChatSessionUser(const SimServer &server, const SimSession &session)
{
    const QString collection =
        session.userType == kTeacherUser ? QStringLiteral("teachers") : QStringLiteral("parents");
    const std::optional<QJsonObject> record = server.data().record(collection, session.userId);
    return ClassChatUser{session.userType == kTeacherUser ? kTeacherUser : kParentUser, session.userId,
                         record ? record->value(QStringLiteral("name")).toString() : QString(),
                         record ? record->value(QStringLiteral("updateTime")) : QJsonValue()};
}

// The field names are parameters so that one test serves both ends of a message: "userType" and
// "userId" for the sender, "toUserType" and "toUserId" for the receiver.
bool classChatIsUser(const QJsonObject &record, const char *typeField, const char *idField, int userType,
                     qint64 userId)
{
    return classChatField(record, typeField) == userType && classChatField(record, idField) == userId;
}

// Returns the error text; an empty optional means that `page` and `rows` have been set.
std::optional<QString> classChatPaging(const SimRequest &request, int *page, int *rows)
{
    const std::optional<SimPaging> paging =
        SimPaging::fromRequest(request, SimPagingRules::upTo(kClassChatMaxRows));
    if (!paging)
        return QStringLiteral("page and rows (1 to 1000) are required");
    // A page is at most SimPaging::kMaxFirstIndex, which an int holds.
    *page = int(paging->page());
    *rows = int(paging->rows());
    return std::nullopt;
}

// Newest first by `timeField`, then one page, without the stored file bytes.
QJsonArray classChatPage(QList<QJsonObject> records, const QString &timeField, int page, int rows)
{
    // Equal times are settled by the higher id, which keeps the order the same from one request to
    // the next and so keeps pages from overlapping. Ids 7 and 9 at time 500 and id 12 at time 400
    // come out as 9, 7, 12.
    std::stable_sort(records.begin(), records.end(),
                     [&timeField](const QJsonObject &a, const QJsonObject &b) {
                         const double ta = a.value(timeField).toDouble();
                         const double tb = b.value(timeField).toDouble();
                         return ta != tb ? ta > tb
                                         : a.value(QStringLiteral("id")).toInteger() >
                                               b.value(QStringLiteral("id")).toInteger();
                     });
    QJsonArray entries;
    // Pages count from 0, so page 1 with 20 rows covers indexes 20 to 39. A start past the end
    // gives an empty array.
    for (qsizetype i = qsizetype(page) * rows; i < records.size() && entries.size() < rows; ++i) {
        QJsonObject entry = records.at(i);
        // Only this copy loses the bytes; the stored record keeps them for the file routes.
        entry.remove(QStringLiteral("file"));
        entries.append(entry);
    }
    return entries;
}

// A malformed id, an unknown class and a class the session does not belong to all give none, so
// the callers answer them with one refusal.
std::optional<QJsonObject> classChatClassOf(const SimServer &server, const SimRequest &request)
{
    const std::optional<qint64> id = classChatNumber(request.value(QStringLiteral("classesId")));
    const std::optional<QJsonObject> klass =
        id ? server.data().record(QStringLiteral("classes"), *id) : std::nullopt;
    // `id` is dereferenced only after `klass` was found, which implies that the number was parsed.
    if (!klass || !broadcastMemberOfClass(server, *request.session, *id))
        return std::nullopt;
    return klass;
}

// The private messages between the session's user and `partner`.
QList<QJsonObject> classChatConversation(const SimServer &server, const ClassChatUser &me,
                                         const ClassChatUser &partner)
{
    QList<QJsonObject> messages;
    // Scans the whole collection, because a message belongs to the conversation in either
    // direction and the user may be at either end.
    for (const QJsonObject &message : server.data().records(kPrivateMessageCollection)) {
        // Both ends are compared by type and id. Matching ids alone would mix in messages of a
        // parent who shares a number with a teacher.
        const bool mine =
            classChatIsUser(message, "userType", "userId", me.userType, me.userId) &&
            classChatIsUser(message, "toUserType", "toUserId", partner.userType, partner.userId);
        const bool theirs =
            classChatIsUser(message, "userType", "userId", partner.userType, partner.userId) &&
            classChatIsUser(message, "toUserType", "toUserId", me.userType, me.userId);
        if (mine || theirs)
            messages << message;
    }
    return messages;
}

// Builds the full list first, the class entry and then the partners, and cuts the page last. The
// class entry therefore counts as a row and appears only on page 0.
SimResponse listClassChatGroups(SimServer &server, const SimRequest &request)
{
    int page = 0;
    int rows = 0;
    if (const std::optional<QString> bad = classChatPaging(request, &page, &rows))
        return SimResponse::badRequest(*bad);
    const std::optional<QJsonObject> klass = classChatClassOf(server, request);
    if (!klass)
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的消息"));
    // A missing or unreadable time becomes 0, so all messages from others with a later time count
    // as unread.
    const double since = request.value(QStringLiteral("time")).toDouble();
    const SimSession &session = *request.session;
    const ClassChatUser me = classChatSessionUser(server, session);

    int classUnread = 0;
    double classLatest = 0;
    for (const QJsonObject &chat : server.data().recordsWhere(
             kClassChatCollection, QStringLiteral("classesId"), klass->value(QStringLiteral("id")))) {
        // The latest time covers every message, the user's own and those already seen, while the
        // count takes only later ones from others. With `since` 1000 and messages by others at
        // 900, 1000 and 1200, the count is 1 and the latest is 1200; a message at exactly `since`
        // is not counted.
        const double time = chat.value(QStringLiteral("time")).toDouble();
        classLatest = qMax(classLatest, time);
        if (time > since && !classChatIsUser(chat, "userType", "userId", me.userType, me.userId))
            ++classUnread;
    }
    QJsonArray entries{QJsonObject{{QStringLiteral("user_type"), -1},
                                   {QStringLiteral("user_id"), klass->value(QStringLiteral("id"))},
                                   {QStringLiteral("user_name"), klass->value(QStringLiteral("name"))},
                                   {QStringLiteral("unreaded"), classUnread},
                                   {QStringLiteral("time"), classLatest}}};

    // One entry per partner, the latest conversation first.
    struct Partner
    {
        ClassChatUser user;
        int unread = 0;
        double latest = 0;
    };
    QList<Partner> partners;
    // One pass gathers the partners: each message finds or creates the entry of the person at its
    // other end, then updates that entry's count and latest time.
    for (const QJsonObject &message : server.data().records(kPrivateMessageCollection)) {
        const bool sent = classChatIsUser(message, "userType", "userId", me.userType, me.userId);
        const bool received = classChatIsUser(message, "toUserType", "toUserId", me.userType, me.userId);
        if (!sent && !received)
            continue;
        // The partner is the receiver of a message the user sent and the sender of one the user
        // received.
        const qint64 otherId = classChatField(message, sent ? "toUserId" : "userId");
        const int otherType = int(classChatField(message, sent ? "toUserType" : "userType"));
        auto it = std::find_if(partners.begin(), partners.end(), [&](const Partner &p) {
            return p.user.userId == otherId && p.user.userType == otherType;
        });
        if (it == partners.end()) {
            const std::optional<ClassChatUser> other =
                classChatUserOfSchool(server, session.schoolId, otherId);
            // The lookup goes by id alone, so the type found is checked against the message.
            // Partners who no longer resolve within the session's school get no entry, and their
            // messages are passed over.
            if (!other || other->userType != otherType)
                continue;
            partners.append(Partner{*other, 0, 0});
            // append can reallocate the list and invalidate `it`, so the iterator is taken again
            // before it is used below.
            it = partners.end() - 1;
        }
        const double time = message.value(QStringLiteral("timeSend")).toDouble();
        // Messages in both directions move the conversation up the list, but only received ones
        // can be unread.
        it->latest = qMax(it->latest, time);
        if (received && time > since)
            ++it->unread;
    }
    // Only the partners are sorted. The class entry is already in `entries` and stays first even
    // when a private message is newer.
    std::stable_sort(partners.begin(), partners.end(),
                     [](const Partner &a, const Partner &b) { return a.latest > b.latest; });
    for (const Partner &partner : partners)
        entries.append(QJsonObject{{QStringLiteral("user_type"), partner.user.userType},
                                   {QStringLiteral("user_id"), partner.user.userId},
                                   {QStringLiteral("user_name"), partner.user.name},
                                   {QStringLiteral("unreaded"), partner.unread},
                                   {QStringLiteral("user_update_time"), partner.user.updateTime},
                                   {QStringLiteral("time"), partner.latest}});
    QJsonArray pageEntries;
    // Uses the same 0-based arithmetic as classChatPage, which does not fit here because it would
    // sort the class entry among the partners.
    for (qsizetype i = qsizetype(page) * rows; i < entries.size() && pageEntries.size() < rows; ++i)
        pageEntries.append(entries.at(i));
    return SimResponse::json(pageEntries);
}

// The paging is checked before the class, so a bad page is a 400 even for someone outside the
// class.
SimResponse listClassChat(SimServer &server, const SimRequest &request)
{
    int page = 0;
    int rows = 0;
    if (const std::optional<QString> bad = classChatPaging(request, &page, &rows))
        return SimResponse::badRequest(*bad);
    const std::optional<QJsonObject> klass = classChatClassOf(server, request);
    if (!klass)
        return SimResponse::refusal(QStringLiteral("只能查看自己班级的消息"));
    return SimResponse::json(
        classChatPage(server.data().recordsWhere(kClassChatCollection, QStringLiteral("classesId"),
                                                 klass->value(QStringLiteral("id"))),
                      QStringLiteral("time"), page, rows));
}

// Resolves the other side of a private conversation for both reading and sending, so the same
// people can be read from and written to. Gives none for a malformed id, someone outside the
// school, or the session's user.
std::optional<ClassChatUser> classChatPartner(const SimServer &server, const SimSession &session,
                                              const QString &text)
{
    const std::optional<qint64> id = classChatNumber(text);
    if (!id)
        return std::nullopt;
    std::optional<ClassChatUser> partner = classChatUserOfSchool(server, session.schoolId, *id);
    // Being oneself takes the same type as well as the same id. When parent 5 asks for id 5 and
    // the school has a teacher 5, the teacher is returned and accepted.
    if (partner && partner->userId == session.userId &&
        partner->userType == (session.userType == kTeacherUser ? kTeacherUser : kParentUser))
        return std::nullopt;
    return partner;
}

SimResponse listPrivateMessages(SimServer &server, const SimRequest &request)
{
    int page = 0;
    int rows = 0;
    if (const std::optional<QString> bad = classChatPaging(request, &page, &rows))
        return SimResponse::badRequest(*bad);
    const SimSession &session = *request.session;
    const std::optional<ClassChatUser> partner =
        classChatPartner(server, session, request.value(QStringLiteral("userId")));
    if (!partner)
        return SimResponse::refusal(QStringLiteral("只能查看自己的私信"));
    // Sorts by "timeSend", the field postPrivateMessage writes; class messages use "time". With
    // the wrong name every time would read as 0 and only the ids would decide the order.
    return SimResponse::json(
        classChatPage(classChatConversation(server, classChatSessionUser(server, session), *partner),
                      QStringLiteral("timeSend"), page, rows));
}

// The message fields both posts share; none with a reason when the content is missing.
std::optional<QJsonObject> classChatMessage(const SimServer &server, const SimRequest &request,
                                            QString *reason)
{
    // The number must be present and within 0 to 2; the file routes later compare the stored value
    // with the type their extension stands for.
    const std::optional<qint64> type = classChatNumber(request.value(QStringLiteral("type")));
    if (!type || *type < 0 || *type > 2) {
        *reason = QStringLiteral("type is 0, 1 or 2");
        return std::nullopt;
    }
    const ClassChatUser me = classChatSessionUser(server, *request.session);
    // The sender is filled in from the session and its user record, not from request fields.
    // "voiceLength" starts at 0 so that texts and pictures carry the field too.
    QJsonObject message{{QStringLiteral("userId"), me.userId},
                        {QStringLiteral("userType"), me.userType},
                        {QStringLiteral("userName"), me.name},
                        {QStringLiteral("type"), *type},
                        {QStringLiteral("voiceLength"), 0}};
    if (*type == 0) {
        const QString text = request.value(QStringLiteral("description"));
        // The limit counts UTF-16 units, so a character outside the basic plane takes two of the
        // 1000.
        if (text.isEmpty() || text.size() > kClassChatMaxText) {
            *reason = QStringLiteral("a text holds 1 to 1000 characters");
            return std::nullopt;
        }
        message.insert(QStringLiteral("description"), text);
        return message;
    }
    // "description" names the text of a text message but the uploaded file of a picture or clip.
    // isFile() skips an ordinary form field of the same name, and an empty file is refused like a
    // missing one.
    const auto part = std::find_if(request.parts.cbegin(), request.parts.cend(), [](const SimPart &p) {
        return p.name == QStringLiteral("description") && p.isFile();
    });
    if (part == request.parts.cend() || part->data.isEmpty()) {
        *reason = QStringLiteral("a picture or clip needs its description part");
        return std::nullopt;
    }
    message.insert(QStringLiteral("description"), QString());
    // JSON strings cannot hold raw bytes, so the file is kept as Base64, where 3 bytes become 4
    // characters. registerClassChatFiles decodes it again.
    message.insert(QStringLiteral("file"), QString::fromLatin1(part->data.toBase64()));
    // toInt gives 0 for a missing or unreadable length, so a clip is still accepted without one.
    if (*type == 2)
        message.insert(QStringLiteral("voiceLength"), request.value(QStringLiteral("voiceLength")).toInt());
    return message;
}

// Takes the stored record, not the message as built, because the id comes from the insert. That id
// is also what the file routes expect in their path.
SimResponse classChatSent(const QJsonObject &stored)
{
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true},
                                         {QStringLiteral("message"), QStringLiteral("发送成功")},
                                         {QStringLiteral("id"), stored.value(QStringLiteral("id"))}});
}

// Membership is tested before the content, so someone outside the class gets the refusal whatever
// the message holds.
SimResponse postClassChat(SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> klass = classChatClassOf(server, request);
    if (!klass)
        return SimResponse::refusal(QStringLiteral("只能在自己的班级发言"));
    QString reason;
    std::optional<QJsonObject> message = classChatMessage(server, request, &reason);
    if (!message)
        return SimResponse::badRequest(reason);
    // Copies the id value from the class record itself, the same value the listings pass to
    // recordsWhere.
    message->insert(QStringLiteral("classesId"), klass->value(QStringLiteral("id")));
    message->insert(QStringLiteral("schoolId"), request.session->schoolId);
    // The time comes from the server's clock, the scale on which listClassChatGroups compares it
    // with the request's "time".
    message->insert(QStringLiteral("time"), double(server.nowMSecs()));
    return classChatSent(server.data().insert(kClassChatCollection, *message));
}

SimResponse postPrivateMessage(SimServer &server, const SimRequest &request)
{
    const SimSession &session = *request.session;
    const std::optional<ClassChatUser> partner =
        classChatPartner(server, session, request.value(QStringLiteral("toUserId")));
    if (!partner)
        return SimResponse::refusal(QStringLiteral("只能给本校的老师和家长发私信"));
    QString reason;
    std::optional<QJsonObject> message = classChatMessage(server, request, &reason);
    if (!message)
        return SimResponse::badRequest(reason);
    // The receiver's type is stored next to the id; classChatConversation needs both to match the
    // message again.
    message->insert(QStringLiteral("toUserId"), partner->userId);
    message->insert(QStringLiteral("toUserType"), partner->userType);
    // The file routes compare this with the school in the path, so a message without it could not
    // be found under its school.
    message->insert(QStringLiteral("schoolId"), session.schoolId);
    message->insert(QStringLiteral("timeSend"), double(server.nowMSecs()));
    return classChatSent(server.data().insert(kPrivateMessageCollection, *message));
}

// Adds the picture and the clip route for one collection. `folder` is the path segment and
// `collection` is where the ids are looked up, so the two must belong together: the same id can
// exist in both collections.
void registerClassChatFiles(SimServer &server, const QString &folder, const QString &collection)
{
    // `collection` is captured by value because the handlers run long after this function has
    // returned.
    const auto serve = [&server, collection](const SimRequest &request, int type,
                                             const QByteArray &contentType) {
        const std::optional<qint64> id = classChatNumber(request.arg(QStringLiteral("id")));
        const std::optional<QJsonObject> message = id ? server.data().record(collection, *id) : std::nullopt;
        // The type ties the extension to the content: asking for a clip (type 2) as .jpg passes 1
        // and gets not found. Texts never match, since only 1 and 2 are passed in. A school number
        // that cannot be parsed becomes -1 and is compared like any other.
        if (!message || classChatField(*message, "type") != type ||
            classChatField(*message, "schoolId") !=
                classChatNumber(request.arg(QStringLiteral("schoolId"))).value_or(-1))
            return SimResponse::notFound();
        return SimResponse::bytes(
            contentType,
            QByteArray::fromBase64(message->value(QStringLiteral("file")).toString().toLatin1()));
    };
    // arg() applies to the literal alone, before the root is put in front. The handler never
    // touches request.session, which fits a route that is open without one.
    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("file/:schoolId/%1/:id.jpg").arg(folder),
        [serve](const SimRequest &request) { return serve(request, 1, "image/jpeg"); }, SimAccess::File);
    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("file/:schoolId/%1/:id.amr").arg(folder),
        [serve](const SimRequest &request) { return serve(request, 2, "audio/amr"); }, SimAccess::File);
}
} // namespace

void registerClassChatRoutes(SimServer &server)
{
    // The inner lambda copies the `handler` pointer, since the parameter is gone once `route`
    // returns, but keeps `server` by reference, so the server must outlive its routes.
    const auto route = [&server](const char *method, const char *path,
                                 SimResponse (*handler)(SimServer &, const SimRequest &)) {
        server.addRoute(QString::fromLatin1(method), kSchoolRoot + QString::fromLatin1(path),
                        [&server, handler](const SimRequest &request) { return handler(server, request); });
    };
    route("GET", "rest/message/class", listClassChatGroups);
    route("GET", "rest/chat", listClassChat);
    route("POST", "rest/chat", postClassChat);
    route("GET", "rest/message", listPrivateMessages);
    route("POST", "rest/message", postPrivateMessage);
    // Each folder name is paired with the collection its post handler writes to; swapping them
    // would look up ids in the wrong collection.
    registerClassChatFiles(server, QStringLiteral("chat"), kClassChatCollection);
    registerClassChatFiles(server, QStringLiteral("message"), kPrivateMessageCollection);
}

} // namespace sim
