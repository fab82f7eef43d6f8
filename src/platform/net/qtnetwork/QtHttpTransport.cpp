#include "platform/net/qtnetwork/QtHttpTransport.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "platform/net/qtnetwork/QtHttpTransfer.h"

namespace platform {

QtHttpTransport::QtHttpTransport(QObject *parent) : m_manager(new QNetworkAccessManager(parent))
{
    // Each request sets its own redirect policy and limit; this one holds only for a request that sets
    // none.
    m_manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
}

QtHttpTransport::~QtHttpTransport()
{
    delete m_manager.data();
}

std::unique_ptr<HttpTransfer> QtHttpTransport::send(Request request, HttpTransfer::Handlers handlers)
{
    QNetworkRequest out(request.url);
    out.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    out.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    // A redirect stays on the server of the address the owner chose (and, for an address from outside,
    // checked): another server could hand out any file, and the cookies (the session among them) would
    // go along in the raw header.
    out.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    out.setMaximumRedirectsAllowed(request.maxRedirects);
    // Otherwise upload progress comes at most every 100 ms of real time and a quick upload reports
    // none, not even its end.
    out.setAttribute(QNetworkRequest::EmitAllUploadProgressSignalsAttribute, true);
    for (const auto &[name, value] : std::as_const(request.headers))
        out.setRawHeader(name, value);
    if (request.streamedBody)
        out.setHeader(QNetworkRequest::ContentLengthHeader, request.streamedBody->size());
    if (!request.contentType.isEmpty())
        out.setHeader(QNetworkRequest::ContentTypeHeader, request.contentType);

    QNetworkReply *reply = nullptr;
    if (request.streamedBody) {
        reply = m_manager->sendCustomRequest(out, request.method, request.streamedBody.get());
        // The body lives as long as the transfer that reads it.
        request.streamedBody.release()->setParent(reply);
    } else if (request.method == "GET" && request.body.isEmpty()) {
        reply = m_manager->get(out);
    } else if (request.method == "HEAD") {
        reply = m_manager->head(out);
    } else {
        reply = m_manager->sendCustomRequest(out, request.method, request.body);
    }
    return std::make_unique<QtHttpTransfer>(reply, std::move(handlers));
}

} // namespace platform
