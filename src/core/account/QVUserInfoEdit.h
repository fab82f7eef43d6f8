#pragma once

#include <optional>

#include <QString>
#include <QVariantMap>

// The rules of the profile edit card and of the account changes it leads to, without widgets: what
// each mode checks before the card lets go of its texts, where the SMS code for a new number goes,
// and the request paths and parameters of the signed-in user's record, its changes and its avatar.
class QVUserInfoEdit
{
public:
    QVUserInfoEdit() = delete;

    // The card's modes.
    static constexpr int kModeMobile = 0;
    static constexpr int kModePassword = 1;
    static constexpr int kModeName = 2;

    static constexpr const char *kWrongPhoneText = "请输入正确的手机号码";

    // One account change: the PUT's path and its form.
    struct Change
    {
        QString path;
        QVariantMap parameters;
    };

    // "teacher" for user type 0, else "parents" (an account without a school role included).
    static QString roleSegment(int userType);
    // The signed-in user's record: "rest/teacher/{teacher id}" for a teacher, else
    // "rest/parents/{user id}".
    static QString userRecordPath();
    // Where the signed-in user's avatar goes: the record's path followed by "/image".
    static QString avatarPath();

    // Why the card cannot let go of its texts: the first failed check's text, none when all pass.
    // Mode 0: a phone number, then a code (the password is sent as typed, also empty); mode 1: the old
    // password, the new one, and its repetition; mode 2: a name. Any other mode passes.
    static std::optional<QString> inputProblem(int mode, const QString &first, const QString &second,
                                               const QString &third);
    // Why no SMS code can be asked for `number`: none when it passes the phone check.
    static std::optional<QString> verifyCodeProblem(const QString &number);

    // The change of `mode` for the signed-in user (user type and id as stored): mode 0 "username",
    // "verifyCode" and "password"; mode 1 "password_old" and "password_new"; mode 2 "name". None for
    // any other mode.
    static std::optional<Change> change(int mode, const QString &first, const QString &second,
                                        const QString &third);
};
