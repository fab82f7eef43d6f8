#pragma once

#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The rules of the region tab's home that need no widgets: the latest list's paging and cache, the
// carousel's items, the bureau logo's address and which page a latest-list or focus record opens.
class QVRegionHomeTool
{
public:
    enum class Page { None, NoticeWebPage, NewsWebPage, AdviceDetail, ActivityDetail };

    static constexpr int kFirstRows = 20;
    static constexpr int kMoreRows = 40;

    QVRegionHomeTool() = delete;

    // The rows a pull-up asks for with `shown` records on screen: 20 while fewer than 20 show, else 40.
    static int rowsForPullUp(qsizetype shown);
    // Whether the pull-up loader stays on after an answer of `answered` records (off from 40 on).
    static bool keepsLoaderAfter(qsizetype answered);

    // The latest list's cache name; it carries the bureau, so another bureau's list never shows.
    static QString latestListCacheName(const QString &educationId);
    // "<education root>file/<id>/logo-v2.png?time=2".
    static QString logoUrl(const QString &educationRoot, const QString &educationId);

    // One carousel item ("image", "tag": the record's index, "title") per focus record of a known
    // "dataType" (0 marquee, 1 activity); records of other kinds give none.
    static QVariantList carouselItems(const QVariantList &records, const QString &educationRoot,
                                      const QString &educationId);

    static Page pageFor(const QVariantMap &record);
    // What the news web page gets: a copy of the record whose "id" is its "moduleId".
    static QVariantMap webPageInfo(const QVariantMap &record);
};
