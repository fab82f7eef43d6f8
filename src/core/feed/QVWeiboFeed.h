#pragma once

#include <optional>

#include <QCache>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The feed list without widgets: the mode's request, the paging (20 at a time), what a good answer does
// to the list, the load-more control, the footers and the response cache, the unsent comment and reply
// texts, who may delete what, and the addresses of the posts' resources and pictures.
//
// Modes: 0 the school, 1 the current class, 2 a parent's posts (by "studentId"), 3 a teacher's posts
// (by "teacherId"), 4 and 5 one post (its own resource, no parameters), 6 the school and the current
// class together. Pages count only once they have arrived, so a failed pull-up asks for the same page
// again. A refresh asks for as many posts as are loaded, from page 0.
class QVWeiboFeed
{
public:
    static constexpr int kRows = 20;
    static constexpr int kDraftCapacity = 200;
    static constexpr int kReadTimeKind = 4;
    static constexpr const char *kDateFormat = "yyyy年MM月dd日 HH:mm";
    static constexpr const char *kNoDataText = "暂无数据";
    static constexpr const char *kVanishedText = "数据不存在或已被删除";
    static constexpr const char *kWeiboPath = "rest/weibo";

    enum class Load { First, PullDown, PullUp, Refresh };
    enum class Footer { Empty, LastPage };

    struct Request
    {
        Load load = Load::First;
        QString path;
        QVariantMap parameters;
        QString cacheName;
        int page = 0;
        int rows = kRows;
        bool topPush = true; // the answer replaces the list
        bool useCache = false;
    };
    struct Outcome
    {
        bool applied = false;  // the answer was of the right kind and is shown
        bool vanished = false; // detail mode: the post is gone
        bool loadMoreEnabled = false;
        bool showNoData = false;
        Footer footer = Footer::Empty;
        std::optional<QVariantList> cache;
        QVariantMap detail; // detail mode: the post, for the host
    };
    // Who looks at the feed.
    struct Viewer
    {
        qint64 userId = 0;
        int userType = 0;        // 0 teacher, 1 parent
        qint64 teacherType = -1; // 6: the school's administrator
    };

    QVWeiboFeed(int weiboType, const QVariant &weiboUserId, const QVariant &classId, qint64 schoolId);

    int weiboType() const { return m_weiboType; }
    bool isWeiboDetailView() const { return m_weiboType == 4 || m_weiboType == 5; }
    bool isPersonWeiboView() const { return m_weiboType == 2 || m_weiboType == 3; }
    // A school's or a class's feed, where a pushed post belongs (not one person's posts, nor a detail).
    bool isSchoolOrClassFeed() const { return m_weiboType == 0 || m_weiboType == 1 || m_weiboType == 6; }
    QString cacheName() const;

    Request request(Load load) const;
    // Shows a cached first page in place of the list; false when it is not a list.
    bool showCached(const QVariant &cached);
    Outcome applyAnswer(const Request &request, const QVariant &answer);

    const QVariantList &posts() const { return m_posts; }
    QVariantMap postAt(int row) const { return m_posts.value(row).toMap(); }
    // The row now showing the post with that "id"; -1 when none does.
    int rowOfPost(const QVariant &postId) const;
    int pageNumber() const { return m_pageNumber; }

    // ---- unsent texts: under the post's id for a comment, "post-comment" for a reply
    static QString draftKey(const QVariantMap &post, const QVariantMap &comment = {});
    QString draft(const QString &key) const;
    void storeDraft(const QString &key, const QString &text);
    void removeDraft(const QString &key);

    // ---- rules of the row and the actions
    static bool isAuthor(const QVariantMap &post, const Viewer &viewer);
    static bool canDeletePost(const QVariantMap &post, const Viewer &viewer);
    static bool isOwnComment(const QVariantMap &comment, const Viewer &viewer);
    static bool didZan(const QVariantMap &post, const Viewer &viewer);
    // The author's page: 2 for a parent author, 3 otherwise; none from a person list or mode 5.
    std::optional<int> authorPageType(const QVariantMap &post) const;
    // The detail page's mode for a post of this list: 5 from a person list, else 4; none in detail mode.
    std::optional<int> detailTypeForSelection() const;

    // ---- addresses
    static QString postPath(const QVariant &postId);
    static QString zanPath(const QVariantMap &post);
    static QString commentPath();
    static QString commentDeletePath(const QVariantMap &comment);
    static QString headUrl(const QVariantMap &post);
    static QString pictureUrl(const QVariantMap &post, int index, bool large);

private:
    int m_weiboType;
    QVariant m_weiboUserId;
    QVariant m_classId;
    qint64 m_schoolId;
    QVariantList m_posts;
    int m_pageNumber = 0;
    QCache<QString, QString> m_drafts{kDraftCapacity};
};
