#pragma once

#include <QVariant>

// How the detail pages read the server's answers to their favourite and delete requests.
class QVDetailAnswer
{
public:
    QVDetailAnswer() = delete;

    // A change is done only when the answer says so: a map whose "success" is true. Anything else (a
    // refusal, a list, text, an empty answer) is no success.
    static bool saysSuccess(const QVariant &answer);
    // The favourite-state answer: a boolean as it is, a number non-zero, a text "true" or a number
    // other than zero; anything else (none, a list, a record) counts as not stored.
    static bool storedState(const QVariant &answer);
};
