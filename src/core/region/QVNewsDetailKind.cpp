/*
 * Turns a news type number into a Kind record and answers the detail page's questions from it. A
 * caller first asks kind(), which yields nothing for an unknown number, then hands the result to
 * detailPath, cacheName, title, timeMSecs and favoriteParameters, which read its fields instead of
 * testing the type again. The delete path, the favourite's module name and the delete button's
 * rule work from plain numbers and need no Kind. Nothing is stored between calls.
 */
#include "core/region/QVNewsDetailKind.h"

#include "core/HSHttpClient.h"
#include "core/QVCacheNames.h"
#include "core/VariantValue.h"

namespace {
using Kind = QVNewsDetailKind::Kind;
using Loader = QVNewsDetailKind::Loader;

// Fills the fields that the news types share. One flag sets both the request root and the body
// root, so for these kinds the two cannot differ. The values follow the order in which Kind
// declares its fields, so moving a field there means changing these lists too.
Kind newsKind(int type, bool education, const char *cacheFormat)
{
    return {type,
            QStringLiteral("news"),
            education,
            education,
            Loader::News,
            cacheFormat,
            QStringLiteral("title"),
            QStringLiteral("createTime"),
            true};
}

// Kinds built here use the school root for request and body, take their title from "name" and
// offer no favourite.
Kind baseKind(int type, const char *resource, const char *cacheFormat)
{
    return {type,
            QString::fromLatin1(resource),
            false,
            false,
            Loader::Base,
            cacheFormat,
            QStringLiteral("name"),
            QStringLiteral("createTime"),
            false};
}
} // namespace

std::optional<Kind> QVNewsDetailKind::kind(int newsType)
{
    switch (newsType) {
    case 0:
        return newsKind(0, true, QVCacheNames::kEducationNewsDetailCacheName);
    case 1:
    // The three types share everything but the number, which is passed on so that Kind::type still
    // tells them apart.
    case 5:
    case 6:
        return newsKind(newsType, false, QVCacheNames::kNewsDetailCacheName);
    case 2:
        return baseKind(2, "cook", QVCacheNames::kCookDetailCacheName);
    case 3:
        return baseKind(3, "elective", QVCacheNames::kElectiveDetailCacheName);
    case 4:
        return baseKind(4, "courseKnowledge", QVCacheNames::kKnowledgeDetailCacheName);
    case 7:
        // Written out because neither helper fits: the request and the body use different roots,
        // and the time is read from "time" rather than "createTime".
        return Kind{7,
                    QStringLiteral("faq"),
                    true,
                    false,
                    Loader::Question,
                    QVCacheNames::kProcedureDetailCacheName,
                    QStringLiteral("title"),
                    QStringLiteral("time"),
                    false};
    default:
        return std::nullopt;
    }
}

QString QVNewsDetailKind::detailPath(const Kind &kind, qint64 id)
{
    return QStringLiteral("rest/%1/%2").arg(kind.resource, HSHttpClient::pathSegment(QString::number(id)));
}

QString QVNewsDetailKind::cacheName(const Kind &kind, qint64 id)
{
    // The id replaces the format's place marker; a format without one would give every record of
    // the kind the same cache name.
    return QString::fromLatin1(kind.cacheFormat).arg(id);
}

QString QVNewsDetailKind::deletePath(qint64 id)
{
    // The resource is fixed because showsDelete admits type 4 alone; the result equals detailPath
    // for that kind.
    return QStringLiteral("rest/courseKnowledge/%1").arg(HSHttpClient::pathSegment(QString::number(id)));
}

QString QVNewsDetailKind::favoriteModuleName(int newsType)
{
    // Every type but 0 gets the school module, so 1, 5 and 6 are filed under the same name.
    return QString::fromLatin1(newsType == 0 ? kEducationModule : kSchoolModule);
}

QString QVNewsDetailKind::title(const Kind &kind, const QVariantMap &record)
{
    return VariantValue::textValue(record.value(kind.titleKey));
}

double QVNewsDetailKind::timeMSecs(const Kind &kind, const QVariantMap &record)
{
    return VariantValue::doubleValue(record.value(kind.timeKey));
}

std::optional<QVariantMap> QVNewsDetailKind::favoriteParameters(const Kind &kind, const QVariantMap &record)
{
    if (!kind.offersFavorite)
        return std::nullopt;
    const QString id = VariantValue::textValue(record.value(QStringLiteral("id")));
    const QString heading = title(kind, record);
    // The id and title must hold text, but for the time the key's presence is enough, and its
    // value is passed on unconverted below. Reading "createTime" directly agrees with timeKey,
    // since the kinds that offer a favourite all come from newsKind.
    if (id.isEmpty() || heading.isEmpty() || !record.contains(QStringLiteral("createTime")))
        return std::nullopt;
    return QVariantMap{{QStringLiteral("moduleName"), favoriteModuleName(kind.type)},
                       {QStringLiteral("moduleTitle"), heading},
                       {QStringLiteral("moduleId"), id},
                       {QStringLiteral("moduleTime"), record.value(QStringLiteral("createTime"))}};
}

bool QVNewsDetailKind::showsDelete(int newsType, bool canShowDelete, int userType)
{
    return canShowDelete && newsType == 4 && userType == 0;
}
