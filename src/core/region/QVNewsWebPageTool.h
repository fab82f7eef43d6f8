#pragma once

#include <optional>

#include <QString>
#include <QVariantMap>

// The rules of the news web page that need no widget. Kinds: 0 regional news, 1 regional notice,
// 2 school news; any other number reads like regional news without a bar button.
//
// The page is the server's "file/news.html" with the record's id, the user's id, "from=app" and the
// page kind ("notice" for a regional notice, else "news"), on the school root for school news and on
// the education root otherwise. That address is also the link that is shared.
class QVNewsWebPageTool
{
public:
    enum class RightButton { None, Menu, Star };

    QVNewsWebPageTool() = delete;

    static bool usesSchoolRoot(int newsType);
    static QString pageKind(int newsType);
    static RightButton rightButton(int newsType);
    static QString moduleName(int newsType);

    // The page address on `root` (ending in "/"): every value is encoded as one query value, so an id
    // holding "&" or "#" cannot add a field or cut the address short.
    static QString pageAddress(const QString &root, int newsType, const QVariantMap &record, qint64 userId);
    // "rest/favorite/<module>/<id>", each one path segment; none for a record without "id".
    static std::optional<QString> favoritePath(int newsType, const QVariantMap &record);
    // The favourite's form; none for a record without "id".
    static std::optional<QVariantMap> favoriteParameters(int newsType, const QVariantMap &record);
};
