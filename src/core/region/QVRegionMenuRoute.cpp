/*
 * Translates a menu item into a description of the page to open: a class name plus the few values
 * that page needs. Two tables do this by tag, routeFor for a tap and embeddedPageFor for a page
 * inside the container. routeFor does not look at "hasViriv", so opensContainer has to be asked
 * first. The small helpers fill in only the fields their page uses and leave the others at their
 * defaults.
 */
#include "core/region/QVRegionMenuRoute.h"

#include "core/region/QVRegionIntroTool.h"

namespace {
QVRegionMenuRoute::Page menuRoutePage(const char *className)
{
    QVRegionMenuRoute::Page page;
    page.className = QString::fromLatin1(className);
    return page;
}

QVRegionMenuRoute::Page menuRouteNews(qint64 newsType)
{
    QVRegionMenuRoute::Page page = menuRoutePage("QVEdcNewsViewController");
    page.newsType = newsType;
    return page;
}

QVRegionMenuRoute::Page menuRouteLink(const QString &address)
{
    QVRegionMenuRoute::Page page = menuRoutePage("QVLinkWebViewController");
    page.linkString = address;
    return page;
}
} // namespace

qint64 QVRegionMenuRoute::tagOf(const QVariantMap &item)
{
    // A missing or non-numeric tag reads as 0, which routeFor sends to the notice list and
    // embeddedPageFor to the placeholder.
    return item.value(QStringLiteral("tag")).toLongLong();
}

bool QVRegionMenuRoute::opensContainer(const QVariantMap &item)
{
    return item.value(QStringLiteral("hasViriv")).toBool();
}

QString QVRegionMenuRoute::eventName(const QVariantMap &item)
{
    // Takes the tag as text rather than through tagOf, so an item without one gives "edc_" and not
    // "edc_0".
    return QStringLiteral("edc_%1").arg(item.value(QStringLiteral("tag")).toString());
}

QVRegionMenuRoute::Page QVRegionMenuRoute::regionIntroPage(qint64 regionCode)
{
    // The region page is returned without the code, so the caller cannot read it from the result.
    // Code 330100 takes this branch, while 330106 goes on to the school types with its code filled
    // in.
    if (QVRegionIntroTool::opensRegionPage(regionCode))
        return menuRoutePage("QVEducationIntroViewController");
    Page page = menuRoutePage("QVIntroCommonViewController");
    page.aType = QVRegionIntroTool::SchoolTypes;
    page.regionCode = regionCode;
    return page;
}

std::optional<QVRegionMenuRoute::Page> QVRegionMenuRoute::routeFor(const QVariantMap &item, qint64 regionCode,
                                                                   const QString &portalAddress)
{
    // Used only by the news tags; absent, it becomes column 0.
    const qint64 subType = item.value(QStringLiteral("subType")).toLongLong();
    std::optional<Page> page;
    switch (tagOf(item)) {
    // These tags share one news list page and differ only in the column their "subType" names.
    case -1:
    case 2:
    case 3:
    case 8:
    case 18:
    case 19:
        page = menuRouteNews(subType);
        break;
    case 0:
        page = menuRoutePage("QVEdcNoticeListViewController");
        break;
    case 1:
        page = regionIntroPage(regionCode);
        break;
    case 4:
        page = menuRoutePage("QVEdcConsultViewController");
        break;
    case 5:
        page = menuRoutePage("QVEducationWebViewController");
        break;
    case 6:
        page = menuRoutePage("QVExaminationNewsViewController");
        break;
    case 7:
        page = menuRouteLink(portalAddress);
        break;
    case 9:
        page = menuRoutePage("QVServiceIntroViewController");
        break;
    case 10:
        page = menuRoutePage("QVEdcOverViewController");
        break;
    case 13:
        page = menuRoutePage("QVEducationAdviceViewController");
        break;
    default:
        // Leaving here guarantees that the optional holds a page when the title is set below.
        return std::nullopt;
    }
    // Set once for every routed page; an item without a title gives an empty string.
    page->title = item.value(QStringLiteral("title")).toString();
    return page;
}

QVRegionMenuRoute::Page QVRegionMenuRoute::embeddedPageFor(const QVariantMap &item, qint64 regionCode,
                                                           const QString &portalAddress)
{
    switch (tagOf(item)) {
    // Alone among the embedded news tags in taking its column from the item. Tags 2, 3, 8, 18 and
    // 19, news lists in routeFor, fall through to the placeholder here.
    case -1:
        return menuRouteNews(item.value(QStringLiteral("subType")).toLongLong());
    case 1: {
        Page page = regionIntroPage(regionCode);
        // regionIntroPage leaves the title empty, so it is added here, as this table has no shared
        // step at the end.
        page.title = item.value(QStringLiteral("title")).toString();
        return page;
    }
    case 4:
        return menuRoutePage("QVEdcConsultViewController");
    case 5:
        return menuRoutePage("QVEducationWebViewController");
    case 7:
        return menuRouteLink(portalAddress);
    case 9:
        return menuRoutePage("QVServiceIntroViewController");
    case 10:
        return menuRoutePage("QVEdcOverViewController");
    case 13:
        return menuRoutePage("QVEducationAdviceViewController");
    case 20:
        // Unlike tag 7, this ignores the portal address and uses a fixed string.
        return menuRouteLink(QString::fromLatin1(kDeadLink));
    case 21:
        // The column is a constant, so the item's "subType" has no effect.
        return menuRouteNews(kEmbeddedNewsType);
    default:
        // The container always gets a page to embed, which is why this function returns a plain
        // Page where routeFor returns an optional.
        return menuRoutePage(kPlaceholderClass);
    }
}
