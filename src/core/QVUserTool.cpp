/*
 * Answers questions about the current user from the user-defaults store, reading it afresh on each
 * call. The stored user type picks the teacher or parent record, and one stored index picks the
 * current class or child, so both must be stored before the getters that depend on them are used.
 * The user id from that record in turn names the read times and reminder switches, which keeps
 * them apart per user. Push tags combine a sign-in answer with stored values and end at the push
 * service. The remembered password lives in its own store, which answers through callbacks.
 */
#include "core/QVUserTool.h"

#include <QRandomGenerator>
#include <QSet>

#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/VariantValue.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PushService.h"
#include "platform/services/RememberedPasswordStore.h"

namespace {
constexpr double kUnreadDefaultSeconds = 7776000.0; // 90 days

platform::UserDefaults &store()
{
    return platform::UserDefaults::standardUserDefaults();
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// A value of any other type becomes an empty map, so callers can look up fields without checking
// first.
QVariantMap mapOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QVariantList listOf(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QVariantMap teacherRecord()
{
    return store().dictionaryForKey(key(QVDefaultsKeys::kCurrentTeacherInfoKey));
}
QVariantMap parentRecord()
{
    return store().dictionaryForKey(key(QVDefaultsKeys::kCurrentParentsInfoKey));
}
bool isTeacher()
{
    return QVUserTool::currentUserType() == QVUserTool::kUserTypeTeacher;
}

// The class list for a teacher, the child list for everyone else.
QVariantList currentIndexedList()
{
    return store().arrayForKey(
        key(isTeacher() ? QVDefaultsKeys::kCurrentClassInfoKey : QVDefaultsKeys::kCurrentStudentInfoKey));
}

// One index serves both lists: a teacher's classes and a parent's children. rememberLastUser sets
// it back to 0 for another user.
qint64 currentClassIndex()
{
    return store().integerForKey(key(QVDefaultsKeys::kCurrentClassIndexKey));
}

// The entry of `list` at the stored index; none when the index, taken as unsigned, is out of range.
std::optional<QVariantMap> entryAtCurrentIndex(const QVariantList &list)
{
    // As unsigned, -1 becomes 18446744073709551615, so the single comparison below rejects
    // negative indexes as well as those past the end. With an empty list even index 0 is rejected.
    const quint64 index = quint64(currentClassIndex());
    if (index >= quint64(list.size()))
        return std::nullopt;
    return mapOf(list.at(qsizetype(index)));
}

// A field of the indexed class or child record, or the empty text.
QVariant indexedField(const char *teacherField, const char *otherField)
{
    // An entry that is not a map arrives here as an empty one, lacks the field and so also gives
    // the empty text.
    const std::optional<QVariantMap> entry = entryAtCurrentIndex(currentIndexedList());
    const QString field = key(isTeacher() ? teacherField : otherField);
    if (!entry || !entry->contains(field))
        return QString();
    return entry->value(field);
}

// An available bureau's field, when the stored bureau record has it.
std::optional<QVariant> educationField(const char *field)
{
    // None covers a missing bureau, a missing field and a bureau not marked available; the callers
    // then use their default.
    const QVariantMap education = store().dictionaryForKey(key(QVDefaultsKeys::kCurrentEdcInfoKey));
    if (!education.contains(key(field)) ||
        !VariantValue::boolValue(education.value(QStringLiteral("available"))))
        return std::nullopt;
    return education.value(key(field));
}

QString tagOf(const QString &format, const QString &value)
{
    return format.arg(value);
}
} // namespace

// ----- The last user

void QVUserTool::rememberLastUser(int userType, const QVariant &id)
{
    platform::UserDefaults &defaults = store();
    // Presence is asked for separately because 0 is a real user type, the teacher's.
    const bool hadUser = defaults.hasKey(key(QVDefaultsKeys::kLastUserTypeKey));
    // The previous type and id have to be read before the writes at the end replace them.
    const qint64 previousType = defaults.integerForKey(key(QVDefaultsKeys::kLastUserTypeKey));
    const qint64 previousId = defaults.integerForKey(key(QVDefaultsKeys::kLastUserIdKey));
    // Role and id together identify a user. Teacher 12 returning with index 2 keeps it, while
    // parent 12 after teacher 12 starts at 0, since the index would point into a different list.
    if (!hadUser || previousType != userType || previousId != VariantValue::integerValue(id))
        defaults.setInteger(0, key(QVDefaultsKeys::kCurrentClassIndexKey));
    // Nothing is flushed here; QVSession synchronizes the store after this call.
    defaults.setObject(id, key(QVDefaultsKeys::kLastUserIdKey));
    defaults.setInteger(userType, key(QVDefaultsKeys::kLastUserTypeKey));
}

// ----- User

int QVUserTool::currentUserType()
{
    return int(store().integerForKey(key(QVDefaultsKeys::kCurrentUserTypeKey)));
}

qint64 QVUserTool::currentUserId()
{
    // Depends on the stored user type as well as the record. That is why QVSession::save stores
    // the type before the records and before anything that builds a key from this id.
    return VariantValue::integerValue(currentUserInfo().value(QStringLiteral("id")));
}

qint64 QVUserTool::currentTeacherId()
{
    return isTeacher() ? VariantValue::integerValue(teacherRecord().value(QStringLiteral("id"))) : 0;
}

qint64 QVUserTool::currentTeacherType()
{
    // -1 stands for "not a teacher" because 0 is a valid teacher type, the subject teacher's in
    // currentUserDesInfo.
    return isTeacher() ? VariantValue::integerValue(teacherRecord().value(QStringLiteral("type"))) : -1;
}

QVariantMap QVUserTool::currentUserInfo()
{
    return isTeacher() ? teacherRecord() : parentRecord();
}

QString QVUserTool::currentUserName()
{
    return VariantValue::textValue(currentUserInfo().value(QStringLiteral("name")));
}

QString QVUserTool::currentUserUpdateTime()
{
    return VariantValue::textValue(currentUserInfo().value(QStringLiteral("updateTime")));
}

QVariant QVUserTool::currentUserNickName()
{
    if (isTeacher())
        return teacherRecord().value(QStringLiteral("name"));
    // The fallback text is used only when the record has no "name" at all; a name that is present
    // but empty is returned as it is.
    const QVariantMap parent = parentRecord();
    if (parent.contains(QStringLiteral("name")))
        return parent.value(QStringLiteral("name"));
    return QStringLiteral("我");
}

QString QVUserTool::currentUserDesInfo()
{
    if (currentUserType() == kUserTypeSignedOut)
        return QStringLiteral("点击登录");
    // A non-teacher gets -1 here, which keeps parents out of the type 0 case and leads them to the
    // children's names.
    const qint64 teacherType = currentTeacherType();
    const QString schoolName = VariantValue::textValue(currentSchoolInfo().value(QStringLiteral("name")));
    if (teacherType == kTeacherTypeSchoolAdministrator)
        return QStringLiteral("%1，管理员").arg(schoolName);
    if (teacherType == 0)
        return QStringLiteral("%1，任课老师").arg(schoolName);
    const QVariantList children = store().arrayForKey(key(QVDefaultsKeys::kCurrentStudentInfoKey));
    if (children.isEmpty())
        return QString();
    QStringList names;
    for (const QVariant &child : children)
        names << VariantValue::textValue(mapOf(child).value(QStringLiteral("name")));
    // Children A and B give "A、B的家长".
    return QStringLiteral("%1的家长").arg(names.join(QStringLiteral("、")));
}

bool QVUserTool::currentUserReportAuthority()
{
    // For a parent the server's flag in the record decides. A school administrator may always
    // report, another teacher only with at least one class.
    if (!isTeacher())
        return VariantValue::boolValue(parentRecord().value(QStringLiteral("reportEducation")));
    if (currentTeacherType() == kTeacherTypeSchoolAdministrator)
        return true;
    return !currentAllClasses().isEmpty();
}

QVariantList QVUserTool::currentUserAllPreInfo()
{
    return store().arrayForKey(key(QVDefaultsKeys::kCurrentUserPreInfoKey));
}

// ----- Class and child

QVariantList QVUserTool::teacherClassesInfo()
{
    // For a non-teacher this is the child list, in spite of the name; currentAllClasses gives an
    // empty list in that case.
    return currentIndexedList();
}

QVariantList QVUserTool::currentAllClasses()
{
    return isTeacher() ? store().arrayForKey(key(QVDefaultsKeys::kCurrentClassInfoKey)) : QVariantList();
}

QVariant QVUserTool::currentClassId()
{
    // A teacher's entry is the class itself, so its own "id" counts; a child's entry names its
    // class under "classesId".
    return indexedField("id", "classesId");
}
QVariant QVUserTool::currentClassName()
{
    return indexedField("name", "classesName");
}
QVariant QVUserTool::currentClassGroupId()
{
    return indexedField("idDisk", "idDisk");
}

QVariantMap QVUserTool::currentStudentInfo()
{
    // An index outside the child list gives an empty record.
    return entryAtCurrentIndex(store().arrayForKey(key(QVDefaultsKeys::kCurrentStudentInfoKey)))
        .value_or(QVariantMap());
}

qint64 QVUserTool::currentStudentId()
{
    return VariantValue::integerValue(currentStudentInfo().value(QStringLiteral("id")));
}

QVariant QVUserTool::currentStudentName()
{
    if (isTeacher())
        return QString();
    const QVariantMap child = currentStudentInfo();
    return child.contains(QStringLiteral("name")) ? child.value(QStringLiteral("name")) : QVariant(QString());
}

// ----- School and bureau

qint64 QVUserTool::currentSchoolId()
{
    return store().integerForKey(key(QVDefaultsKeys::kCurrentSchoolIdKey));
}

QVariantMap QVUserTool::currentSchoolInfo()
{
    return store().dictionaryForKey(key(QVDefaultsKeys::kCurrentSchoolInfoKey));
}

QString QVUserTool::currentSchoolGradeInfo()
{
    // Both records are needed to build the text, so if either is absent the fixed default stands
    // in for the whole of it.
    if (!store().hasKey(key(QVDefaultsKeys::kCurrentGlobalInfoKey)) ||
        !store().hasKey(key(QVDefaultsKeys::kCurrentSchoolInfoKey)))
        return QStringLiteral("6-1");
    const QVariantMap global = store().dictionaryForKey(key(QVDefaultsKeys::kCurrentGlobalInfoKey));
    // School years 6 and grade 3 give "6-3". "elective.grade" is one key with a dot in it, not a
    // path into a nested map.
    return QStringLiteral("%1-%2").arg(
        VariantValue::textValue(currentSchoolInfo().value(QStringLiteral("years"))),
        VariantValue::textValue(global.value(QStringLiteral("elective.grade"))));
}

QString QVUserTool::currentEducationId()
{
    // Each bureau getter falls back on its own: an available bureau without a "name" still gives
    // its own id, next to the default name.
    const std::optional<QVariant> id = educationField("id");
    return id ? VariantValue::textValue(*id) : key(kDefaultEducationId);
}

QString QVUserTool::currentEducationName()
{
    const std::optional<QVariant> name = educationField("name");
    return name ? VariantValue::textValue(*name) : key(kDefaultEducationName);
}

qint64 QVUserTool::currentEducationRegionId()
{
    const std::optional<QVariant> region = educationField("region");
    return region ? VariantValue::integerValue(*region) : kDefaultEducationRegionId;
}

// ----- Avatars

QString QVUserTool::userPhotoUrlWithSchoolId(qint64 schoolId, qint64 userId, const QString &time,
                                             bool isTeacher)
{
    // No slash stands between the root and "file/", so schoolRoot() has to bring it. The time
    // makes the address change when the record does, so an image cached under the old address is
    // not reused.
    const QString pattern = isTeacher ? QStringLiteral("%1file/%2/teacher/%3.jpg?time=%4")
                                      : QStringLiteral("%1file/%2/parents/%3.jpg?time=%4");
    // The four texts are filled in by one call, so a "%" sequence inside one of them is not taken
    // for a placeholder, as it could be with chained calls.
    return pattern.arg(QVConfigrationTool::schoolRoot(), QString::number(schoolId), QString::number(userId),
                       time);
}

QString QVUserTool::userPhotoUrlWithUserId(qint64 userId, const QString &time, bool isTeacher)
{
    return userPhotoUrlWithSchoolId(currentSchoolId(), userId, time, isTeacher);
}

QString QVUserTool::currentUserPhotoPath()
{
    const QVariantMap record = currentUserInfo();
    // The update time is preferred, then the creation time. With neither, a random number from 0
    // to 999 is used, so two calls can give different addresses for the same picture.
    QString time = VariantValue::textValue(record.value(QStringLiteral("updateTime")));
    if (time.isEmpty())
        time = VariantValue::textValue(record.value(QStringLiteral("createTime")));
    if (time.isEmpty())
        time = QString::number(QRandomGenerator::global()->bounded(1000));
    return userPhotoUrlWithUserId(VariantValue::integerValue(record.value(QStringLiteral("id"))), time,
                                  isTeacher());
}

// ----- Push tags

void QVUserTool::settingUserTagsWithData(const QVariantMap &data, int userType)
{
    // The region comes from the stored bureau, not from `data`, and so does the teacher type
    // further down. The answer must therefore be saved before the tags are built from it.
    const QString region = QString::number(currentEducationRegionId());
    const QString school =
        VariantValue::textValue(mapOf(data.value(QStringLiteral("school"))).value(QStringLiteral("id")));

    // A set, so a class or school that occurs twice yields its tags once.
    QSet<QString> tags;
    // Region 3 and school 12 give "brell_education_3" and "brell_school_12", which every role gets
    // along with the plain "brell"; the role's own tags add a suffix to the same stems.
    tags << tagOf(QStringLiteral("brell_education_%1"), region)
         << tagOf(QStringLiteral("brell_school_%1"), school) << QStringLiteral("brell");

    if (userType == kUserTypeTeacher) {
        const QVariantMap teacher = mapOf(data.value(QStringLiteral("teacher")));
        tags << tagOf(QStringLiteral("brell_education_%1_teacher"), region)
             << tagOf(QStringLiteral("brell_school_%1_teacher"), school)
             << tagOf(QStringLiteral("brell_%1"),
                      VariantValue::textValue(teacher.value(QStringLiteral("id"))));
        // An administrator is reached through the school and bureau tags and gets no class tags,
        // even if the answer lists classes.
        if (currentTeacherType() != kTeacherTypeSchoolAdministrator) {
            for (const QVariant &entry : listOf(data.value(QStringLiteral("classes")))) {
                const QString classId = VariantValue::textValue(mapOf(entry).value(QStringLiteral("id")));
                // Class 5 gives "brell_classes_5", shared with its parents, and
                // "brell_classes_5_teacher" for teachers alone.
                tags << tagOf(QStringLiteral("brell_classes_%1"), classId)
                     << tagOf(QStringLiteral("brell_classes_%1_teacher"), classId);
            }
        }
    } else if (userType == kUserTypeParent) {
        const QVariantMap parent = mapOf(data.value(QStringLiteral("parents")));
        tags << tagOf(QStringLiteral("brell_education_%1_parents"), region)
             << tagOf(QStringLiteral("brell_%1"), VariantValue::textValue(parent.value(QStringLiteral("id"))))
             << tagOf(QStringLiteral("brell_school_%1_parents"), school);
        // Only the current child's class: the stored index picks the child directly, so two
        // children with equal records still get their own class.
        const std::optional<QVariantMap> child =
            entryAtCurrentIndex(listOf(data.value(QStringLiteral("student"))));
        // Without a child at the index the parent keeps the bureau, school and personal tags and
        // gets no class tag.
        if (child) {
            const QString classId = VariantValue::textValue(child->value(QStringLiteral("classesId")));
            tags << tagOf(QStringLiteral("brell_classes_%1_parents"), classId)
                 << tagOf(QStringLiteral("brell_classes_%1"), classId);
        }
    }

    platform::PushService &push = platform::PushService::instance();
    // The switch says what the device gets: a user who turned pushes off keeps them off at the next
    // sign-in, identity or class.
    if (!store().boolForKey(pushSwitchKey()))
        tags.clear();
    // An empty set is passed on too: returning early when the switch is off would leave the
    // earlier tags in force.
    push.setTags(push.filterValidTags(tags));
}

// ----- Last-read times

QString QVUserTool::keyNoReadContentType(int contentType)
{
    // The position is the content type less one: 1 is "notice", 6 is "chat". The names are part of
    // stored keys, so renaming or reordering them would detach users from their saved times.
    static const char *const kNames[] = {"notice", "homework", "message", "weibo", "grow", "chat"};
    if (contentType < 1 || contentType > 6)
        return QString();
    // Homework (2) for user 42 gives "No_read_key_homework_time_42".
    return QStringLiteral("No_read_key_%1_time_%2")
        .arg(QString::fromLatin1(kNames[contentType - 1]), QString::number(currentUserId()));
}

void QVUserTool::saveReadTimeWithContentDataType(int contentType)
{
    const QString readKey = keyNoReadContentType(contentType);
    if (readKey.isEmpty())
        return; // an unknown kind has no key to keep a time under
    // A double holds whole numbers exactly up to 2^53, far above today's milliseconds, so no
    // precision is lost.
    store().setDouble(double(platform::Clock::nowMSecsSinceEpoch()), readKey);
    store().synchronize();
}

QString QVUserTool::getReadTimeWithContentDataType(int contentType)
{
    const QString readKey = keyNoReadContentType(contentType);
    double milliseconds = readKey.isEmpty() ? 0 : store().doubleForKey(readKey);
    // 0 means never read. The substitute, 7,776,000,000 ms before now, is not stored, so it moves
    // along with the clock until a real time is saved.
    if (milliseconds == 0)
        milliseconds = double(platform::Clock::nowMSecsSinceEpoch()) - kUnreadDefaultSeconds * 1000.0;
    // Plain digits without decimals; the default number format would shorten such a value to an
    // exponent form.
    return QString::number(milliseconds, 'f', 0);
}

// ----- Reminder switches

QString QVUserTool::playNewMessageSoundKey()
{
    // The switch keys carry the current user's id, so they name the right user only while that
    // user's record is stored.
    return QStringLiteral("playNewMessageSound%1").arg(currentUserId());
}

QString QVUserTool::playVibrationKey()
{
    return QStringLiteral("playVibration%1").arg(currentUserId());
}

QString QVUserTool::pushSwitchKey()
{
    return QStringLiteral("push_%1").arg(currentUserId());
}

void QVUserTool::setDefaultRemindSwitches()
{
    // Pushes reach every user who has not turned them off, so the push switch starts on with the others:
    // left unset it would read off while notices keep arriving.
    for (const QString &switchKey : {playNewMessageSoundKey(), playVibrationKey(), pushSwitchKey()}) {
        // Tests for the key, not its value: a switch the user turned off is stored as false and
        // must not be turned on again at the next sign-in.
        if (!store().hasKey(switchKey))
            store().setBool(true, switchKey);
    }
    store().synchronize();
}

// ----- Remembered sign-in

QString QVUserTool::defaultLoginName()
{
    return store().stringForKey(key(QVDefaultsKeys::kDefaultLoginNameKey));
}

void QVUserTool::defaultPassword(std::function<void(std::optional<QString>)> completion)
{
    // The name is fixed before the request, because another account may be remembered by the time
    // the store answers; an old password is then still filed under the name it was asked for.
    const QString account = defaultLoginName();
    platform::RememberedPasswordStore::instance().readPassword(
        account, [account, completion = std::move(completion)](const std::optional<QString> &stored) {
            std::optional<QString> password = stored;
            // A password left in the clear by older code: move it out of the settings file. Looked
            // at only now, so a sign-in saved or a sign-out made while the store answered (both
            // drop the key) is not undone by the old value.
            if (store().hasKey(key(QVDefaultsKeys::kDefaultPsdKey))) {
                // A password from the store wins over the old clear one, which is removed from the
                // settings in either case.
                if (!password) {
                    password = store().stringForKey(key(QVDefaultsKeys::kDefaultPsdKey));
                    platform::RememberedPasswordStore::instance().writePassword(account, *password);
                }
                store().removeObjectForKey(key(QVDefaultsKeys::kDefaultPsdKey));
                store().synchronize();
            }
            if (completion)
                completion(password);
        });
}

void QVUserTool::saveDefaultLogin(const QString &loginName, const QString &password,
                                  std::function<void(bool persisted)> completion)
{
    platform::RememberedPasswordStore &passwords = platform::RememberedPasswordStore::instance();
    // Read before the new name overwrites it, as it is needed to remove the former account's
    // password. Saving the same name again skips that removal.
    const QString previous = defaultLoginName();
    if (store().hasKey(key(QVDefaultsKeys::kDefaultLoginNameKey)) && previous != loginName)
        passwords.removePassword(previous);
    store().setString(loginName, key(QVDefaultsKeys::kDefaultLoginNameKey));
    // Left in place, an old clear password could later be moved by defaultPassword to the new
    // account's name.
    store().removeObjectForKey(key(QVDefaultsKeys::kDefaultPsdKey));
    store().synchronize();
    // `completion` reports on the password alone; the name is already flushed by now.
    passwords.writePassword(loginName, password, std::move(completion));
}

void QVUserTool::removeDefaultPassword(std::function<void()> completion)
{
    store().removeObjectForKey(key(QVDefaultsKeys::kDefaultPsdKey));
    store().synchronize();
    // The login name itself stays stored. It is not a session key either, so it can still be read
    // here after QVSession::clear().
    platform::RememberedPasswordStore::instance().removePassword(defaultLoginName(), std::move(completion));
}

// ----- Lists

std::optional<QVariantList> QVUserTool::dealTopScrollNewsWithData(const QVariant &data)
{
    // None means the answer had the wrong form, while an empty list means a proper answer without
    // banners.
    if (data.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const QVariantMap answer = data.toMap();
    QVariantList items;
    const auto append = [&items](const QVariant &list, int dataType) {
        if (list.typeId() != QMetaType::QVariantList)
            return;
        for (const QVariant &entry : list.toList()) {
            if (entry.typeId() != QMetaType::QVariantMap)
                continue; // a banner must be a record; anything else cannot be shown
            QVariantMap item = entry.toMap();
            // Tells the two sources apart once they share a list, and replaces any "dataType" the
            // record brought along.
            item.insert(QStringLiteral("dataType"), dataType);
            items << item;
        }
    };
    // Marquee entries come before activities. A missing list is an invalid value, fails the type
    // test and adds nothing.
    append(answer.value(QStringLiteral("marquee")), 0);
    append(answer.value(QStringLiteral("activity")), 1);
    return items;
}
