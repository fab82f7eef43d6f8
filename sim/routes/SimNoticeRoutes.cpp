// School notices and class broadcasts as their authors post them. POST "rest/notice2" (the school's
// administrator only) and POST "rest/broadcast" (a teacher of the class only) take one multipart post:
// text fields, the clip as the file part "voice" and the pictures as the file parts "pic"; the server
// keeps the clip's bytes and the pictures as sent. GET "rest/notice2" lists the school notices of the
// session's school, newest first, a page at a time ("page" from 0, "rows" per page); a parent sees only
// those sent to parents.
//
// GET "rest/broadcast" lists a class's broadcasts (classesId, page, rows), newest first, for a member of
// the class; GET "rest/broadcast/<id>" is one of them with "signed" for the session's user, and DELETE
// "rest/broadcast/<id>" (a teacher of the class only) removes it with its comments and receipts.
//
// Files: "file/<schoolId>/notice/<id>/<n>@l.jpg", "file/<schoolId>/broadcast/<id>/<n>.jpg" (and
// "<n>@l.jpg"), and "…/<id>/voice.amr" for both: the uploaded bytes unchanged; a seeded record's
// pictures are drawn and its clip is the seed's AMR-NB clip.
#include <algorithm>
#include <memory>

#include <QFile>
#include <QHash>
#include <QJsonArray>

#include "SimPaging.h"
#include "SimPictures.h"
#include "SimServer.h"
#include "routes/SimBroadcastRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// Turns multipart posts into JSON records in the server's data and serves those records and their
// files back. A post passes its author check, its field checks, the insert, the storing of its
// files and the push, in that order: the id that keys the files comes from the insert, and a
// refused post leaves nothing stored. Uploaded bytes live outside the records, in one in-memory
// FileStore that the posting, deleting and file handlers share. A file request finds the record
// first, then looks in that store, and falls back to seed media or a drawn picture.
constexpr int kMaxRows = 500;
// The error messages spell out this 9 and the 500 above as plain text, so a changed limit needs
// its message changed too.
constexpr int kMaxPictures = 9;
// Compared with the "type" of the teacher record, whereas the user type below is compared with the
// session; an administrator has to pass both checks.
constexpr int kAdministratorType = 6;
constexpr int kTeacherUserType = 0;
// These two names are both collection names in the data and the first part of a file key, so
// notice 5 and broadcast 5 keep their files apart.
const QString kNotices = QStringLiteral("notices");
const QString kBroadcasts = QStringLiteral("broadcasts");
const QString kSeedClip = QStringLiteral(":/sim/media/voice.amr");

// Uploaded bytes by "<collection>/<id>/<name>" ("0", "1", … for pictures, "voice" for the clip).
using FileStore = QHash<QString, QByteArray>;

// With an empty name the result is a prefix that ends in a slash, such as "broadcasts/12/"; the
// DELETE handler uses that to find all the files of one record.
QString fileKey(const QString &collection, qint64 id, const QString &name)
{
    return QStringLiteral("%1/%2/%3").arg(collection).arg(id).arg(name);
}

// Keeps text that is no whole number, empty text included, apart from a real 0; toLongLong alone
// returns 0 for both.
std::optional<qint64> number(const QString &text)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The session's teacher record, when the session is a teacher's at its school.
std::optional<QJsonObject> sessionTeacher(SimServer &server, const SimSession &session)
{
    // Teachers and parents are separate collections, so a parent's userId may equal the id of an
    // unrelated teacher. The user type must therefore be checked before the lookup.
    if (session.userType != kTeacherUserType)
        return std::nullopt;
    const std::optional<QJsonObject> teacher =
        server.data().record(QStringLiteral("teachers"), session.userId);
    // The author's "schoolId" later becomes the "schoolId" of the posted record, so it has to
    // agree with the school of the session.
    if (!teacher || teacher->value(QStringLiteral("schoolId")).toInteger() != session.schoolId)
        return std::nullopt;
    return teacher;
}

bool teachesClass(const QJsonObject &teacher, qint64 classId)
{
    // A record without "classIds" gives an empty array, for which any_of is false: such a teacher
    // teaches no class.
    const QJsonArray classes = teacher.value(QStringLiteral("classIds")).toArray();
    return std::any_of(classes.begin(), classes.end(),
                       [classId](const QJsonValue &value) { return value.toInteger() == classId; });
}

bool isTrue(const QString &text)
{
    // "1", "true" and "TRUE" count as set; other text, such as "yes" or an empty field, counts as
    // not set.
    return text == QLatin1String("1") || text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// The fields both kinds of post share, and their files into `files`. None with a reason when the post
// is malformed.
std::optional<QJsonObject> postedRecord(SimServer &server, const SimRequest &request,
                                        const QJsonObject &author, QList<QByteArray> *pictures,
                                        QByteArray *voice, QString *error)
{
    // When a later check fails, the output arguments may already hold files. The callers then
    // answer with the error and store nothing.
    const QString title = request.value(QStringLiteral("title"));
    if (title.isEmpty()) {
        *error = QStringLiteral("title is required");
        return std::nullopt;
    }
    // Empty picture parts are skipped, so the pictures are numbered from 0 without gaps and their
    // number agrees with "pic" below. If several voice parts come, the last one wins.
    for (const SimPart &part : request.parts) {
        if (part.name == QLatin1String("pic") && part.isFile() && !part.data.isEmpty())
            pictures->append(part.data);
        else if (part.name == QLatin1String("voice") && part.isFile())
            *voice = part.data;
    }
    // Counted after the empty parts are dropped: ten picture parts of which one is empty pass as
    // nine.
    if (pictures->size() > kMaxPictures) {
        *error = QStringLiteral("at most 9 pictures");
        return std::nullopt;
    }
    // Text that is no number becomes 0 here, which stands for a post without a clip.
    const qint64 voiceLength = request.value(QStringLiteral("voiceLength")).toLongLong();
    // Length and clip must come together. A length of 12 without a clip compares true with false
    // and is refused, and so is a clip with length 0; neither or both pass.
    if (voiceLength < 0 || (voiceLength > 0) != !voice->isEmpty()) {
        *error = QStringLiteral("voiceLength and the voice part disagree");
        return std::nullopt;
    }
    // The record has no "id" yet, since the insert supplies it. Author and school are taken from
    // the teacher's record, not from the posted fields. "pic" holds only the count, which
    // serveFile uses as the upper bound for picture numbers.
    return QJsonObject{
        {QStringLiteral("schoolId"), author.value(QStringLiteral("schoolId"))},
        {QStringLiteral("title"), title},
        {QStringLiteral("description"), request.value(QStringLiteral("description"))},
        {QStringLiteral("createUserId"), author.value(QStringLiteral("id"))},
        {QStringLiteral("createUserName"), author.value(QStringLiteral("name"))},
        {QStringLiteral("createTime"), double(server.nowMSecs())},
        {QStringLiteral("pic"), int(pictures->size())},
        {QStringLiteral("voiceLength"), voiceLength},
        {QStringLiteral("sign"), isTrue(request.value(QStringLiteral("sign")))},
        {QStringLiteral("up"), 0},
    };
}

// To be called after the insert, because the id is part of each key. The second picture of notice
// 12 is kept as "notices/12/1".
void keepFiles(FileStore &files, const QString &collection, qint64 id, const QList<QByteArray> &pictures,
               const QByteArray &voice)
{
    for (int n = 0; n < pictures.size(); ++n)
        files.insert(fileKey(collection, id, QString::number(n)), pictures.at(n));
    // A post without a clip gets no entry; its "voiceLength" is 0, so serveFile answers not found
    // before it would look for one.
    if (!voice.isEmpty())
        files.insert(fileKey(collection, id, QStringLiteral("voice")), voice);
}

// Needs the record as the insert returned it, because the one built by postedRecord carries no
// "id".
SimResponse created(const QJsonObject &record)
{
    return SimResponse::json(QJsonObject{{QStringLiteral("success"), true},
                                         {QStringLiteral("message"), QStringLiteral("发布成功")},
                                         {QStringLiteral("id"), record.value(QStringLiteral("id"))}});
}

// Whether a school notice is for the session: teachers of the school see every one, parents those
// sent to parents ("targetIds" 1 or 2).
bool visibleTo(const QJsonObject &notice, const SimSession &session)
{
    // A record bound to one class by "classesId" is hidden from everybody here, teachers included,
    // so this test has to come before the one on the user type.
    if (notice.contains(QStringLiteral("classesId")))
        return false;
    if (session.userType == kTeacherUserType)
        return true;
    // A missing "targetIds" reads as 0, meaning teachers only, so such a notice stays hidden from
    // parents.
    const int targets = notice.value(QStringLiteral("targetIds")).toInt();
    return targets == 1 || targets == 2;
}

// The clip of a record that was not posted here: the seed media file its "voiceFile" names, else the
// seed's AMR clip.
QByteArray seedClip(const QJsonObject &record)
{
    const QString name = record.value(QStringLiteral("voiceFile")).toString();
    // Only a plain file name is accepted, since a slash could lead out of the media folder. The
    // empty bytes returned here become a not found in serveFile.
    if (name.contains(QLatin1Char('/')))
        return {};
    // A clip that cannot be opened also gives empty bytes, with the same result for the caller.
    QFile file(name.isEmpty() ? kSeedClip : QStringLiteral(":/sim/media/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Serves picture `picture` ("<n>.jpg" or its large form "<n>@l.jpg") or the clip
// ("voice.amr") of a record of `collection`.
SimResponse serveFile(SimServer &server, const FileStore &files, const QString &collection,
                      const SimRequest &request)
{
    // An id that is no number skips the lookup and ends in the same not found as an unknown id.
    const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
    const std::optional<QJsonObject> record = id ? server.data().record(collection, *id) : std::nullopt;
    // A school id that is no number becomes -1 and not 0, because a record without "schoolId"
    // reads as 0 and would then match.
    if (!record || record->value(QStringLiteral("schoolId")).toInteger() !=
                       number(request.arg(QStringLiteral("schoolId"))).value_or(-1))
        return SimResponse::notFound();
    QString name = request.arg(QStringLiteral("name"));
    if (name == QLatin1String("voice.amr")) {
        // The length decides whether there is a clip: at 0 the answer is not found even if the
        // record names a "voiceFile".
        if (record->value(QStringLiteral("voiceLength")).toInteger() <= 0)
            return SimResponse::notFound();
        // An uploaded clip wins; the seed's clip is the default for a key the store does not hold.
        const QByteArray clip =
            files.value(fileKey(collection, *id, QStringLiteral("voice")), seedClip(*record));
        if (clip.isEmpty())
            return SimResponse::notFound();
        return SimResponse::bytes("application/octet-stream", clip);
    }
    if (name.endsWith(QLatin1String("@l.jpg")))
        name.chop(int(qstrlen("@l.jpg")));
    else if (name.endsWith(QLatin1String(".jpg")))
        name.chop(int(qstrlen(".jpg")));
    else
        return SimResponse::notFound();
    const std::optional<qint64> index = number(name);
    // With "pic" at 3 the valid numbers are 0, 1 and 2; this also refuses everything for a record
    // without pictures.
    if (!index || *index < 0 || *index >= record->value(QStringLiteral("pic")).toInteger())
        return SimResponse::notFound();
    // The key is built from the parsed number, not from the text of the path, so "01.jpg" finds
    // the picture kept as "1". The large form was cut off above and gets the same bytes.
    const QByteArray uploaded = files.value(fileKey(collection, *id, QString::number(*index)));
    if (!uploaded.isEmpty())
        return SimResponse::bytes("image/jpeg", uploaded);
    // The label is the first six characters of the title and the picture's number counted from 1.
    // Record 12 with index 3 passes 12 * 10 + 3 = 123, so pictures of different records get
    // different numbers as long as the index stays below 10.
    return SimResponse::bytes(
        "image/jpeg", SimPictures::photoJpeg(record->value(QStringLiteral("title")).toString().left(6) +
                                                 QStringLiteral(" %1").arg(*index + 1),
                                             *id * 10 + *index));
}
} // namespace

void registerNoticeRoutes(SimServer &server)
{
    // The handlers that capture this pointer keep the store alive after this function returns. It
    // is held in memory only and is not part of the server's data.
    auto files = std::make_shared<FileStore>();

    server.addRoute(
        QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/notice2"),
        [&server, files](const SimRequest &request) {
            const std::optional<QJsonObject> author = sessionTeacher(server, *request.session);
            if (!author || author->value(QStringLiteral("type")).toInt() != kAdministratorType)
                return SimResponse::refusal(QStringLiteral("只有学校管理员可以发布学校公告"));
            // Text that is no number converts to 0, which is a valid target, so the flag is needed
            // to refuse it. The range check also keeps the index into kAudience within its three
            // entries.
            bool targetsOk = false;
            const int targets = request.value(QStringLiteral("targetIds")).toInt(&targetsOk);
            if (!targetsOk || targets < 0 || targets > 2)
                return SimResponse::badRequest(QStringLiteral("targetIds must be 0, 1 or 2"));
            QList<QByteArray> pictures;
            QByteArray voice;
            QString error;
            std::optional<QJsonObject> record =
                postedRecord(server, request, *author, &pictures, &voice, &error);
            if (!record)
                return SimResponse::badRequest(error);
            // Only a school notice must have a description; a broadcast may go without, which is
            // why postedRecord does not check it.
            if (request.value(QStringLiteral("description")).isEmpty())
                return SimResponse::badRequest(QStringLiteral("description is required"));
            record->insert(QStringLiteral("targetIds"), targets);
            record->insert(QStringLiteral("targetType"), request.value(QStringLiteral("targetType")));
            // Every check has returned before this point, so a refused post is never inserted. The
            // new id is found only in the returned object, not in the record passed in.
            const QJsonObject stored = server.data().insert(kNotices, *record);
            const qint64 id = stored.value(QStringLiteral("id")).toInteger();
            keepFiles(*files, kNotices, id, pictures, voice);
            // The audience the notice was sent to: the school's teachers (0), its parents (1) or both (2).
            static const char *const kAudience[] = {"brell_school_%1_teacher", "brell_school_%1_parents",
                                                    "brell_school_%1"};
            // The target picks the pattern and the school fills it: target 1 for school 3 gives
            // the name ending in "_3_parents".
            server.push(QString::fromLatin1(kAudience[targets])
                            .arg(author->value(QStringLiteral("schoolId")).toInteger()),
                        QStringLiteral("notice"), id,
                        QStringLiteral("学校公告：%1").arg(record->value(QStringLiteral("title")).toString()),
                        SimPushRegistry::accountOf(*request.session));
            return created(stored);
        });

    server.addRoute(
        QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/broadcast"),
        [&server, files](const SimRequest &request) {
            const std::optional<QJsonObject> author = sessionTeacher(server, *request.session);
            // The class id is judged before the author, so a request without a usable one is a bad
            // request whoever sends it.
            const std::optional<qint64> classId = number(request.value(QStringLiteral("classesId")));
            if (!classId)
                return SimResponse::badRequest(QStringLiteral("classesId is required"));
            // The author is empty for a parent's session, so it must be tested before teachesClass
            // dereferences it.
            if (!author || !teachesClass(*author, *classId))
                return SimResponse::refusal(QStringLiteral("只有本班老师可以发布班级通知"));
            QList<QByteArray> pictures;
            QByteArray voice;
            QString error;
            std::optional<QJsonObject> record =
                postedRecord(server, request, *author, &pictures, &voice, &error);
            if (!record)
                return SimResponse::badRequest(error);
            // Stored as a number, because the list handler looks broadcasts up by a numeric
            // "classesId".
            record->insert(QStringLiteral("classesId"), *classId);
            record->insert(QStringLiteral("type"), QStringLiteral("broadcast"));
            const QJsonObject stored = server.data().insert(kBroadcasts, *record);
            const qint64 id = stored.value(QStringLiteral("id")).toInteger();
            keepFiles(*files, kBroadcasts, id, pictures, voice);
            // Everyone of the class hears of it.
            server.push(QStringLiteral("brell_classes_%1").arg(*classId), QStringLiteral("broadcast"), id,
                        QStringLiteral("班级通知：%1").arg(record->value(QStringLiteral("title")).toString()),
                        SimPushRegistry::accountOf(*request.session));
            return created(stored);
        });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/broadcast"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> classId = number(request.value(QStringLiteral("classesId")));
            if (!classId)
                return SimResponse::badRequest(QStringLiteral("classesId is required"));
            const std::optional<SimPaging> paging =
                SimPaging::fromRequest(request, SimPagingRules::upTo(kMaxRows));
            if (!paging)
                return SimResponse::badRequest(QStringLiteral("page and rows (1 to 500) are required"));
            if (!broadcastMemberOfClass(server, *request.session, *classId))
                return SimResponse::refusal(QStringLiteral("只能查看自己班级的通知"));
            // Membership was settled for the whole class above, so no single record has to be
            // filtered out and the sorted list can be paged directly.
            QList<QJsonObject> broadcasts =
                server.data().recordsWhere(kBroadcasts, QStringLiteral("classesId"), double(*classId));
            // Sorting must come before paging, or each page would be ordered only within itself.
            // Broadcasts with equal times keep the order in which the lookup gave them.
            std::stable_sort(broadcasts.begin(), broadcasts.end(),
                             [](const QJsonObject &a, const QJsonObject &b) {
                                 return a.value(QStringLiteral("createTime")).toDouble() >
                                        b.value(QStringLiteral("createTime")).toDouble();
                             });
            QJsonArray entries;
            for (const QJsonObject &broadcast : paging->of(broadcasts))
                entries.append(broadcastAnswer(server, *request.session, broadcast));
            return SimResponse::json(entries);
        });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/broadcast/:id"),
        [&server](const SimRequest &request) {
            const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
            const std::optional<QJsonObject> broadcast =
                id ? server.data().record(kBroadcasts, *id) : std::nullopt;
            // The class is known only from the record, so existence is settled first: an unknown
            // id answers 404, a broadcast of another class a refusal.
            if (!broadcast)
                return SimResponse::refusal(QStringLiteral("该通知不存在"), 404);
            if (!broadcastMemberOfClass(server, *request.session,
                                        broadcast->value(QStringLiteral("classesId")).toInteger()))
                return SimResponse::refusal(QStringLiteral("只能查看自己班级的通知"));
            return SimResponse::json(broadcastAnswer(server, *request.session, *broadcast));
        });

    server.addRoute(
        QStringLiteral("DELETE"), kSchoolRoot + QStringLiteral("rest/broadcast/:id"),
        [&server, files](const SimRequest &request) {
            const std::optional<qint64> id = number(request.arg(QStringLiteral("id")));
            const std::optional<QJsonObject> broadcast =
                id ? server.data().record(kBroadcasts, *id) : std::nullopt;
            if (!broadcast)
                return SimResponse::refusal(QStringLiteral("该通知不存在"), 404);
            if (!broadcastTeacherOfClass(server, *request.session,
                                         broadcast->value(QStringLiteral("classesId")).toInteger()))
                return SimResponse::refusal(QStringLiteral("只有本班老师可以删除班级通知"));
            // Runs while the broadcast is still stored; the record itself goes next and its
            // uploaded files last.
            removeBroadcastTraces(server, *id);
            server.data().remove(kBroadcasts, *id);
            // The slash at the end of the prefix keeps broadcast 12 from taking the files of
            // broadcast 120. erase returns the next iterator, so the loop advances by itself only
            // when nothing was erased.
            for (auto file = files->begin(); file != files->end();)
                file =
                    file.key().startsWith(fileKey(kBroadcasts, *id, QString())) ? files->erase(file) : ++file;
            return SimResponse::json(QJsonObject{{QStringLiteral("success"), true},
                                                 {QStringLiteral("message"), QStringLiteral("删除成功")}});
        });

    server.addRoute(
        QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/notice2"),
        [&server](const SimRequest &request) {
            const std::optional<SimPaging> paging =
                SimPaging::fromRequest(request, SimPagingRules::upTo(kMaxRows));
            if (!paging)
                return SimResponse::badRequest(QStringLiteral("page and rows (1 to 500) are required"));
            // The school comes from the session, not from the request, so the list cannot reach
            // into another school.
            QList<QJsonObject> notices = server.data().recordsWhere(kNotices, QStringLiteral("schoolId"),
                                                                    double(request.session->schoolId));
            std::stable_sort(notices.begin(), notices.end(), [](const QJsonObject &a, const QJsonObject &b) {
                return a.value(QStringLiteral("createTime")).toDouble() >
                       b.value(QStringLiteral("createTime")).toDouble();
            });
            QJsonArray entries;
            qsizetype skipped = 0;
            // Each notice is taken by value because "schoolId" is removed from it for the answer;
            // the stored record keeps that field.
            for (QJsonObject notice : notices) {
                // Notices sent to classes ("classesIds") appear in those classes' lists instead.
                if (notice.contains(QStringLiteral("classesIds")) || !visibleTo(notice, *request.session))
                    continue;
                // Only visible notices are counted, as the hidden ones were passed over above. If
                // first() is 20, twenty visible notices go by and the 21st becomes the first
                // entry. Paging before the filter would give parents short pages.
                if (skipped++ < paging->first())
                    continue;
                // A page past the end never gets here and answers with an empty array.
                if (entries.size() == paging->rows())
                    break;
                notice.remove(QStringLiteral("schoolId"));
                entries.append(notice);
            }
            return SimResponse::json(entries);
        });

    // Both roots get the same two routes over one shared store, so an uploaded file can be fetched
    // under either root.
    for (const QString &root : {kSchoolRoot, kEducationRoot}) {
        server.addRoute(
            QStringLiteral("GET"), root + QStringLiteral("file/:schoolId/notice/:id/:name"),
            [&server, files](const SimRequest &request) {
                return serveFile(server, *files, kNotices, request);
            },
            SimAccess::File);
        // The route fixes the collection, so the same id under "notice" and "broadcast" leads to
        // different records and files.
        server.addRoute(
            QStringLiteral("GET"), root + QStringLiteral("file/:schoolId/broadcast/:id/:name"),
            [&server, files](const SimRequest &request) {
                return serveFile(server, *files, kBroadcasts, request);
            },
            SimAccess::File);
    }
}

} // namespace sim
