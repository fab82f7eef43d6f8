/*
 * Builds the addresses an activity is shared and opened with, and sorts links by where they lead.
 * menuLink falls back from the record's link to the built page address, browserLink narrows that
 * result to web addresses, and detailRoute sorts a link the caller passes in. isWebAddress is the
 * test the last two share.
 */
#include "core/region/QVActivityLinkTool.h"

#include <QUrl>

#include "core/HSHttpClient.h"
#include "core/VariantValue.h"

QString QVActivityLinkTool::pageAddress(const QString &educationRoot, const QVariantMap &activity)
{
    return QStringLiteral("%1/file/html/activity/%2.html")
        .arg(educationRoot,
             HSHttpClient::pathSegment(VariantValue::textValue(activity.value(QStringLiteral("id")))));
}

QString QVActivityLinkTool::linkText(const QVariantMap &activity)
{
    return VariantValue::textValue(activity.value(QStringLiteral("link")));
}

QString QVActivityLinkTool::menuLink(const QString &educationRoot, const QVariantMap &activity)
{
    const QString link = linkText(activity);
    return link.isEmpty() ? pageAddress(educationRoot, activity) : link;
}

QString QVActivityLinkTool::browserLink(const QString &educationRoot, const QVariantMap &activity)
{
    QString link = menuLink(educationRoot, activity);
    // The short prefix covers both forms that detailRoute tells apart; without this step the check
    // below would turn such a link into an empty result.
    if (link.startsWith(QLatin1String("WeiChat")))
        link = pageAddress(educationRoot, activity);
    return isWebAddress(link) ? link : QString();
}

QVActivityLinkTool::Route QVActivityLinkTool::detailRoute(const QString &link, const QString &articleAddress)
{
    if (link.isEmpty())
        return Route::None;
    // Has to come before the general web case at the end, which would also accept an article
    // address. An empty articleAddress is ruled out because every text starts with the empty one,
    // and each web link would then go to the system.
    if (!articleAddress.isEmpty() && link.startsWith(articleAddress) && isWebAddress(link))
        return Route::System;
    if (link.startsWith(QLatin1String("WeiChatNew")))
        return Route::WeChatWebPage;
    if (link.startsWith(QLatin1String("WeiChatOld")))
        return Route::WeChatProfile;
    return isWebAddress(link) ? Route::InAppWeb : Route::None;
}

bool QVActivityLinkTool::isWebAddress(const QString &link)
{
    // Text without a scheme parses as a relative path with no host, so it is refused.
    const QUrl url(link, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == u"http" || scheme == u"https");
}
