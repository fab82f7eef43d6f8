/*
 * Posts the push tags to the server under the stored session. registerTags() builds the request,
 * parks it in a static list that keeps it alive after the method returns, and starts it. Its
 * finished or failed handler takes it off that list again; the outcome is neither reported nor
 * retried here.
 */
#include "core/QVPushTagUpload.h"

#include <algorithm>
#include <list>

#include <QUrl>

#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpCookie.h"
#include "platform/net/HttpRequest.h"

namespace {
// The registrations on their way; each removes itself when answered.
std::list<platform::HttpRequestPtr> &pushTagUploads()
{
    static std::list<platform::HttpRequestPtr> running;
    return running;
}

void pushTagUploadDone(platform::HttpRequest *request)
{
    pushTagUploads().remove_if(
        [request](const platform::HttpRequestPtr &kept) { return kept.get() == request; });
}
} // namespace

void QVPushTagUpload::registerTags(const QSet<QString> &tags)
{
    const QString session = platform::UserDefaults::standardUserDefaults().stringForKey(
        QString::fromLatin1(QVDefaultsKeys::kRsessionidKey));
    // Without a session nothing is sent, and the tags are not kept for later.
    if (session.isEmpty())
        return;
    platform::HttpRequestPtr request = platform::HttpRequest::create(
        QUrl(QVConfigrationTool::serverAddress() + QLatin1Char('/') + QLatin1String(kPath)));
    // A QSet has no fixed order; sorting makes equal sets give the same sequence of "tag" fields.
    QStringList sorted(tags.cbegin(), tags.cend());
    std::sort(sorted.begin(), sorted.end());
    for (const QString &tag : std::as_const(sorted))
        request->addPostValue(QStringLiteral("tag"), tag);
    request->setRequestCookies(
        {HSHttpClient::cookieValue(session, QStringLiteral("rsessionid")),
         HSHttpClient::cookieValue(QVConfigrationTool::appCode(), QStringLiteral("code"))});
    request->setMethod("POST");
    // Taken before the move below empties `request`. The handlers use it only to find the list
    // entry by address.
    platform::HttpRequest *raw = request.get();
    request->setFinishedHandler([raw] { pushTagUploadDone(raw); });
    request->setFailedHandler([raw] { pushTagUploadDone(raw); });
    // Listed before the start, so that a handler finds the entry however early it runs.
    pushTagUploads().push_back(std::move(request));
    raw->start();
}
