/*
 * Builds the path and record for a post's favourite and decides the detail page's feed mode and
 * whether its opener refreshes. The methods are static and share no state.
 */
#include "core/feed/QVWeiboFavorite.h"

#include "core/HSHttpClient.h"
#include "core/VariantValue.h"

QString QVWeiboFavorite::statePath(const QVariant &postId)
{
    return QStringLiteral("%1/%2/%3")
        .arg(QString::fromLatin1(kAddPath), QString::fromLatin1(kModuleName),
             HSHttpClient::pathSegment(VariantValue::textValue(postId)));
}

QVariantMap QVWeiboFavorite::favoriteRecord(const QVariantMap &post)
{
    const QVariant id = post.value(QStringLiteral("id"));
    // An id with empty text counts as missing too, so callers must check for an empty map before
    // sending.
    if (!id.isValid() || id.isNull() || VariantValue::textValue(id).isEmpty())
        return {};
    return {{QStringLiteral("moduleTitle"), post.value(QStringLiteral("description"))},
            {QStringLiteral("moduleName"), QString::fromLatin1(kModuleName)},
            {QStringLiteral("moduleId"), id},
            {QStringLiteral("moduleTime"), post.value(QStringLiteral("createTime"))}};
}

int QVWeiboFavorite::feedType(int detailType)
{
    return detailType == 5 ? 5 : 4;
}

bool QVWeiboFavorite::callsRefresh(Leave leave, bool isFromFavorite)
{
    // Without a default label the compiler can warn when Leave gains a value that is not handled
    // here.
    switch (leave) {
    case Leave::Back:
        return !isFromFavorite;
    case Leave::PostDeleted:
    case Leave::FavoriteRemoved:
    case Leave::PostGone:
        return true;
    }
    return false;
}
