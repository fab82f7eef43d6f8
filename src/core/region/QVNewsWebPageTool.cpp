/*
 * Builds the addresses, request paths and form values of the news web page from a news type and
 * the record shown. The type selects the root, the page kind, the bar button and the favourite's
 * module, each through its own small function. pageAddress does not choose the root: the caller
 * asks usesSchoolRoot and passes the matching one in. favoritePath and favoriteParameters take id
 * and module from the same helpers, so both refer to the same favourite.
 */
#include "core/region/QVNewsWebPageTool.h"

#include <QUrl>

#include "core/HSHttpClient.h"
#include "core/VariantValue.h"

namespace {
QString recordId(const QVariantMap &record)
{
    return VariantValue::textValue(record.value(QStringLiteral("id")));
}

QString queryValue(const QString &text)
{
    // Percent encoding yields plain ASCII, so the Latin-1 conversion loses nothing; "a&b" becomes
    // "a%26b".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}
} // namespace

bool QVNewsWebPageTool::usesSchoolRoot(int newsType)
{
    return newsType == 2;
}

QString QVNewsWebPageTool::pageKind(int newsType)
{
    return newsType == 1 ? QStringLiteral("notice") : QStringLiteral("news");
}

QVNewsWebPageTool::RightButton QVNewsWebPageTool::rightButton(int newsType)
{
    switch (newsType) {
    case 0:
    case 2:
        return RightButton::Menu;
    case 1:
        return RightButton::Star;
    default:
        return RightButton::None;
    }
}

QString QVNewsWebPageTool::moduleName(int newsType)
{
    // Types outside 1 and 2 fall back to the regional news module, even those for which
    // rightButton shows no button.
    switch (newsType) {
    case 1:
        return QStringLiteral("notice_education");
    case 2:
        return QStringLiteral("news_brell");
    default:
        return QStringLiteral("news_education");
    }
}

QString QVNewsWebPageTool::pageAddress(const QString &root, int newsType, const QVariantMap &record,
                                       qint64 userId)
{
    // All four values go into a single arg call, which replaces the markers in one pass. With
    // chained calls an encoded id such as "a%2Cb" would bring in a "%2" that the next call takes
    // for a marker.
    return QStringLiteral("%1file/news.html?id=%2&userId=%3&from=app&m=%4")
        .arg(root, queryValue(recordId(record)), QString::number(userId), pageKind(newsType));
}

std::optional<QString> QVNewsWebPageTool::favoritePath(int newsType, const QVariantMap &record)
{
    const QString id = recordId(record);
    // An empty id would leave the path ending in a bare slash that names no favourite.
    if (id.isEmpty())
        return std::nullopt;
    return QStringLiteral("rest/favorite/%1/%2")
        .arg(HSHttpClient::pathSegment(moduleName(newsType)), HSHttpClient::pathSegment(id));
}

std::optional<QVariantMap> QVNewsWebPageTool::favoriteParameters(int newsType, const QVariantMap &record)
{
    const QString id = recordId(record);
    if (id.isEmpty())
        return std::nullopt;
    // Only the id is required here; a missing title, time or summary does not stop the form.
    return QVariantMap{
        {QStringLiteral("moduleName"), moduleName(newsType)},
        {QStringLiteral("moduleTitle"), VariantValue::textValue(record.value(QStringLiteral("title")))},
        {QStringLiteral("moduleId"), id},
        {QStringLiteral("moduleTime"), VariantValue::textValue(record.value(QStringLiteral("createTime")))},
        {QStringLiteral("moduleDescription"),
         VariantValue::textValue(record.value(QStringLiteral("descriptionSummary")))}};
}
