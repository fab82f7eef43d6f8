/*
 * Sends one account change to the server and then brings the stored sign-in data in line with it.
 * QVUserInfoEdit builds the path and parameters, the client sends them, and QVChangeAnswer looks
 * for a refusal in the answer. Only an answer without a refusal reaches followAcceptedChange,
 * which saves what the mode requires and then calls done.
 */
#include "core/account/QVAccountChange.h"

#include <optional>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "core/account/QVUserInfoEdit.h"

namespace {

QString accountChangeFailedText()
{
    return QString::fromUtf8(QVAccountChange::kFailedText);
}

// The number the account signs in with now: the remembered one, else the stored record's.
QString currentLoginName()
{
    const QString remembered = QVUserTool::defaultLoginName();
    if (!remembered.isEmpty())
        return remembered;
    return VariantValue::textValue(QVUserTool::currentUserInfo().value(QStringLiteral("username")));
}

// The remembered sign-in after an accepted change; `done` once the password store took it.
void followAcceptedChange(int mode, const QString &first, const QString &second,
                          const QVAccountChange::Done &done)
{
    if (mode == QVUserInfoEdit::kModeMobile) {
        // The password the server just checked goes with the new number.
        QVSession::followNewLoginName(first);
        // The bool result of the save is ignored: done also runs when it is false, because the
        // server has already accepted the change.
        QVUserTool::saveDefaultLogin(first, second, [done](bool) { done(); });
        return;
    }
    if (mode == QVUserInfoEdit::kModePassword) {
        // The number stays the same here, so the current one is looked up and saved with the new
        // password; `first` is not used.
        QVUserTool::saveDefaultLogin(currentLoginName(), second, [done](bool) { done(); });
        return;
    }
    done();
}

} // namespace

void QVAccountChange::send(HSHttpClient *client, int mode, const QString &first, const QString &second,
                           const QString &third, Done done, Failed failed)
{
    const std::optional<QVUserInfoEdit::Change> change = QVUserInfoEdit::change(mode, first, second, third);
    // With no client or no valid change, neither done nor failed is called, so a caller must not
    // wait for one.
    if (!client || !change)
        return;
    client->httpResqustSessionWithUrlString(
        change->path, QStringLiteral("PUT"), change->parameters,
        [mode, first, second, done, failed](const QVariant &answer) {
            // A successful request can still carry a refusal in its body, so the answer is
            // examined before anything is stored.
            if (const std::optional<QString> refusal =
                    QVChangeAnswer::refusalMessage(answer, accountChangeFailedText())) {
                failed(*refusal);
                return;
            }
            followAcceptedChange(mode, first, second, done);
        },
        [failed](const platform::HttpError &error) {
            failed(QVChangeAnswer::failureText(error, accountChangeFailedText()));
        });
}
