#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QVariantMap>

#include "platform/net/HttpError.h"

class HSHttpClient;

// The user lookup of the chat-user views: GET "rest/user/<id>" with the session cookie. An answer that
// is the record of that user is handed to the caller and then given to the chat-user cache under the
// looked-up id (the user counts as answered in this session for QVChatUserRefresh); any other answer
// is dropped, and a failed request only reaches `failed`. At most one
// lookup runs: starting one, cancelling, or destroying the lookup drops the pending one, whose answer
// then never arrives.
class QVChatUserLookup
{
public:
    using RecordBlock = std::function<void(const QVariantMap &record)>;
    using FailureBlock = std::function<void(const platform::HttpError &error)>;

    QVChatUserLookup();
    ~QVChatUserLookup();
    QVChatUserLookup(const QVChatUserLookup &) = delete;
    QVChatUserLookup &operator=(const QVChatUserLookup &) = delete;

    void requestUserInfoWithUserId(const QString &userId, RecordBlock found, FailureBlock failed = {});
    void cancel();

private:
    // Cancels and drops the previous client, then makes a new one without a progress indicator.
    HSHttpClient *httpClientInit();

    std::unique_ptr<HSHttpClient> m_client;
};
