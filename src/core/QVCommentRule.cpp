/*
 * Sorts a comment by its untrimmed length, so one of spaces alone is still sent.
 */
#include "core/QVCommentRule.h"

QVCommentRule::Verdict QVCommentRule::verdict(const QString &text, const QString &tooLongText)
{
    if (text.size() >= kRefusedLength)
        return {Outcome::Refused, QString::fromUtf8(kAlertTitle), tooLongText};
    if (text.isEmpty())
        return {};
    return {Outcome::Send, {}, {}};
}
