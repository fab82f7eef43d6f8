#pragma once

#include <optional>

#include <QString>
#include <QVariantMap>

// The favourites of the "me" tab without widgets: their requests and cache names, the record a news
// page takes, and which page a favourite opens by its kind ("moduleName").
class QVFavoriteTool
{
public:
    static constexpr int kRows = 1000;
    static constexpr const char *kLoadingText = "加载...";
    static constexpr const char *kDeletingText = "收藏...";
    static constexpr const char *kLoadFailedText = "网络连接错误，请检查网络连接！";
    static constexpr const char *kDeleteFailedText = "删除失败，请检查网络连接！";

    // How the opener pushes the page: the tab-aware push, or on its own navigation stack.
    enum class Push { TabAware, Navigation };
    // A page to open: its class (through the screen registry), its properties, and how it is pushed.
    struct Route
    {
        QString className;
        QVariantMap properties;
        Push push = Push::TabAware;
    };

    QVFavoriteTool() = delete;

    static QString listPath();
    // The favourites list: every kind, or (`kind` not empty) the kinds that begin with it.
    static QVariantMap listParameters(qint64 userId, const QString &kind = QString());
    static QString listCacheName(qint64 userId, const QString &kind = QString());
    // "rest/favorite/<moduleName>/<moduleId>": each field is one path segment, whatever it holds.
    static QString itemPath(const QVariantMap &favorite);

    // The favourite as a news record: "id", "title", "createTime" and "descriptionSummary" from the
    // module fields, each only when its source is there.
    static QVariantMap mappedRecord(const QVariantMap &favorite);
    // The page the favourites screen opens; none for a kind it does not know.
    static std::optional<Route> favoritesRoute(const QVariantMap &favorite);
    // The page the per-kind list opens: school news open the generic detail page; the other kinds
    // as on the favourites screen.
    static std::optional<Route> kindListRoute(const QVariantMap &favorite);
    // The per-kind list's title: "news" 文章, "weibo" 微博, "notice" 公告, else empty.
    static QString kindTitle(const QString &kind);
};
