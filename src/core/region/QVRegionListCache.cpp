/*
 * Builds the names under which the region's list pages keep their answers, each from a fixed
 * prefix and the ids given. Two pairs coincide: newsList with type 20 equals examNews, and
 * newsList with type 0 equals overview for the same bureau. Changing one format alone would
 * separate them.
 */
#include "core/region/QVRegionListCache.h"

QString QVRegionListCache::newsList(qint64 newsType, const QString &educationId)
{
    return QStringLiteral("get_news_%1_%2").arg(newsType).arg(educationId);
}

QString QVRegionListCache::noticeList(qint64 regionCode)
{
    return QStringLiteral("get_education_notice_list_%1").arg(regionCode);
}

QString QVRegionListCache::examNews(const QString &educationId)
{
    return QStringLiteral("get_news_20_%1").arg(educationId);
}

QString QVRegionListCache::examNewsOfKind(const QString &kind, const QString &educationId)
{
    // Both strings go in with one call, so a percent sign in the kind is not taken for the second
    // marker.
    return QStringLiteral("get_news_%1_%2").arg(kind, educationId);
}

QString QVRegionListCache::overview(const QString &educationId)
{
    return QStringLiteral("get_news_0_%1").arg(educationId);
}

QString QVRegionListCache::adviceList(const QString &educationId)
{
    return QStringLiteral("get_education_advice_%1").arg(educationId);
}

QString QVRegionListCache::adviceDetail(const QString &adviceId)
{
    // Keyed by the advice alone, with no bureau in the name.
    return QStringLiteral("get_school_advice_detail_%1").arg(adviceId);
}

QString QVRegionListCache::channels(const QString &educationId)
{
    return QStringLiteral("get_education_weibo_%1").arg(educationId);
}
