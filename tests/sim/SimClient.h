#pragma once

#include <memory>

#include <QByteArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QString>

#include "SimRequest.h"

class QHttpMultiPart;

// A bare HTTP client for talking to the simulated server in tests: sends the two cookies the app
// sends and waits for answers by pumping events.
class SimClient
{
public:
    struct Answer
    {
        int status = 0;
        QNetworkReply::NetworkError error = QNetworkReply::NoError;
        QByteArray body;
        QByteArray contentType;

        QJsonDocument json() const { return QJsonDocument::fromJson(body); }
    };

    explicit SimClient(const QString &baseUrl);

    // The app code cookie; an empty text sends none.
    void setAppCode(const QString &code) { m_code = code; }
    // The session cookie; an empty text sends none.
    void setSession(const QString &session) { m_session = session; }
    // The Authorization header, as the IM server sends it; an empty one sends none.
    void setAuthorization(const QByteArray &value) { m_authorization = value; }

    // Starts a request on `path` (relative to the server, e.g. "brell_spring/rest/auth"): the
    // query goes into the URL, the form into a URL-encoded body. The caller owns the reply.
    QNetworkReply *start(const QByteArray &method, const QString &path, const sim::SimFields &query = {},
                         const sim::SimFields &form = {});
    QNetworkReply *startMultipart(const QString &path, std::unique_ptr<QHttpMultiPart> body,
                                  const QByteArray &method = "POST");
    // Sends and waits for the answer.
    Answer send(const QByteArray &method, const QString &path, const sim::SimFields &query = {},
                const sim::SimFields &form = {});
    // Waits for `reply` to finish and reads it; the reply is deleted.
    static Answer finish(QNetworkReply *reply);

    // The two sign-in steps for `account`: lists the identities, signs in as the one at
    // `identityIndex` (the account's own sign-in when the list is empty) and keeps the new
    // session. Returns the sign-in answer.
    QJsonObject signIn(const QString &account, const QString &password, int identityIndex = 0);

private:
    QNetworkRequest requestFor(const QString &path, const sim::SimFields &query) const;

    QNetworkAccessManager m_manager;
    QString m_baseUrl;
    QString m_code;
    QString m_session;
    QByteArray m_authorization;
};
