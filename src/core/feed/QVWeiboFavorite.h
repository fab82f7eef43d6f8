#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The favourite of one feed post, without widgets: the record the server keeps, the addresses of the
// state and of the removal, which feed mode the detail page runs, and when
// the page calls its opener's refresh callback.
class QVWeiboFavorite
{
public:
    static constexpr const char *kModuleName = "weibo";
    static constexpr const char *kAddPath = "rest/favorite";
    static constexpr const char *kTitle = "微博详情";
    static constexpr const char *kStateFailedText = "网络连接错误，请检查网络连接！";
    static constexpr const char *kStoreFailedText = "收藏失败，请检查网络连接！";
    static constexpr const char *kDeleteFailedText = "删除失败，请检查网络连接！";
    static constexpr const char *kDeleteQuestion = "确定从收藏中删除吗？";

    // How the detail page is left.
    enum class Leave {
        Back,            // the back button
        PostDeleted,     // the user deleted the post on the page
        FavoriteRemoved, // the user removed the favourite (the page stays)
        PostGone,        // the post no longer exists and its favourite was removed
    };

    // "rest/favorite/weibo/<post id>", the id as one path segment.
    static QString statePath(const QVariant &postId);
    // The record sent to add the post: its "description", "id" and "createTime" under the favourite's
    // names. Empty while the post is not known (no "id"): the favourite cannot be made from an id alone.
    static QVariantMap favoriteRecord(const QVariantMap &post);
    // The feed mode for a detail type: 5 (opened from a person's page) stays, anything else is 4.
    static int feedType(int detailType);
    // Whether leaving the page that way calls the opener's refresh callback: the favourites list is
    // reloaded only when a favourite changed, a feed list whenever the user comes back.
    static bool callsRefresh(Leave leave, bool isFromFavorite);
};
