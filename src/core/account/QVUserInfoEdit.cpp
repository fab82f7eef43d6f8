/*
 * Checks the texts of the profile edit card and turns them into request paths and parameters for
 * the current user. The meaning of the three texts depends on the mode, so inputProblem and change
 * must read them alike. change builds its request without checking the texts, so inputProblem has
 * to pass beforehand.
 */
#include "core/account/QVUserInfoEdit.h"

#include "core/QVUserTool.h"

QString QVUserInfoEdit::roleSegment(int userType)
{
    return userType == QVUserTool::kUserTypeTeacher ? QStringLiteral("teacher") : QStringLiteral("parents");
}

QString QVUserInfoEdit::userRecordPath()
{
    const int userType = QVUserTool::currentUserType();
    // A teacher's record is addressed by the teacher id, while change() uses the user id for both
    // roles.
    const qint64 id = userType == QVUserTool::kUserTypeTeacher ? QVUserTool::currentTeacherId()
                                                               : QVUserTool::currentUserId();
    return QStringLiteral("rest/%1/%2").arg(roleSegment(userType)).arg(id);
}

QString QVUserInfoEdit::avatarPath()
{
    return userRecordPath() + QStringLiteral("/image");
}

std::optional<QString> QVUserInfoEdit::inputProblem(int mode, const QString &first, const QString &second,
                                                    const QString &third)
{
    switch (mode) {
    case kModeMobile:
        if (!QVUserTool::isRightPhoneNumber(first))
            return QString::fromUtf8(kWrongPhoneText);
        if (third.isEmpty())
            return QStringLiteral("请输入验证码");
        return std::nullopt;
    case kModePassword:
        if (first.isEmpty())
            return QStringLiteral("请输入原密码");
        if (second.isEmpty())
            return QStringLiteral("请输入新密码");
        // Tested after the empty check on the new password, so two empty texts are reported as a
        // missing password instead of passing as equal.
        if (third != second)
            return QStringLiteral("两次输入密码不一致！");
        return std::nullopt;
    case kModeName:
        if (first.isEmpty())
            return QStringLiteral("请输入新姓名");
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<QString> QVUserInfoEdit::verifyCodeProblem(const QString &number)
{
    // The same check and text as for the number in mode 0 of inputProblem.
    if (!QVUserTool::isRightPhoneNumber(number))
        return QString::fromUtf8(kWrongPhoneText);
    return std::nullopt;
}

std::optional<QVUserInfoEdit::Change> QVUserInfoEdit::change(int mode, const QString &first,
                                                             const QString &second, const QString &third)
{
    const QString base = QStringLiteral("rest/%1/%2")
                             .arg(roleSegment(QVUserTool::currentUserType()))
                             .arg(QVUserTool::currentUserId());
    switch (mode) {
    case kModeMobile:
        return Change{base + QStringLiteral("/username"),
                      {{QStringLiteral("username"), first},
                       {QStringLiteral("verifyCode"), third},
                       {QStringLiteral("password"), second}}};
    case kModePassword:
        return Change{base + QStringLiteral("/password"),
                      {{QStringLiteral("password_old"), first}, {QStringLiteral("password_new"), second}}};
    case kModeName:
        return Change{base + QStringLiteral("/info"), {{QStringLiteral("name"), first}}};
    // An unknown mode passes inputProblem but yields no request here, so callers must test the
    // result before using it.
    default:
        return std::nullopt;
    }
}
