#pragma once

#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

// What the homework forms send: a teacher's publish of a homework (aType 0, for one course) or an
// activity (aType 1, no course) to the current class, and a parent's submission of a child's work for
// one of them. The texts each kind shows, the checks before a send, the fields of the send and the
// course list the publish form chooses from. Widget-free, so the rules are tested alone.
class QVHomeworkForm
{
public:
    static constexpr int kHomework = 0;
    static constexpr int kActivity = 1;

    static constexpr const char *kPostButtonTitle = "确认";
    static constexpr const char *kNoCourseText = "请选择课程";
    static constexpr const char *kCourseRowTitle = "课程";
    static constexpr const char *kPublishingText = "发布..";
    static constexpr const char *kPublishedText = "发布成功";
    // A publish or a submission that failed on the way.
    static constexpr const char *kSendFailedText = "发布失败，请检查网络连接！";
    static constexpr const char *kQualityMessage = "请选择图片质量";
    static constexpr const char *kReducedTitle = "压缩图"; // quality sheet, index 0
    static constexpr const char *kOriginalTitle = "原图";  // quality sheet, index 1
    static constexpr int kPublishedAlertTag = -100;

    static constexpr const char *kPublishPath = "rest/homework";
    static constexpr const char *kSubmitPath = "rest/homeworkUpload";
    static constexpr const char *kTeacherCoursesPath = "rest/classesTeacher/teacher";
    static constexpr const char *kImagePartName = "image";
    static constexpr int kCourseRows = 100;
    // "压缩图": pictures are brought within this size and through JPEG at this quality before the send.
    static constexpr qreal kReducedSide = 800;
    static constexpr int kReducedJpegQuality = 10; // on Qt's 0..100 scale

    struct PublishInput
    {
        int aType = kHomework;
        // The course row's text and the chosen course record ("courseId", "courseName").
        QString courseTitle;
        QVariantMap course;
        QString description;
        QVariant classId;
    };

    struct SubmitInput
    {
        int aType = kHomework;
        QString description;
        QVariant classId;
        qint64 studentId = 0;
        // The homework record's "id" as the opener gave it.
        QVariant homeworkId;
    };

    QVHomeworkForm() = delete;

    // Titles and texts by kind: every kind other than 0 reads as an activity.
    static QString publishTitle(int aType);      // "发布" / "发布活动"
    static QString submitTitle(int aType);       // "上传" / "提交活动"
    static QString submitButtonTitle(int aType); // "上传" / "提交"
    static QString placeholder(int aType);   // "请输入作业详细内容" / "请输入活动详细内容"
    static QString submittedText(int aType); // "上传成功！" / "提交成功！"
    static bool needsCourse(int aType) { return aType == kHomework; }

    // The alert text that stops a send; none when it may go. A homework needs a chosen course first
    // (shown in its row), then every kind needs its text.
    static std::optional<QString> publishRefusal(const PublishInput &input);
    static std::optional<QString> submitRefusal(const SubmitInput &input);
    // "classesId", "description", "type", and for a homework "courseId".
    static QVariantMap publishParameters(const PublishInput &input);
    // "classesId", "description", "studentId", "homeworkId".
    static QVariantMap submitParameters(const SubmitInput &input);

    // The class's course list that the chooser offers: its cache name and query.
    static QString courseCacheName(const QVariant &classId);
    static QVariantMap courseParameters(const QVariant &classId);
};
