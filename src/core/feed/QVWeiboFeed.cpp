/*
 * Holds the loaded posts of one feed, turns each kind of load into a request and merges the answer
 * into the list. A caller takes a Request from request(), sends it and passes the same Request to
 * applyAnswer(), which relies on its load, page and topPush. request() changes nothing; the list
 * and the page number move only when an answer is accepted, apart from showCached(), which fills
 * the list early. Unsent texts live in a separate bounded cache. The static methods judge rights
 * and build addresses from the maps passed in.
 */
#include "core/feed/QVWeiboFeed.h"

#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"

namespace {
constexpr qint64 kWeiboAdministratorType = 6;

QString weiboFeedText(const QVariantMap &record, const char *key)
{
    return VariantValue::textValue(record.value(QString::fromLatin1(key)));
}

QString weiboFeedSegment(const QVariant &value)
{
    return HSHttpClient::pathSegment(VariantValue::textValue(value));
}

// Whether `record` names the viewer: the same id and the same role (teachers and parents are counted
// apart, as one id may name one of each). A record without its role field names a teacher when
// `absentIsTeacher`, else it is judged by the id alone.
bool weiboSameUser(const QVariantMap &record, const char *idKey, const char *typeKey, bool absentIsTeacher,
                   const QVWeiboFeed::Viewer &viewer)
{
    if (VariantValue::integerValue(record.value(QString::fromLatin1(idKey))) != viewer.userId)
        return false;
    const QVariant type = record.value(QString::fromLatin1(typeKey));
    if (!type.isValid() && !absentIsTeacher)
        return true;
    // Both sides ask "is this a parent?", so only type 1 is a parent and every other type matches
    // any viewer who is not one.
    return (VariantValue::integerValue(type) == 1) == (viewer.userType == 1);
}
} // namespace

QVWeiboFeed::QVWeiboFeed(int weiboType, const QVariant &weiboUserId, const QVariant &classId, qint64 schoolId)
    : m_weiboType(weiboType), m_weiboUserId(weiboUserId), m_classId(classId), m_schoolId(schoolId)
{
}

QString QVWeiboFeed::cacheName() const
{
    const QString user = VariantValue::textValue(m_weiboUserId);
    const QString classId = VariantValue::textValue(m_classId);
    switch (m_weiboType) {
    case 0:
        return QStringLiteral("get_weibo_school_%1").arg(m_schoolId);
    case 1:
        return QStringLiteral("get_weibo_class_%1").arg(classId);
    case 2:
        return QStringLiteral("get_weibo_student_%1").arg(user);
    case 3:
        return QStringLiteral("get_weibo_teacher_%1").arg(user);
    // In modes 4 and 5 m_weiboUserId holds the post's id, not a person's. Both modes load the same
    // resource, so they share one cache entry.
    case 4:
    case 5:
        return QStringLiteral("get_weibo_detail_%1").arg(user);
    case 6:
        return QStringLiteral("get_weibo_school_%1_class_%2").arg(m_schoolId).arg(classId);
    default:
        return {};
    }
}

QVWeiboFeed::Request QVWeiboFeed::request(Load load) const
{
    Request request;
    request.load = load;
    request.cacheName = cacheName();
    request.topPush = load != Load::PullUp;
    request.useCache = load == Load::First;
    // m_pageNumber is the last page that arrived; it is not advanced here but in applyAnswer().
    request.page = load == Load::PullUp ? m_pageNumber + 1 : 0;
    // With 45 posts loaded a refresh asks for page 0 with 45 rows, so one answer can replace the
    // whole list; with 5 loaded it still asks for 20.
    request.rows = load == Load::Refresh ? qMax<int>(kRows, int(m_posts.size())) : kRows;
    // A single post is addressed by its path alone; page and rows stay set in the Request but are
    // not put into the parameters.
    if (isWeiboDetailView()) {
        request.path = postPath(m_weiboUserId);
        return request;
    }
    request.path = QString::fromLatin1(kWeiboPath);
    // This is a reference, so the inserts below land in the request that is returned.
    QVariantMap &parameters = request.parameters;
    switch (m_weiboType) {
    case 0:
        parameters.insert(QStringLiteral("classesId"), 0);
        break;
    case 1:
        parameters.insert(QStringLiteral("classesId"), m_classId);
        break;
    case 2:
        parameters.insert(QStringLiteral("studentId"), m_weiboUserId);
        break;
    case 3:
        parameters.insert(QStringLiteral("teacherId"), m_weiboUserId);
        break;
    case 6:
        parameters.insert(QStringLiteral("classesId"), m_classId);
        parameters.insert(QStringLiteral("all"), 1);
        break;
    default:
        break;
    }
    parameters.insert(QStringLiteral("page"), request.page);
    parameters.insert(QStringLiteral("rows"), request.rows);
    return request;
}

bool QVWeiboFeed::showCached(const QVariant &cached)
{
    if (cached.typeId() != QMetaType::QVariantList)
        return false;
    // The page number is left alone; an accepted answer to the first load sets it to 0.
    m_posts = cached.toList();
    return true;
}

QVWeiboFeed::Outcome QVWeiboFeed::applyAnswer(const Request &request, const QVariant &answer)
{
    Outcome outcome;
    QVariantList page;
    if (isWeiboDetailView()) {
        // An empty map counts as a missing post as well. Returning here leaves applied false and
        // the posts already shown untouched.
        if (answer.typeId() != QMetaType::QVariantMap || answer.toMap().isEmpty()) {
            outcome.vanished = true;
            return outcome;
        }
        outcome.detail = answer.toMap();
        page = {answer};
    } else {
        // An answer of another kind changes neither list nor page number. The rest of the outcome
        // then holds only defaults, so applied has to be read first.
        if (answer.typeId() != QMetaType::QVariantList)
            return outcome;
        page = answer.toList();
    }
    outcome.applied = true;
    if (request.topPush) {
        m_posts = page;
        // A refresh keeps the page count: the next pull-up continues after the pages loaded.
        if (request.load != Load::Refresh)
            m_pageNumber = 0;
        // The cache entry is one first page, even when a refresh brings more: of 45 posts the
        // first 20 are stored, while a refresh answer of 12 is stored whole.
        outcome.cache =
            request.load == Load::Refresh && m_posts.size() >= kRows ? m_posts.mid(0, kRows) : page;
    } else {
        m_posts += page;
        // The page is counted only now, after its posts are in the list.
        m_pageNumber = request.page;
    }
    // A page below 20 posts is taken as the last. If exactly 20 arrive, loading more stays on;
    // should nothing follow, the next pull-up brings an empty page, ends here and shows the
    // LastPage footer. A detail answer is a page of one post, so it always comes this way and gets
    // the Empty footer.
    if (page.size() < kRows) {
        outcome.loadMoreEnabled = false;
        outcome.showNoData = m_posts.isEmpty();
        outcome.footer = m_posts.isEmpty() || isWeiboDetailView() ? Footer::Empty : Footer::LastPage;
    } else {
        outcome.loadMoreEnabled = true;
    }
    return outcome;
}

int QVWeiboFeed::rowOfPost(const QVariant &postId) const
{
    // Ids are compared as text, so their variant types need not be the same; the first match wins.
    const QString id = VariantValue::textValue(postId);
    for (int row = 0; row < m_posts.size(); ++row)
        if (weiboFeedText(m_posts.at(row).toMap(), "id") == id)
            return row;
    return -1;
}

QString QVWeiboFeed::draftKey(const QVariantMap &post, const QVariantMap &comment)
{
    if (comment.isEmpty())
        return weiboFeedText(post, "id");
    // A reply to comment 7 of post 12 gets "12-7", which keeps it apart from the comment draft
    // under "12".
    return QStringLiteral("%1-%2").arg(weiboFeedText(post, "id"), weiboFeedText(comment, "id"));
}

QString QVWeiboFeed::draft(const QString &key) const
{
    // The cache owns its strings and may delete one at a later insert, so a copy is returned and
    // the pointer is not kept.
    const QString *text = m_drafts.object(key);
    return text ? *text : QString();
}

void QVWeiboFeed::storeDraft(const QString &key, const QString &text)
{
    // An empty text does not replace a stored draft; clearing one takes removeDraft().
    if (text.isEmpty())
        return;
    // The cache takes ownership of the new string. Each entry has the default cost of 1, so the
    // capacity counts drafts, and beyond 200 the least recently used is dropped.
    m_drafts.insert(key, new QString(text));
}

void QVWeiboFeed::removeDraft(const QString &key)
{
    m_drafts.remove(key);
}

bool QVWeiboFeed::isAuthor(const QVariantMap &post, const Viewer &viewer)
{
    // A post without a role field is taken as a teacher's, whereas comments and likes without one
    // are matched by id alone.
    return weiboSameUser(post, "createUserId", "createUserType", true, viewer);
}

bool QVWeiboFeed::canDeletePost(const QVariantMap &post, const Viewer &viewer)
{
    if (isAuthor(post, viewer))
        return true;
    // Class 0 marks a school post, which among non-authors only an administrator may delete; for a
    // class post any teacher may.
    if (VariantValue::integerValue(post.value(QStringLiteral("classesId"))) == 0)
        return viewer.userType == 0 && viewer.teacherType == kWeiboAdministratorType;
    return viewer.userType == 0;
}

bool QVWeiboFeed::isOwnComment(const QVariantMap &comment, const Viewer &viewer)
{
    return weiboSameUser(comment, "userId", "userType", false, viewer);
}

bool QVWeiboFeed::didZan(const QVariantMap &post, const Viewer &viewer)
{
    for (const QVariant &zan : post.value(QStringLiteral("zanList")).toList())
        if (weiboSameUser(zan.toMap(), "userId", "userType", false, viewer))
            return true;
    return false;
}

std::optional<int> QVWeiboFeed::authorPageType(const QVariantMap &post) const
{
    // Mode 5 is entered from a person's list, so the author's page is already behind it; mode 4
    // does offer it.
    if (isPersonWeiboView() || m_weiboType == 5)
        return std::nullopt;
    return VariantValue::integerValue(post.value(QStringLiteral("createUserType"))) == 1 ? 2 : 3;
}

std::optional<int> QVWeiboFeed::detailTypeForSelection() const
{
    if (isWeiboDetailView())
        return std::nullopt;
    return isPersonWeiboView() ? 5 : 4;
}

QString QVWeiboFeed::postPath(const QVariant &postId)
{
    return QStringLiteral("%1/%2").arg(QString::fromLatin1(kWeiboPath), weiboFeedSegment(postId));
}

QString QVWeiboFeed::zanPath(const QVariantMap &post)
{
    return QStringLiteral("rest/weiboZan/%1/zan").arg(weiboFeedSegment(post.value(QStringLiteral("id"))));
}

QString QVWeiboFeed::commentPath()
{
    return QStringLiteral("rest/weiboComment");
}

QString QVWeiboFeed::commentDeletePath(const QVariantMap &comment)
{
    return QStringLiteral("rest/weiboComment/%1").arg(weiboFeedSegment(comment.value(QStringLiteral("id"))));
}

QString QVWeiboFeed::headUrl(const QVariantMap &post)
{
    const bool parent = VariantValue::integerValue(post.value(QStringLiteral("createUserType"))) == 1;
    // This arg overload fills the markers in one pass, so a percent sign inside an inserted value
    // is not read as another marker, as it could be with chained calls.
    return QStringLiteral("%1file/%2/%3/%4.jpg?time=%5")
        .arg(QVConfigrationTool::schoolRoot(), weiboFeedSegment(post.value(QStringLiteral("schoolId"))),
             parent ? QStringLiteral("parents") : QStringLiteral("teacher"),
             weiboFeedSegment(post.value(QStringLiteral("createUserId"))), weiboFeedText(post, "createTime"));
}

QString QVWeiboFeed::pictureUrl(const QVariantMap &post, int index, bool large)
{
    return QStringLiteral("%1file/%2/weibo/%3/%4/%5%6")
        .arg(QVConfigrationTool::schoolRoot(), weiboFeedSegment(post.value(QStringLiteral("schoolId"))),
             TimeSeparate::timeYYYYMMWithTimeIntervalSince1970(
                 VariantValue::doubleValue(post.value(QStringLiteral("createTime")))),
             weiboFeedSegment(post.value(QStringLiteral("id"))), QString::number(index),
             large ? QStringLiteral("@l.jpg") : QStringLiteral(".jpg"));
}
