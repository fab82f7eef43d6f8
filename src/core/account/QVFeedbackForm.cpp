/*
 * Checks the feedback form's input and builds the fields for its two modes. The field builders
 * check nothing themselves, so the form's check has to pass before they are used.
 */
#include "core/account/QVFeedbackForm.h"

#include "core/QVUserTool.h"

std::optional<QString> QVFeedbackForm::problem(int mode, const QString &text, const QString &shownCode,
                                               const QString &typedCode, const QString &contact)
{
    if (text.isEmpty())
        return QStringLiteral("请输入内容！");
    // App feedback is done here: its codes and contact are not looked at.
    if (mode != kAdviceReply)
        return std::nullopt;
    // Both sides are upper-cased, so "aB3d" matches "Ab3D".
    if (typedCode.toUpper() != shownCode.toUpper())
        return QStringLiteral("验证码错误");
    if (contact.isEmpty())
        return QStringLiteral("请输入联系方式！");
    return std::nullopt;
}

QVariantMap QVFeedbackForm::feedbackFields(const QString &text, const QString &contact)
{
    // A null contact becomes an empty, non-null string.
    return {{QStringLiteral("description"), text},
            {QStringLiteral("mobile"), contact.isNull() ? QStringLiteral("") : contact},
            {QStringLiteral("moduleId"), 0},
            {QStringLiteral("module"), QStringLiteral("feedback")}};
}

QVariantMap QVFeedbackForm::adviceReplyFields(const QString &text, const QString &contact,
                                              const QVariant &adviceId)
{
    // The bureau and user name are read at the moment of the call, so they follow whoever is
    // signed in then.
    return {{QStringLiteral("educationId"), QVUserTool::currentEducationId()},
            {QStringLiteral("description"), text},
            {QStringLiteral("mobile"), contact},
            {QStringLiteral("adviceId"), adviceId},
            {QStringLiteral("userName"), QVUserTool::currentUserNickName()}};
}
