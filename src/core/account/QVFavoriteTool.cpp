/*
 * Turns a favourite, a loose map read by its module fields, into the strings, parameters and page
 * descriptions its callers use. Nothing here sends a request, opens a page or keeps state, so the
 * functions can be called in any order. Routing goes by the module name alone: the per-kind list
 * handles one case itself and hands the rest to the favourites screen's rules, which wrap news
 * records through the key mapping.
 */
#include "core/account/QVFavoriteTool.h"

#include "core/HSHttpClient.h"
#include "core/VariantValue.h"

namespace {
QString moduleNameOf(const QVariantMap &favorite)
{
    return VariantValue::textValue(favorite.value(QStringLiteral("moduleName")));
}

qint64 moduleIdOf(const QVariantMap &favorite)
{
    return VariantValue::integerValue(favorite.value(QStringLiteral("moduleId")));
}

QVFavoriteTool::Route newsWebPage(int newsType, const QVariantMap &favorite)
{
    return {QStringLiteral("QVNociceNewsWebViewController"),
            {{QStringLiteral("newsType"), newsType},
             {QStringLiteral("dataInfo"), QVFavoriteTool::mappedRecord(favorite)}},
            QVFavoriteTool::Push::TabAware};
}
} // namespace

QString QVFavoriteTool::listPath()
{
    return QStringLiteral("rest/favorite");
}

QVariantMap QVFavoriteTool::listParameters(qint64 userId, const QString &kind)
{
    // Page 0 with kRows rows asks for up to 1000 favourites in one request.
    QVariantMap parameters{
        {QStringLiteral("userId"), userId}, {QStringLiteral("page"), 0}, {QStringLiteral("rows"), kRows}};
    if (!kind.isEmpty())
        parameters.insert(QStringLiteral("moduleName"), kind);
    return parameters;
}

QString QVFavoriteTool::listCacheName(qint64 userId, const QString &kind)
{
    // The kind is part of the name so that a filtered list does not share an entry with the full
    // one: user 7 gives "get_user_favorites_7", and with "news" "get_user_favorites_7_news".
    if (kind.isEmpty())
        return QStringLiteral("get_user_favorites_%1").arg(userId);
    return QStringLiteral("get_user_favorites_%1_%2").arg(userId).arg(kind);
}

QString QVFavoriteTool::itemPath(const QVariantMap &favorite)
{
    // Both segments are filled in by one arg call. With chained calls, a percent sign followed by
    // digits in the first segment could be taken for a place marker.
    return QStringLiteral("rest/favorite/%1/%2")
        .arg(HSHttpClient::pathSegment(moduleNameOf(favorite)),
             HSHttpClient::pathSegment(VariantValue::textValue(favorite.value(QStringLiteral("moduleId")))));
}

QVariantMap QVFavoriteTool::mappedRecord(const QVariantMap &favorite)
{
    // Starts from a full copy, so the module fields stay beside the added keys. A source that is
    // present overwrites its target: id 5 with moduleId 42 becomes id 42.
    QVariantMap record = favorite;
    const std::pair<const char *, const char *> keys[] = {{"id", "moduleId"},
                                                          {"title", "moduleTitle"},
                                                          {"createTime", "moduleTime"},
                                                          {"descriptionSummary", "moduleDescription"}};
    for (const auto &[key, source] : keys)
        if (favorite.contains(QLatin1String(source)))
            record.insert(QLatin1String(key), favorite.value(QLatin1String(source)));
    return record;
}

std::optional<QVFavoriteTool::Route> QVFavoriteTool::favoritesRoute(const QVariantMap &favorite)
{
    const QString name = moduleNameOf(favorite);
    if (name.startsWith(QLatin1String("news")))
        return newsWebPage(name == QLatin1String("news_education") ? 0 : 2, favorite);
    // The id is passed on as the favourite holds it, whereas the notice route below converts it to
    // an integer.
    if (name.startsWith(QLatin1String("weibo")))
        return Route{QStringLiteral("QVWeiboDetailViewController"),
                     {{QStringLiteral("weiboId"), favorite.value(QStringLiteral("moduleId"))},
                      {QStringLiteral("isFromFavorite"), true}},
                     Push::Navigation};
    // Must come before the "notice" prefix test, which would also match this name and open the
    // school notice page instead.
    if (name == QLatin1String("notice_education"))
        return newsWebPage(1, favorite);
    if (name.startsWith(QLatin1String("notice")))
        return Route{QStringLiteral("QVSchoolNoticeDetailViewController"),
                     {{QStringLiteral("dataId"), moduleIdOf(favorite)}},
                     Push::TabAware};
    return std::nullopt;
}

std::optional<QVFavoriteTool::Route> QVFavoriteTool::kindListRoute(const QVariantMap &favorite)
{
    const QString name = moduleNameOf(favorite);
    // "news_education" is left out here and falls through to its web page with newsType 0.
    if (name.startsWith(QLatin1String("news")) && name != QLatin1String("news_education"))
        return Route{QStringLiteral("QVNewsDetailViewController"),
                     {{QStringLiteral("dataId"), moduleIdOf(favorite)},
                      {QStringLiteral("canShowStore"), true},
                      {QStringLiteral("newsType"), 1}},
                     Push::Navigation};
    return favoritesRoute(favorite);
}

QString QVFavoriteTool::kindTitle(const QString &kind)
{
    // Titles need the exact kind, unlike the prefix tests of the routes: "news_education" gets an
    // empty title.
    if (kind == QLatin1String("news"))
        return QStringLiteral("文章");
    if (kind == QLatin1String("weibo"))
        return QStringLiteral("微博");
    if (kind == QLatin1String("notice"))
        return QStringLiteral("公告");
    return QString();
}
