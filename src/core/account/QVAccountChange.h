#pragma once

#include <functional>

#include <QString>

class HSHttpClient;

// The account change of the profile pages: a new number, password or name for the signed-in user, sent
// as one PUT through the screen's request client. The server refuses with a message (a wrong password
// or code, a number already taken): the refusal is a failure with that message, whether it comes with
// a success or a refusal status, and nothing is reported done.
//
// Once the server accepted a new number or password, the remembered sign-in follows it (the number
// and password a silent sign-in uses, and the number the stored identities name), so the next start
// and an identity switch sign in as the changed account. Nothing is remembered before the server
// accepted.
class QVAccountChange
{
public:
    // Runs once the change is accepted and the remembered sign-in follows it.
    using Done = std::function<void()>;
    // The text to show: the server's refusal, else "修改失败".
    using Failed = std::function<void(const QString &message)>;

    static constexpr const char *kChangedText = "修改成功";
    static constexpr const char *kFailedText = "修改失败";

    QVAccountChange() = delete;

    // Sends the change of `mode` (QVUserInfoEdit's modes) with the card's texts: for a new number the
    // number, the password and the code; for a new password the old and the new one; for a name the
    // name. An unknown mode sends nothing.
    static void send(HSHttpClient *client, int mode, const QString &first, const QString &second,
                     const QString &third, Done done, Failed failed);
};
