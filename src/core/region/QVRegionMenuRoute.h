#pragma once

#include <optional>

#include <QString>
#include <QVariantMap>

// Where a module of the bureau's strip leads, without widgets. A module with sub-items ("hasViriv")
// opens the public pages container; any other opens the page of its "tag" by the routing table, or
// nothing. Inside the container a sub-item's page comes from the embedding table, which differs: the
// kinds without an embeddable page show the placeholder, and only the region page gets a title.
//
// Tag 1 (the schools of the region) follows the bureau's region code: a district (not a multiple of 100)
// opens its school types, a city or province the region page.
class QVRegionMenuRoute
{
public:
    struct Page
    {
        QString className;
        QString title;       // set only when the page gets one
        qint64 newsType = 0; // the news list's column
        int aType = 0;       // the school page's mode
        qint64 regionCode = 0;
        QString linkString; // the web page's address

        bool operator==(const Page &other) const = default;
    };

    static constexpr const char *kContainerClass = "QVHomePublicViewController";
    static constexpr const char *kPlaceholderClass = "QVSexondDefaultViewController";
    static constexpr qint64 kEmbeddedNewsType = 53;
    static constexpr const char *kDeadLink = "xx";

    QVRegionMenuRoute() = delete;

    static qint64 tagOf(const QVariantMap &item);
    static bool opensContainer(const QVariantMap &item);
    // The analytics event of a tap on the item: "edc_<tag>".
    static QString eventName(const QVariantMap &item);
    // The page a tap on an item without sub-items opens, titled with its "title"; none for the tags
    // without a page.
    static std::optional<Page> routeFor(const QVariantMap &item, qint64 regionCode,
                                        const QString &portalAddress);
    // The page the container embeds for a sub-item.
    static Page embeddedPageFor(const QVariantMap &item, qint64 regionCode, const QString &portalAddress);

private:
    static Page regionIntroPage(qint64 regionCode);
};
