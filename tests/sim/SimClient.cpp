/*
 * Sends HTTP requests to the simulated server and waits for the replies, keeping the session
 * between calls. Each request is built in one place, where the session, the code and any
 * authorization are added as headers. Starting and finishing are separate steps, so a caller can
 * act while a reply is pending; send joins the two. Signing in uses the same path and stores the
 * session that later requests carry.
 */
#include "SimClient.h"

#include <QHttpMultiPart>
#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "SimServer.h"
#include "support/Pump.h"

namespace {
// Names and values are percent-encoded before joining, so a & or = inside a value cannot split a
// pair: the value a&b under the name x becomes x=a%26b. Serves both the query and the form body.
QByteArray urlEncoded(const sim::SimFields &fields)
{
    QByteArrayList pairs;
    for (const auto &[name, value] : fields)
        pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value));
    return pairs.join('&');
}
} // namespace

SimClient::SimClient(const QString &baseUrl) : m_baseUrl(baseUrl), m_code(sim::SimServer::kDefaultAppCode) {}

QNetworkRequest SimClient::requestFor(const QString &path, const sim::SimFields &query) const
{
    QUrl url(m_baseUrl + QLatin1Char('/') + path);
    if (!query.isEmpty())
        url.setQuery(QString::fromLatin1(urlEncoded(query)));
    QNetworkRequest request(url);
    QStringList cookies;
    if (!m_session.isEmpty())
        cookies.append(QStringLiteral("rsessionid=") + m_session);
    if (!m_code.isEmpty())
        cookies.append(QStringLiteral("code=") + m_code);
    if (!cookies.isEmpty())
        request.setRawHeader("Cookie", cookies.join(QStringLiteral("; ")).toUtf8());
    if (!m_authorization.isEmpty())
        request.setRawHeader("Authorization", m_authorization);
    return request;
}

QNetworkReply *SimClient::start(const QByteArray &method, const QString &path, const sim::SimFields &query,
                                const sim::SimFields &form)
{
    QNetworkRequest request = requestFor(path, query);
    if (form.isEmpty())
        return m_manager.sendCustomRequest(request, method);
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    return m_manager.sendCustomRequest(request, method, urlEncoded(form));
}

QNetworkReply *SimClient::startMultipart(const QString &path, std::unique_ptr<QHttpMultiPart> body,
                                         const QByteArray &method)
{
    QNetworkReply *reply = m_manager.sendCustomRequest(requestFor(path, {}), method, body.get());
    // The body must outlive the transfer, so the reply becomes its parent and finish deletes both
    // when it deletes the reply.
    body.release()->setParent(reply);
    return reply;
}

SimClient::Answer SimClient::send(const QByteArray &method, const QString &path, const sim::SimFields &query,
                                  const sim::SimFields &form)
{
    return finish(start(method, path, query, form));
}

SimClient::Answer SimClient::finish(QNetworkReply *reply)
{
    Answer answer;
    // A timeout only marks the test failed; the code goes on with an unfinished reply, whose
    // missing status reads as 0.
    EXPECT_TRUE(support::pumpUntil([reply] { return reply->isFinished(); })) << "no answer in time";
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.error = reply->error();
    answer.body = reply->readAll();
    answer.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    delete reply;
    return answer;
}

// Lists the account's identities, then signs in as the one at identityIndex: type 0 goes to the
// teacher resource, other types to parents. An account with no identities signs in on the plain
// auth route.
QJsonObject SimClient::signIn(const QString &account, const QString &password, int identityIndex)
{
    const Answer listed =
        send("GET", QStringLiteral("brell_spring/rest/auth"),
             {{QStringLiteral("username"), account}, {QStringLiteral("password"), password}});
    EXPECT_EQ(listed.status, 200);
    const QJsonArray identities = listed.json().array();
    Answer signedIn;
    if (identities.isEmpty()) {
        signedIn = send("POST", QStringLiteral("brell_spring/rest/auth"), {},
                        {{QStringLiteral("username"), account}, {QStringLiteral("password"), password}});
    } else {
        const QJsonObject chosen = identities.at(identityIndex).toObject();
        const QString resource = chosen.value(QStringLiteral("type")).toInt() == 0
                                     ? QStringLiteral("teacher")
                                     : QStringLiteral("parents");
        signedIn = send("POST", QStringLiteral("brell_spring/rest/auth/") + resource, {},
                        {{QStringLiteral("schoolId"),
                          QString::number(chosen.value(QStringLiteral("schoolId")).toInteger())},
                         {QStringLiteral("username"), chosen.value(QStringLiteral("username")).toString()},
                         {QStringLiteral("password"), password}});
    }
    EXPECT_EQ(signedIn.status, 200) << signedIn.body.toStdString();
    const QJsonObject answer = signedIn.json().object();
    // Set whatever the answer was: without an rsessionid this becomes empty, and later requests
    // then send no session cookie.
    m_session = answer.value(QStringLiteral("rsessionid")).toString();
    return answer;
}
