/*
 * Checks names typed into the account forms and builds the path that requests an SMS code.
 */
#include "core/account/QVAccountForm.h"

#include <QRegularExpression>

#include "core/HSHttpClient.h"

std::optional<QString> QVAccountForm::registrationName(const QString &typed)
{
    static const QRegularExpression rule(
        QStringLiteral("^[\\x{4E00}-\\x{9FA5}a-zA-Z]{1,%1}$").arg(kMaxRegistrationNameLength));
    const QString trimmed = typed.trimmed();
    QString withoutBlanks = trimmed;
    // Removes plain spaces for the test only: "Li Ming" is tested as six letters and returned with
    // its space. An inner tab stays and breaks the rule.
    withoutBlanks.remove(QLatin1Char(' '));
    if (trimmed.isEmpty() || !rule.match(withoutBlanks).hasMatch())
        return std::nullopt;
    return trimmed;
}

std::optional<QString> QVAccountForm::childNameProblem(const QString &typed)
{
    if (typed.isEmpty())
        return QStringLiteral("请输入姓名");
    if (typed.size() > kMaxChildNameLength)
        return QStringLiteral("姓名过长！");
    return std::nullopt;
}

QString QVAccountForm::verifyCodePath(const QString &phone)
{
    // pathSegment encodes the phone text so that it stays one segment of the path.
    return QStringLiteral("rest/%1").arg(QStringLiteral("verify")) + QLatin1Char('/') +
           HSHttpClient::pathSegment(phone);
}
