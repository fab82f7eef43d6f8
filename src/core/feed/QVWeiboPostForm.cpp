/*
 * Checks the composer's text and builds the parameters to send; parameters() does not check the
 * text itself, so refusal() has to be asked first.
 */
#include "core/feed/QVWeiboPostForm.h"

std::optional<QVWeiboPostForm::Refusal> QVWeiboPostForm::refusal(const QString &text)
{
    if (text.isEmpty())
        return Refusal::Empty;
    // 300 units pass and 301 are refused.
    if (text.size() > kMaxLength)
        return Refusal::TooLong;
    return std::nullopt;
}

QVariantMap QVWeiboPostForm::parameters(int weiboType, const QString &text, const QVariant &currentClassId)
{
    QVariantMap parameters{{QStringLiteral("description"), text}};
    if (weiboType == 0)
        parameters.insert(QStringLiteral("classesId"), currentClassId);
    else if (weiboType == 1)
        parameters.insert(QStringLiteral("classesId"), 0);
    return parameters;
}
