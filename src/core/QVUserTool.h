#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QImage>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The session store's reader: who is signed in, at which school, in which class, for which child and
// under which bureau, as QVSession wrote it into the user-defaults store, read afresh at every call
// (nothing is cached, so a change shows at once). Beside the session it keeps the last user, the
// push tags, the last-read times per content kind and the per-user reminder switches. Main thread
// only.
//
// Records are the server's maps as parsed; a getter that finds no record, no field or a position out
// of range answers with the default named at the getter. "None" for a record is the empty map.
class QVUserTool
{
public:
    QVUserTool() = delete;

    // User types under QVDefaultsKeys::kCurrentUserTypeKey.
    static constexpr int kUserTypeTeacher = 0;
    static constexpr int kUserTypeParent = 1;
    static constexpr int kUserTypeNoSchoolRole = -100; // an account without a linked child
    static constexpr int kUserTypeSignedOut = -200;
    static constexpr int kTeacherTypeSchoolAdministrator = 6;

    // Used while no available bureau is stored.
    static constexpr const char *kDefaultEducationId = "1176";
    static constexpr const char *kDefaultEducationName = "Qindra";
    static constexpr qint64 kDefaultEducationRegionId = 370200;

    // ----- The last user (kept across a sign-out; QVSession writes the session itself)

    // Stores the role and id of the user signing in, resetting the class index when either differs
    // from the previous sign-in's: the index points into the previous user's list.
    static void rememberLastUser(int userType, const QVariant &id);

    // ----- User

    static int currentUserType();                // "uCurrentUserType"; 0 when absent
    static qint64 currentUserId();               // teacher or parent "id"; 0
    static qint64 currentTeacherId();            // teacher "id" for user type 0; else 0
    static qint64 currentTeacherType();          // teacher "type" for user type 0; else -1
    static QVariantMap currentUserInfo();        // teacher record for user type 0, else parent record
    static QString currentUserName();            // "name" of that record as text
    static QString currentUserUpdateTime();      // "updateTime" of that record as text
    static QVariant currentUserNickName();       // stored "name"; a parent without one: "我"
    static QString currentUserDesInfo();         // one-line description of the signed-in user
    static bool currentUserReportAuthority();    // may see the data reports
    static QVariantList currentUserAllPreInfo(); // identities of the first sign-in step; empty

    // ----- Class and child ("uCurrentClassIndex" into the class list for user type 0, the child list
    // for every other user type; out of range gives the defaults)

    static QVariantList teacherClassesInfo(); // class list (teacher) or child list (others)
    static QVariantList currentAllClasses();  // class list for user type 0; else empty
    static QVariant currentClassId();         // stored value; the empty text
    static QVariant currentClassName();
    static QVariant currentClassGroupId();   // the class's chat-group id ("idDisk")
    static QVariantMap currentStudentInfo(); // child at the index, whatever the user type; none
    static qint64 currentStudentId();        // 0
    static QVariant currentStudentName();    // the empty text for user type 0

    // ----- School and bureau

    static qint64 currentSchoolId(); // "uCurrentSchoolId"; 0
    static QVariantMap currentSchoolInfo();
    static QString currentSchoolGradeInfo();  // "years-elective.grade"; "6-1"
    static QString currentEducationId();      // of an available bureau; kDefaultEducationId
    static QString currentEducationName();    // of an available bureau; kDefaultEducationName
    static qint64 currentEducationRegionId(); // of an available bureau; kDefaultEducationRegionId

    // ----- Avatars on the school platform root

    static QString userPhotoUrlWithSchoolId(qint64 schoolId, qint64 userId, const QString &time,
                                            bool isTeacher);
    static QString userPhotoUrlWithUserId(qint64 userId, const QString &time, bool isTeacher);
    // The signed-in user's avatar; without an update or creation time a random number from 0 to 999
    // stands in, so the picture is fetched again.
    static QString currentUserPhotoPath();

    // ----- Push tags

    // Builds the tag set of the sign-in answer `data` (fresh, or the one under "userAllData") for
    // `userType` and registers its valid tags with platform::PushService, replacing the device's
    // tags. Reads the stored teacher type and class index, so the session or the new index is saved
    // first. While the user's push switch is off the device keeps no tags: no push reaches it.
    static void settingUserTagsWithData(const QVariantMap &data, int userType);

    // ----- Last-read times (milliseconds since 1970 per content kind and user)

    // Content kinds 1 notice, 2 homework, 3 message, 4 weibo, 5 grow, 6 chat; others: empty text.
    static QString keyNoReadContentType(int contentType);
    static void saveReadTimeWithContentDataType(int contentType);
    // The stored moment in whole milliseconds, or the moment 90 days ago when none is stored.
    static QString getReadTimeWithContentDataType(int contentType);

    // ----- Per-user reminder switches (booleans; absent reads off)

    static QString playNewMessageSoundKey(); // "playNewMessageSound%ld" with the current user id
    static QString playVibrationKey();       // "playVibration%ld"
    static QString pushSwitchKey();          // "push_%ld"
    // Writes "on" for the current user's sound, vibration and push switches where none is stored; values
    // already stored, on or off, stay. Runs at every sign-in and at start-up.
    static void setDefaultRemindSwitches();

    // ----- Remembered sign-in (the password is kept in platform::RememberedPasswordStore, never in
    // the user-defaults store or any file of the app). The store answers later, on the main thread;
    // completions run after the call returned.

    static QString defaultLoginName(); // "uDefaultLoginName"; empty
    // Answers the password remembered for the remembered phone number, or none.
    static void defaultPassword(std::function<void(std::optional<QString>)> completion);
    // Remembers the phone number and its password; a password remembered for another number is
    // forgotten. `completion` learns whether the password outlives this run (false: memory only).
    static void saveDefaultLogin(const QString &loginName, const QString &password,
                                 std::function<void(bool persisted)> completion = {});
    // Forgets the remembered password (sign-out); the phone number stays.
    static void removeDefaultPassword(std::function<void()> completion = {});

    // ----- Lists

    // Merges "marquee" (dataType 0) and then "activity" (dataType 1) of a banner answer into one list
    // of copies; none when the answer is not a map.
    static std::optional<QVariantList> dealTopScrollNewsWithData(const QVariant &data);

    // ----- Small shared utilities (QVUserToolUtilities.cpp). The ones that make views (separator
    // lines, header and footer views, dialing) are in QVUserToolView, beside the widgets.

    // The coloured left bar of list rows: the tag, taken as an unsigned number, picks one of six
    // colours (blue, orange, violet, red, yellow, green) or one of the first four.
    static QColor colorInLeftCellWithTag(qint64 tag);
    static QColor color4InLeftCellWithTag(qint64 tag);
    // An 8-bit grey copy without alpha, one pixel per point of the image (fractions dropped); a null
    // image when the image is null or smaller than one point.
    static QImage getGrayImage(const QImage &image);
    // A mobile number (11 digits) or a fixed-line number with optional area code and extension.
    static bool isRightPhoneNumber(const QString &text);
    // False when the text holds emoji or other symbols the server cannot keep.
    static bool isValidStringWithString(const QString &text);
    // Chinese numerals for 1 to 99,999,999 ("一百零一"); 0 gives "零", a negative number "负" and the
    // numerals of its size, and larger numbers their decimal digits.
    static QString translationArabicNum(qint64 number);
    // Four characters from A-Z (without I and O) and 0-9, as the feedback form's check code.
    static QString randomCharNumberCode();

    // The sign-in prompt: for a signed-out user (type -200) asks the app interface to open the sign-in
    // screen with its no-initial-data flag set and answers true (the caller stops its action); for
    // every other user type answers false and does nothing.
    static bool userIsNotLoginAndToLoginView();
};
