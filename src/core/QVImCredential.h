#pragma once

#include <optional>

#include <QString>
#include <QVariant>

// The instant-messaging credential of the current session, kept in memory only: never written to
// disk, never logged. A bureau server that checks the IM server's sign-ins hands one over with each
// sign-in answer ("imToken"), bound to that session and its account; the IM sign-in of that account
// then uses it and nothing else. Only where the server issued none does the IM sign-in fall back to
// the shared password of the app's configuration. The next sign-in answer replaces it and sign-out
// drops it (both through QVSession); a process that has seen no sign-in answer holds none. Main
// thread only.
class QVImCredential
{
public:
    QVImCredential() = delete;

    // The field of the sign-in answer that holds it.
    static constexpr const char *kAnswerField = "imToken";
    // What the bureau server issues: at most this many URL-safe characters. Anything else (outside
    // input) is kept as unusable, so that the IM sign-in fails instead of sending it.
    static constexpr qsizetype kMaxLength = 256;

    // Keeps what a sign-in answer for the IM account `account` (the user id in decimal) held in its
    // credential field: `value` is that field, invalid where the answer had none. A credential
    // replaces the one an IM client signed in as `account` holds for signing in again after a
    // dropped connection.
    static void keep(const QString &account, const QVariant &value);
    // The password of the IM sign-in of `account`: none when the server issued no credential (the
    // caller falls back to the shared password); the credential when one was issued for `account`;
    // an empty text when the one issued is unusable or belongs to another account.
    static std::optional<QString> passwordFor(const QString &account);
    // Forgets it, as at sign-out.
    static void forget();
};
