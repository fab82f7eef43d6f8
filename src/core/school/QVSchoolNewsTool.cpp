/*
 * Builds the paths, query parameters and cache names of the news requests. The parameters carry
 * the current education id and the cache names the current school id. Both are read from
 * QVUserTool at the moment of the call, so a map or name kept across a change of identity still
 * holds the old ids.
 */
#include "core/school/QVSchoolNewsTool.h"

#include "core/QVCacheNames.h"
#include "core/QVUserTool.h"

namespace {
QVariantMap parameters(int type, int rows)
{
    return {{QStringLiteral("type"), type},
            {QStringLiteral("educationId"), QVUserTool::currentEducationId()},
            {QStringLiteral("page"), 0},
            {QStringLiteral("rows"), rows}};
}
} // namespace

QString QVSchoolNewsTool::latestNewsPath()
{
    return QStringLiteral("rest/news/list");
}

QString QVSchoolNewsTool::newsPath()
{
    return QStringLiteral("rest/news");
}

QString QVSchoolNewsTool::latestNewsCacheName()
{
    return QString::fromLatin1(QVCacheNames::kSchoolLatestNewsCacheName).arg(QVUserTool::currentSchoolId());
}

QVariantMap QVSchoolNewsTool::overViewParameters()
{
    return parameters(kOverViewType, kOverViewRows);
}

QString QVSchoolNewsTool::overViewCacheName()
{
    return QString::fromLatin1(QVCacheNames::kSchoolOverViewCacheName).arg(QVUserTool::currentSchoolId());
}

// Parameters and cache name both go through this mapping and so agree: opener values 1 and 7 share
// type 1 and one cache entry, while 0 becomes type 2.
int QVSchoolNewsTool::newsListType(int newsType)
{
    return newsType == 0 ? kParentNewsType : kSchoolNewsType;
}

QVariantMap QVSchoolNewsTool::newsListParameters(int newsType)
{
    return parameters(newsListType(newsType), kNewsListRows);
}

QString QVSchoolNewsTool::newsListCacheName(int newsType)
{
    return QString::fromLatin1(QVCacheNames::kSchoolNewsListCacheName)
        .arg(QVUserTool::currentSchoolId())
        .arg(newsListType(newsType));
}
