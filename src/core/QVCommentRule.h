#pragma once

#include <QString>

// The one rule for a comment typed into a comment bar, before anything is sent: an empty text does
// nothing; a text of 256 UTF-16 units or more is refused with an alert titled "提示" whose text the
// caller names (each kind of comment words it its own way); anything else (1 to 255 units) is sent.
class QVCommentRule
{
public:
    static constexpr qsizetype kRefusedLength = 256;
    static constexpr const char *kAlertTitle = "提示";
    static constexpr const char *kTooLongText = "评论不能超过256个字";

    enum class Outcome { Nothing, Refused, Send };

    struct Verdict
    {
        Outcome outcome = Outcome::Nothing;
        // Set only for Refused.
        QString alertTitle;
        QString alertText;
    };

    QVCommentRule() = delete;

    static Verdict verdict(const QString &text, const QString &tooLongText = QString::fromUtf8(kTooLongText));
};
