#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The rules of a course's knowledge points, without a widget: the list's query and cache name, the
// detail's path, who may publish and delete, and where a point's picture lies and where its text
// starts on the detail page.
//
// Knowledge-point record: "id", "name", "description", "createTime" (milliseconds), "pic" (1 or more:
// the point has its picture), "courseId".
class QVKnowledgeTool
{
public:
    static constexpr int kRows = 100;
    static constexpr qreal kRowHeight = 60;
    static constexpr const char *kListPath = "rest/courseKnowledge";
    static constexpr const char *kPublishPath = "rest/courseKnowledge/v2";

    static constexpr const char *kListTitle = "知识树";
    static constexpr const char *kAddTitle = "发布知识点";
    static constexpr const char *kDetailTitle = "详细信息";
    static constexpr const char *kPublishButtonTitle = "发布";
    static constexpr const char *kContentPlaceholder = "请输入知识点内容...";
    static constexpr const char *kNameMissingText = "请输入知识点名称";
    static constexpr const char *kContentMissingText = "请输入知识点内容";
    static constexpr const char *kSendingText = "发送...";
    static constexpr const char *kPublishedText = "发布成功";
    static constexpr const char *kPublishFailedText = "发布失败，请检查网络连接！";
    static constexpr const char *kMissingText = "数据不存在或已被删除";
    static constexpr const char *kDeleteTitle = "提示";
    static constexpr const char *kDeleteText = "确定删除吗？";
    static constexpr const char *kDeletingText = "删除...";
    static constexpr const char *kDeleteFailedText = "删除失败，请检查网络连接！";
    // The success alert shows this long after the answer.
    static constexpr qint64 kPublishedAlertDelayMSecs = 500;

    // The detail's text starts 10 pt down, or under the 175-pt picture and 5 pt of space.
    static constexpr qreal kTextTop = 10;
    static constexpr qreal kPictureHeight = 175;
    static constexpr qreal kPictureSpacing = 5;

    QVKnowledgeTool() = delete;

    // Teachers (user type 0) publish and delete; nobody else sees those controls.
    static bool canEdit(int userType);

    // "get_class_knowledge_<class>_<course>".
    static QString listCacheName(const QVariant &classId, const QVariant &courseId);
    static QString detailCacheName(qint64 dataId);
    // "classesId", "courseId", "page" 0, "rows" 100.
    static QVariantMap listParameters(const QVariant &classId, const QVariant &courseId);
    // "rest/courseKnowledge/<id>", the id one encoded path segment.
    static QString itemPath(qint64 dataId);

    static bool hasPicture(const QVariantMap &record);
    // "<root>file/<school>/course/<courseId>/knowledge/<id>.jpg", each part one path segment; the large
    // one ends in "@l.jpg".
    static QString pictureUrl(const QString &root, qint64 schoolId, const QVariantMap &record);
    static QString largePictureUrl(const QString &root, qint64 schoolId, const QVariantMap &record);
    // Where the text starts on the detail page.
    static qreal textTop(const QVariantMap &record);
};
