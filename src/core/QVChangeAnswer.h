#pragma once

#include <optional>

#include <QString>
#include <QVariant>

#include "platform/net/HttpError.h"

// The one rule for answers to a change (a post, an edit, a deletion): the server refuses by
// answering a map whose "success" is false, and that map's "message" is what the user reads. It
// answers so either with a success status (the answer reaches the success block) or with a refusal
// status (the failure block gets it as the error's body); both read the same here.
class QVChangeAnswer
{
public:
    // Whether `answer` refuses the change. Any other answer (a list, text, a map without
    // "success" or with "success" true) is not a refusal.
    static bool isRefusal(const QVariant &answer);
    // The refusal's "message"; `fallback` when the refusal carries no text of its own. Nothing when
    // `answer` is not a refusal.
    static std::optional<QString> refusalMessage(const QVariant &answer, const QString &fallback);
    // The same for a failed request whose body holds a refusal (as JSON); nothing for any other
    // failure (no answer, an error page, a body that is not a refusal).
    static std::optional<QString> refusalMessage(const platform::HttpError &error, const QString &fallback);
    // The text to show for a failed change: the refusal's message when the body holds one, else
    // `fallback` (the operation's own failure text).
    static QString failureText(const platform::HttpError &error, const QString &fallback);
};
