/*
 * Runs one user request at a time through an HTTP client it owns, and passes a checked answer
 * first to the session's bookkeeping, then to the caller, then to the cache. Replacing or
 * cancelling the client is what keeps an outdated answer from the caller.
 */
#include "core/messages/QVChatUserLookup.h"

#include "core/HSHttpClient.h"
#include "core/messages/QVChatUserManager.h"
#include "core/messages/QVChatUserRefresh.h"

QVChatUserLookup::QVChatUserLookup() = default;

QVChatUserLookup::~QVChatUserLookup()
{
    cancel();
}

void QVChatUserLookup::cancel()
{
    if (m_client)
        m_client->cancelHTTPRequest();
    m_client.reset();
}

HSHttpClient *QVChatUserLookup::httpClientInit()
{
    cancel();
    m_client = std::make_unique<HSHttpClient>();
    return m_client.get();
}

void QVChatUserLookup::requestUserInfoWithUserId(const QString &userId, RecordBlock found,
                                                 FailureBlock failed)
{
    HSHttpClient *client = httpClientInit();
    client->httpResqustSessionWithUrlString(
        QStringLiteral("rest/user/") + HSHttpClient::pathSegment(userId), QStringLiteral("GET"), {},
        [userId, found = std::move(found)](const QVariant &answer) {
            if (answer.typeId() != QMetaType::QVariantMap)
                return;
            const QVariantMap record = answer.toMap();
            // Neither callback runs for an answer refused here or above, so a caller can't count
            // on hearing back.
            if (!QVChatUserManager::isRecordOfUser(record, userId))
                return;
            // Comes before the two steps below because both can lead a view to call refreshUser(),
            // which must already find this user answered.
            QVChatUserRefresh::sharedInstance().noteAnswered(userId);
            if (found)
                found(record);
            QVChatUserManager::sharedInstance().addChatUser(record, userId);
        },
        [failed = std::move(failed)](const platform::HttpError &error) {
            if (failed)
                failed(error);
        });
}
