// Accounts: an SMS code for a mobile number ("rest/verify/{mobile}"), a new password with that code
// ("rest/auth/password"), a parent's registration ("rest/parents/register"), and linking a pupil to
// a parent account: the pupils of a class by name ("rest/studentParents/search"), and the link itself
// ("rest/studentParents/{parentId}"), which waits for a teacher's approval ("audit" false) but gives
// the account a parent identity at the pupil's school at once.
#include "routes/SimAccountRoutes.h"

#include <QJsonArray>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "SimServer.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimRoutes.h"

namespace sim {

namespace {
// Holds one record per code sent, with "mobile", "code" and "issued" (server milliseconds).
// sendCode adds to it, validCode reads it and forgetCodes empties it for one number.
const QString kVerifyCodes = QStringLiteral("verifyCodes");
// Entries hold username, salt and password hash but no "id", so storePassword finds an entry by
// its username and replaces it by its position in the array.
const QString kAccounts = QStringLiteral("accounts");
// childrenOf in SimAuthRoutes.cpp reads the same collection under its literal name, so a rename
// has to reach both places.
const QString kLinks = QStringLiteral("studentParents");

// The anchors make the whole text count: an empty text, a country prefix such as +86, or spaces
// and dashes between the digits all fail. The expression is static, so it is built once and reused
// by later calls.
bool isMobileNumber(const QString &text)
{
    static const QRegularExpression mobile(QStringLiteral("^1[0-9]{10}$"));
    return mobile.match(text).hasMatch();
}

bool hasAccount(const SimData &data, const QString &username)
{
    return !data.recordsWhere(kAccounts, QStringLiteral("username"), username).isEmpty();
}

// Gives two lower-case hex digits per byte, padded with a zero: a drawn 10 becomes "0a".
// randomHex(8) therefore returns 16 characters.
QString randomHex(int bytes)
{
    QString text;
    for (int i = 0; i < bytes; ++i)
        text += QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(256), 2, 16, QLatin1Char('0'));
    return text;
}

// Sets the password of `username`, creating the account when there is none.
void storePassword(SimData &data, const QString &username, const QString &password)
{
    // A new salt is drawn on each call, so setting the same password again still stores a
    // different hash.
    const QString salt = randomHex(8);
    QJsonArray accounts = data.value(kAccounts).toArray();
    // The entry is built whole and takes the place of the old one, so a further field kept in an
    // account record would be lost at the next password change unless it is carried over here.
    const QJsonObject entry{{QStringLiteral("username"), username},
                            {QStringLiteral("salt"), salt},
                            {QStringLiteral("passwordSha256"), SimData::passwordHash(salt, password)}};
    bool replaced = false;
    for (qsizetype i = 0; i < accounts.size(); ++i) {
        if (accounts.at(i).toObject().value(QStringLiteral("username")).toString() == username) {
            accounts.replace(i, entry);
            replaced = true;
        }
    }
    if (!replaced)
        accounts.append(entry);
    // toArray() gave a copy, so nothing changes in the data until the array is written back here.
    data.setValue(kAccounts, accounts);
}

// The code record for `mobile` that `code` names, when it is still valid at `now`.
std::optional<QJsonObject> validCode(const SimData &data, const QString &mobile, const QString &code,
                                     qint64 now)
{
    // Without this test an empty input would match a record whose "code" is missing, because
    // toString() also gives an empty text for that.
    if (code.isEmpty())
        return std::nullopt;
    const QList<QJsonObject> codes = data.recordsWhere(kVerifyCodes, QStringLiteral("mobile"), mobile);
    if (codes.isEmpty())
        return std::nullopt;
    // Only the code sent last counts: asking again replaces the earlier one.
    const QJsonObject &latest = codes.last();
    // The lifetime is half open. With issued = 1,000,000 and a lifetime of 600,000 the code passes
    // at 1,599,999 and fails at 1,600,000. A time before "issued" fails as well, so a clock set
    // back does not stretch the lifetime.
    const qint64 issued = latest.value(QStringLiteral("issued")).toInteger();
    if (latest.value(QStringLiteral("code")).toString() != code || now - issued >= kVerifyCodeLifetimeMSecs ||
        now < issued)
        return std::nullopt;
    return latest;
}

// Removes the records one by one by their id, so a number with several codes loses them all. A
// number without codes is left as it is.
void forgetCodes(SimData &data, const QString &mobile)
{
    for (const QJsonObject &record : data.recordsWhere(kVerifyCodes, QStringLiteral("mobile"), mobile))
        data.remove(kVerifyCodes, record.value(QStringLiteral("id")).toInteger());
}

// The success answer shared by sendCode, resetPassword, registerParent and linkPupil. The message
// is text for the user, while "success" is the field for a program to test.
SimResponse accepted(const QString &message)
{
    return SimResponse::json(
        QJsonObject{{QStringLiteral("success"), true}, {QStringLiteral("message"), message}});
}

// The code goes into the data and not into the answer; latestVerifyCode is the way to read it
// back. Whether the number has an account is not asked here, because resetPassword needs one and
// registerParent needs none, and both take codes from this route.
SimResponse sendCode(SimServer &server, const SimRequest &request)
{
    const QString mobile = request.arg(QStringLiteral("mobile"));
    if (!isMobileNumber(mobile))
        return SimResponse::refusal(QStringLiteral("请输入正确的手机号码"));
    SimData &data = server.data();
    const qint64 now = server.nowMSecs();
    // The pause runs from the last code sent: issued at 1,000,000, a new request is refused up to
    // 1,059,999 and accepted from 1,060,000. The refusal comes before forgetCodes, so asking too
    // soon leaves the earlier code usable.
    const QList<QJsonObject> earlier = data.recordsWhere(kVerifyCodes, QStringLiteral("mobile"), mobile);
    if (!earlier.isEmpty() &&
        now - earlier.last().value(QStringLiteral("issued")).toInteger() < kVerifyCodeIntervalMSecs)
        return SimResponse::refusal(QStringLiteral("验证码发送过于频繁，请稍后再试"));
    forgetCodes(data, mobile);
    // Draws 0 to 999999 and pads to six digits, so 42 becomes "000042". It is kept as text because
    // validCode compares texts, and a number would lose the leading zeros.
    const QString code =
        QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
    data.insert(kVerifyCodes, QJsonObject{{QStringLiteral("mobile"), mobile},
                                          {QStringLiteral("code"), code},
                                          {QStringLiteral("issued"), now}});
    return accepted(QStringLiteral("验证码已发送"));
}

// The code is checked before the account, so whether a number is registered is told only to a
// caller who holds a valid code for it. The mobile number doubles as the account's username.
SimResponse resetPassword(SimServer &server, const SimRequest &request)
{
    SimData &data = server.data();
    const QString mobile = request.value(QStringLiteral("mobile"));
    const QString password = request.value(QStringLiteral("password"));
    if (!validCode(data, mobile, request.value(QStringLiteral("verifyCode")), server.nowMSecs()))
        return SimResponse::refusal(QStringLiteral("验证码错误或已过期"));
    if (!hasAccount(data, mobile))
        return SimResponse::refusal(QStringLiteral("该手机号尚未注册"));
    // The refusals up to here leave the code in place, so the user can correct the input and send
    // the same code again until it expires.
    if (password.isEmpty())
        return SimResponse::refusal(QStringLiteral("请输入新密码"));
    storePassword(data, mobile, password);
    // Uses the code up once the password is stored; otherwise it could set another password until
    // its lifetime ends.
    forgetCodes(data, mobile);
    return accepted(QStringLiteral("密码已修改"));
}

SimResponse registerParent(SimServer &server, const SimRequest &request)
{
    SimData &data = server.data();
    const QString mobile = request.value(QStringLiteral("mobile"));
    const QString password = request.value(QStringLiteral("password"));
    // Trimmed before the emptiness test below, so a name of spaces alone is refused. The password
    // is taken exactly as sent.
    const QString name = request.value(QStringLiteral("name")).trimmed();
    if (!validCode(data, mobile, request.value(QStringLiteral("verifyCode")), server.nowMSecs()))
        return SimResponse::refusal(QStringLiteral("验证码错误或已过期"));
    // The reverse of the test in resetPassword: an existing account is turned away here, because
    // storePassword would otherwise replace its password.
    if (hasAccount(data, mobile))
        return SimResponse::refusal(QStringLiteral("该手机号已注册，请直接登录"));
    if (password.isEmpty() || name.isEmpty())
        return SimResponse::refusal(QStringLiteral("请填写密码和姓名"));
    storePassword(data, mobile, password);
    forgetCodes(data, mobile);
    // A teacher may have added the number as a parent already: the account takes that record.
    if (!data.recordsWhere(QStringLiteral("parents"), QStringLiteral("username"), mobile).isEmpty())
        return accepted(QStringLiteral("注册成功"));
    const qint64 now = server.nowMSecs();
    // The new parent has no pupils, so signInIdentities lists no parent identity yet. The account
    // can still sign in as kNoSchoolRoleUser, which needs just this parent record, and then add a
    // pupil through linkPupil.
    data.insert(QStringLiteral("parents"), QJsonObject{{QStringLiteral("username"), mobile},
                                                       {QStringLiteral("name"), name},
                                                       {QStringLiteral("reportEducation"), false},
                                                       {QStringLiteral("studentIds"), QJsonArray()},
                                                       {QStringLiteral("createTime"), now},
                                                       {QStringLiteral("updateTime"), now}});
    forgetCodes(data, mobile);
    return accepted(QStringLiteral("注册成功"));
}

// The class `classesId` when it belongs to school `schoolId`.
std::optional<QJsonObject> classOfSchool(const SimData &data, const SimRequest &request)
{
    // Both ids come from the request, and a missing or non-numeric one reads as 0. The session's
    // school could not stand in for "schoolId", because a session opened as kNoSchoolRoleUser has
    // school 0.
    const std::optional<QJsonObject> schoolClass =
        data.record(QStringLiteral("classes"), request.value(QStringLiteral("classesId")).toLongLong());
    if (!schoolClass || schoolClass->value(QStringLiteral("schoolId")).toInteger() !=
                            request.value(QStringLiteral("schoolId")).toLongLong())
        return std::nullopt;
    return schoolClass;
}

// Returns a list because pupils of one class can share a name. The searched name is trimmed and
// then has to match in full, including case; part of a name finds nobody.
QList<QJsonObject> pupilsNamed(const SimData &data, const QJsonObject &schoolClass, const QString &name)
{
    QList<QJsonObject> pupils;
    for (const QJsonObject &student :
         data.recordsWhere(QStringLiteral("students"), QStringLiteral("classesId"),
                           schoolClass.value(QStringLiteral("id")))) {
        if (student.value(QStringLiteral("name")).toString() == name.trimmed())
            pupils.append(student);
    }
    return pupils;
}

// A class that is unknown or belongs to another school gives the same empty array as a name
// without a match, so the caller cannot tell the two apart.
SimResponse searchPupils(SimServer &server, const SimRequest &request)
{
    const std::optional<QJsonObject> schoolClass = classOfSchool(server.data(), request);
    if (!schoolClass)
        return SimResponse::json(QJsonArray());
    QJsonArray answer;
    // Copies chosen fields rather than the whole pupil record. The birthday helps to tell pupils
    // of the same name apart, and toString() turns a missing one into an empty text.
    for (const QJsonObject &student :
         pupilsNamed(server.data(), *schoolClass, request.value(QStringLiteral("studentName"))))
        answer.append(
            QJsonObject{{QStringLiteral("id"), student.value(QStringLiteral("id"))},
                        {QStringLiteral("name"), student.value(QStringLiteral("name"))},
                        {QStringLiteral("birthday"), student.value(QStringLiteral("birthday")).toString()},
                        {QStringLiteral("classesId"), schoolClass->value(QStringLiteral("id"))},
                        {QStringLiteral("schoolId"), schoolClass->value(QStringLiteral("schoolId"))}});
    return SimResponse::json(answer);
}

SimResponse linkPupil(SimServer &server, const SimRequest &request)
{
    // Needs a session on the request; the route is registered without SimAccess::Public for that
    // reason.
    const SimSession &session = *request.session;
    bool idOk = false;
    // idOk separates a real number from text such as "abc", which toLongLong would quietly turn
    // into 0.
    const qint64 parentId = request.arg(QStringLiteral("parentId")).toLongLong(&idOk);
    // A parent links pupils to their own account only.
    if (!idOk || session.userType == kTeacherUser || session.userId != parentId)
        return SimResponse::refusal(QStringLiteral("只能为自己的账号添加子女"));
    SimData &data = server.data();
    const std::optional<QJsonObject> parent = data.record(QStringLiteral("parents"), parentId);
    const std::optional<QJsonObject> schoolClass = classOfSchool(data, request);
    if (!parent || !schoolClass)
        return SimResponse::refusal(QStringLiteral("学校或班级不存在"));
    // The id alone is not enough: the pupil must also be in the named class and carry the given
    // name. The search goes through pupilsNamed, so it accepts the same pupils that searchPupils
    // would have listed.
    const qint64 studentId = request.value(QStringLiteral("studentId")).toLongLong();
    std::optional<QJsonObject> pupil;
    for (const QJsonObject &student :
         pupilsNamed(data, *schoolClass, request.value(QStringLiteral("studentName"))))
        if (student.value(QStringLiteral("id")).toInteger() == studentId)
            pupil = student;
    if (!pupil)
        return SimResponse::refusal(QStringLiteral("该班级无此学生数据"));
    // A pupil counts as linked when the parent's own record lists them or when a link record
    // exists. The loop ignores "audit", so a request that is still waiting also blocks a second
    // one.
    bool linked =
        parent->value(QStringLiteral("studentIds")).toArray().contains(QJsonValue(double(studentId)));
    for (const QJsonObject &link : data.recordsWhere(kLinks, QStringLiteral("parentsId"), double(parentId)))
        linked = linked || link.value(QStringLiteral("studentId")).toInteger() == studentId;
    if (linked)
        return SimResponse::refusal(QStringLiteral("您已添加过该学生"));
    // childrenOf does not look at "audit", so the pupil's school appears among the parent's
    // identities as soon as this record exists. The names are copied in as they are now, and a
    // later rename of the pupil or parent does not reach them.
    const QJsonObject joinRequest = data.insert(
        kLinks, QJsonObject{{QStringLiteral("parentsId"), parentId},
                            {QStringLiteral("studentId"), studentId},
                            {QStringLiteral("schoolId"), schoolClass->value(QStringLiteral("schoolId"))},
                            {QStringLiteral("classesId"), schoolClass->value(QStringLiteral("id"))},
                            {QStringLiteral("studentName"), pupil->value(QStringLiteral("name"))},
                            {QStringLiteral("parentsName"), parent->value(QStringLiteral("name"))},
                            {QStringLiteral("username"), parent->value(QStringLiteral("username"))},
                            {QStringLiteral("audit"), false},
                            {QStringLiteral("createTime"), server.nowMSecs()}});
    // The class's teachers review the request; the push opens their list of requests.
    server.push(
        QStringLiteral("brell_classes_%1_teacher").arg(schoolClass->value(QStringLiteral("id")).toInteger()),
        QStringLiteral("student_parents"), joinRequest.value(QStringLiteral("id")).toInteger(),
        QStringLiteral("成员审核：%1申请成为%2的家长")
            .arg(parent->value(QStringLiteral("name")).toString(),
                 pupil->value(QStringLiteral("name")).toString()),
        SimPushRegistry::accountOf(session));
    return accepted(QStringLiteral("添加成功，等待老师审核"));
}
} // namespace

// Does not look at the age of the code, so an expired one is returned too. Use isValidVerifyCode
// to learn whether it would still be accepted.
std::optional<QString> latestVerifyCode(const SimData &data, const QString &mobile)
{
    const QList<QJsonObject> codes = data.recordsWhere(kVerifyCodes, QStringLiteral("mobile"), mobile);
    if (codes.isEmpty())
        return std::nullopt;
    return codes.last().value(QStringLiteral("code")).toString();
}

// Checking does not use the code up. A caller that acts on it has to call forgetVerifyCodes
// afterwards, as resetPassword does with forgetCodes.
bool isValidVerifyCode(const SimData &data, const QString &mobile, const QString &code, qint64 now)
{
    return validCode(data, mobile, code, now).has_value();
}

void forgetVerifyCodes(SimData &data, const QString &mobile)
{
    forgetCodes(data, mobile);
}

bool isMobileNumberText(const QString &text)
{
    return isMobileNumber(text);
}

bool hasAccountNamed(const SimData &data, const QString &username)
{
    return hasAccount(data, username);
}

// Neither argument is checked here, so callers refuse an empty password first, as resetPassword
// and registerParent do.
void storeAccountPassword(SimData &data, const QString &username, const QString &password)
{
    storePassword(data, username, password);
}

// The handlers keep a reference to the server, so it must outlive the routes registered here.
void registerAccountRoutes(SimServer &server)
{
    // The first three routes are public because their users cannot sign in yet: they have no
    // account or have lost the password. The SMS code takes the place of a session in the two that
    // change an account.
    server.addRoute(
        QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/verify/:mobile"),
        [&server](const SimRequest &request) { return sendCode(server, request); }, SimAccess::Public);
    server.addRoute(
        QStringLiteral("PUT"), kSchoolRoot + QStringLiteral("rest/auth/password"),
        [&server](const SimRequest &request) { return resetPassword(server, request); }, SimAccess::Public);
    server.addRoute(
        QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/parents/register"),
        [&server](const SimRequest &request) { return registerParent(server, request); }, SimAccess::Public);
    server.addRoute(QStringLiteral("GET"), kSchoolRoot + QStringLiteral("rest/studentParents/search"),
                    [&server](const SimRequest &request) { return searchPupils(server, request); });
    server.addRoute(QStringLiteral("POST"), kSchoolRoot + QStringLiteral("rest/studentParents/:parentId"),
                    [&server](const SimRequest &request) { return linkPupil(server, request); });
}

} // namespace sim
