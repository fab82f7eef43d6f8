// The signed-in user's own record, teacher or parent, and the changes made on it:
//   GET rest/teacher/<id>, rest/parents/<id>: the record with "username" and "mobile" (the sign-in
//       number), "schoolId" (of the session's identity) and, for a parent, "reportEducation"
//   PUT .../username (username, verifyCode, password): a new sign-in number, with the code sent to the
//       new number and the account's password; the account and every record of it take the number
//   PUT .../password (password_old, password_new): a new password, with the old one
//   PUT .../info (name): a new name
//   PUT .../image (multipart, picture part "image"): a new avatar, a new "updateTime"
// A user reads and changes only their own record, as the identity of the session; anything else is
// refused.
#include "routes/SimProfileRoutes.h"

#include <QJsonArray>

#include "SimServer.h"
#include "routes/SimAccountRoutes.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// Answers reads and changes of a user's own record through one table of handlers, each bound to a
// role when the routes are registered. Every handler first gets the record from ownRecord and
// refuses when there is none; only then does it check the input and write to the server's data.
// The sign-in name links an account to its teacher and parent records, so changing it touches all
// of them. Avatars are kept apart from the records, as base64 text by role and user id, and
// uploadedAvatar reads them back.
const QString kUserPhotos = QStringLiteral("userPhotos");
const QString kNotYourRecordText = QStringLiteral("只能修改自己的资料");
// 524288 bytes, measured on the picture as sent; the base64 text stored for it is about a third
// longer.
constexpr qint64 kMaxAvatarBytes = 512 * 1024;
// Counted in QString's UTF-16 units after trimming, so a character outside the basic plane counts
// as two.
constexpr int kMaxNameLength = 20;

// "success" and "message" are inserted last and replace fields of the same name in extra.
SimResponse changed(const QString &message, QJsonObject extra = {})
{
    extra.insert(QStringLiteral("success"), true);
    extra.insert(QStringLiteral("message"), message);
    return SimResponse::json(extra);
}

// Any role other than "teacher" leads to the parents; the routes below register only "teacher" and
// "parents".
QString collectionOf(const QString &role)
{
    return role == QLatin1String("teacher") ? QStringLiteral("teachers") : QStringLiteral("parents");
}

// The record the path names when it is the session's own: a teacher identity reaches only its
// teacher record, any other identity only its parent record.
std::optional<QJsonObject> ownRecord(SimServer &server, const SimRequest &request, const QString &role)
{
    bool ok = false;
    const qint64 id = request.arg(QStringLiteral("id")).toLongLong(&ok);
    const SimSession &session = *request.session;
    const bool teacherPath = role == QLatin1String("teacher");
    // The id alone is not enough, because teacher 7 and parent 7 can both exist. A parent session
    // with userId 7 asking for teacher 7 has teacherPath true but no teacher user type, so it gets
    // nothing.
    if (!ok || session.userId != id || teacherPath != (session.userType == kTeacherUser))
        return std::nullopt;
    return server.data().record(collectionOf(role), id);
}

QJsonObject recordAnswer(const QJsonObject &record, const SimSession &session, const QString &role)
{
    QJsonObject answer;
    // Only the listed fields leave the server, and those the record lacks are left out. A new
    // field of the record stays out of the answer until it is added here.
    const QStringList fields =
        role == QLatin1String("teacher")
            ? QStringList{"id", "schoolId", "username", "name", "type", "createTime", "updateTime"}
            : QStringList{"id", "username", "name", "reportEducation", "createTime", "updateTime"};
    for (const QString &field : fields)
        if (record.contains(field))
            answer.insert(field, record.value(field));
    answer.insert(QStringLiteral("mobile"), record.value(QStringLiteral("username")));
    // The parent list has no "schoolId", so a parent always gets the session's; a teacher gets it
    // only when the record has none.
    if (!answer.contains(QStringLiteral("schoolId")))
        answer.insert(QStringLiteral("schoolId"), session.schoolId);
    return answer;
}

SimResponse readRecord(SimServer &server, const SimRequest &request, const QString &role)
{
    const std::optional<QJsonObject> record = ownRecord(server, request, role);
    if (!record)
        return SimResponse::refusal(QStringLiteral("只能查看自己的资料"));
    return SimResponse::json(recordAnswer(*record, *request.session, role));
}

// Gives the account `from` and every teacher and parent record of it the sign-in name `to`.
void renameAccount(SimData &data, const QString &from, const QString &to, qint64 now)
{
    // The array is changed as a local copy, so nothing takes effect until setValue puts it back.
    // Only the name in the account is replaced; its other fields stay.
    QJsonArray accounts = data.value(QStringLiteral("accounts")).toArray();
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        QJsonObject account = accounts.at(i).toObject();
        if (account.value(QStringLiteral("username")).toString() == from) {
            account.insert(QStringLiteral("username"), to);
            accounts.replace(i, account);
        }
    }
    data.setValue(QStringLiteral("accounts"), accounts);
    // One sign-in name may belong to several records in both collections, and all must follow, or
    // they would lose their link to the account. They share the single time passed in.
    for (const QString &collection : {QStringLiteral("teachers"), QStringLiteral("parents")})
        for (QJsonObject record : data.recordsWhere(collection, QStringLiteral("username"), from)) {
            record.insert(QStringLiteral("username"), to);
            record.insert(QStringLiteral("updateTime"), now);
            data.update(collection, record);
        }
}

SimResponse changeUsername(SimServer &server, const SimRequest &request, const QString &role)
{
    const std::optional<QJsonObject> record = ownRecord(server, request, role);
    if (!record)
        return SimResponse::refusal(kNotYourRecordText);
    SimData &data = server.data();
    const QString current = record->value(QStringLiteral("username")).toString();
    const QString mobile = request.value(QStringLiteral("username"));
    // The password is checked against the current name, so this has to happen before the rename.
    if (!data.checkPassword(current, request.value(QStringLiteral("password"))))
        return SimResponse::refusal(QStringLiteral("密码错误"));
    if (!isMobileNumberText(mobile))
        return SimResponse::refusal(QStringLiteral("请输入正确的手机号码"));
    // A name already in use must be refused: renameAccount finds accounts and records by name, so
    // two accounts sharing one would later be renamed together.
    if (mobile == current || hasAccountNamed(data, mobile))
        return SimResponse::refusal(QStringLiteral("该手机号已被使用"));
    // The code is looked up for the new number, not the current one, which ties the change to
    // whoever received it there.
    if (!isValidVerifyCode(data, mobile, request.value(QStringLiteral("verifyCode")), server.nowMSecs()))
        return SimResponse::refusal(QStringLiteral("验证码错误或已过期"));
    renameAccount(data, current, mobile, server.nowMSecs());
    // Dropped only after the change has succeeded, so a used code does not work a second time,
    // while a refused attempt leaves it usable.
    forgetVerifyCodes(data, mobile);
    return changed(QStringLiteral("修改成功"));
}

SimResponse changePassword(SimServer &server, const SimRequest &request, const QString &role)
{
    const std::optional<QJsonObject> record = ownRecord(server, request, role);
    if (!record)
        return SimResponse::refusal(kNotYourRecordText);
    SimData &data = server.data();
    const QString username = record->value(QStringLiteral("username")).toString();
    if (!data.checkPassword(username, request.value(QStringLiteral("password_old"))))
        return SimResponse::refusal(QStringLiteral("原密码错误"));
    const QString password = request.value(QStringLiteral("password_new"));
    // Only an empty password is refused, with status 400; spaces are kept as part of it, since the
    // text is not trimmed.
    if (password.isEmpty())
        return SimResponse::refusal(QStringLiteral("请输入新密码"), 400);
    storeAccountPassword(data, username, password);
    return changed(QStringLiteral("修改成功"));
}

SimResponse changeInfo(SimServer &server, const SimRequest &request, const QString &role)
{
    std::optional<QJsonObject> record = ownRecord(server, request, role);
    if (!record)
        return SimResponse::refusal(kNotYourRecordText);
    // Trimming comes first, so a name of spaces only counts as empty and spaces at the ends do not
    // count towards the limit.
    const QString name = request.value(QStringLiteral("name")).trimmed();
    if (name.isEmpty() || name.size() > kMaxNameLength)
        return SimResponse::refusal(QStringLiteral("请输入新姓名"), 400);
    record->insert(QStringLiteral("name"), name);
    record->insert(QStringLiteral("updateTime"), server.nowMSecs());
    server.data().update(collectionOf(role), *record);
    return changed(QStringLiteral("修改成功"));
}

SimResponse uploadAvatar(SimServer &server, const SimRequest &request, const QString &role)
{
    std::optional<QJsonObject> record = ownRecord(server, request, role);
    if (!record)
        return SimResponse::refusal(kNotYourRecordText);
    QByteArray jpeg;
    // Empty parts are passed over, and of several pictures the last one is kept.
    for (const SimPart &part : request.parts)
        if (part.isFile() && part.name == QLatin1String("image") && !part.data.isEmpty())
            jpeg = part.data;
    // FF D8 are the two bytes every JPEG begins with. Only this start is checked; the rest of the
    // picture is not decoded.
    if (jpeg.isEmpty() || jpeg.size() > kMaxAvatarBytes || !jpeg.startsWith("\xff\xd8"))
        return SimResponse::refusal(QStringLiteral("请选择一张照片"), 400);
    SimData &data = server.data();
    const qint64 id = record->value(QStringLiteral("id")).toInteger();
    // The old avatar must go before the new one is inserted, or this loop would find and remove
    // the new one as well. The role is compared because a teacher and a parent can have the same
    // user id.
    for (const QJsonObject &old : data.recordsWhere(kUserPhotos, QStringLiteral("userId"), double(id)))
        if (old.value(QStringLiteral("role")).toString() == role)
            data.remove(kUserPhotos, old.value(QStringLiteral("id")).toInteger());
    data.insert(kUserPhotos, QJsonObject{{QStringLiteral("role"), role},
                                         {QStringLiteral("userId"), id},
                                         {QStringLiteral("jpeg"), QString::fromLatin1(jpeg.toBase64())}});
    // One time is used for both the record and the answer, so the caller learns exactly the
    // "updateTime" that was stored.
    const qint64 now = server.nowMSecs();
    record->insert(QStringLiteral("updateTime"), now);
    data.update(collectionOf(role), *record);
    return changed(QStringLiteral("上传成功"), {{QStringLiteral("updateTime"), now}});
}
} // namespace

// Returns the first match; uploadAvatar keeps at most one per role and user. None means that no
// avatar was uploaded, and the caller has to provide for that case.
std::optional<QByteArray> uploadedAvatar(const SimData &data, const QString &role, qint64 id)
{
    for (const QJsonObject &photo : data.recordsWhere(kUserPhotos, QStringLiteral("userId"), double(id)))
        if (photo.value(QStringLiteral("role")).toString() == role)
            return QByteArray::fromBase64(photo.value(QStringLiteral("jpeg")).toString().toLatin1());
    return std::nullopt;
}

void registerProfileRoutes(SimServer &server)
{
    using Handler = SimResponse (*)(SimServer &, const SimRequest &, const QString &);
    // The handler captures role and function pointer by value, because the loop variable below is
    // gone by the time a request arrives. The server is captured by reference and has to outlive
    // its routes.
    const auto route = [&server](const char *method, const QString &role, const char *suffix,
                                 Handler handler) {
        server.addRoute(
            QString::fromLatin1(method),
            kSchoolRoot + QStringLiteral("rest/%1/:id%2").arg(role, QString::fromLatin1(suffix)),
            [&server, role, handler](const SimRequest &request) { return handler(server, request, role); });
    };
    for (const QString &role : {QStringLiteral("teacher"), QStringLiteral("parents")}) {
        // The empty suffix gives the path of the record itself, such as "rest/teacher/:id"; the
        // others add a part after the id.
        route("GET", role, "", readRecord);
        route("PUT", role, "/username", changeUsername);
        route("PUT", role, "/password", changePassword);
        route("PUT", role, "/info", changeInfo);
        route("PUT", role, "/image", uploadAvatar);
    }
}

} // namespace sim
