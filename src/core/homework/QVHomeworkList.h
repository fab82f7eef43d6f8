#pragma once

#include <QFont>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The rules of the homework and activity lists, their rows and the detail page, without a widget: the
// titles and cache names by kind, the list's query, the request paths, what a row's buttons read and
// do, the picture and avatar addresses, and the heights rows and headers are laid out with.
//
// Kinds: 0 homework, 1 activity; every other kind reads as an activity where a title or a name is
// chosen. User types as the session keeps them: 0 teacher, anything else a parent.
class QVHomeworkList
{
public:
    static constexpr int kHomework = 0;
    static constexpr int kActivity = 1;
    // The detail's two lists.
    static constexpr int kUploadList = 0;
    static constexpr int kCommentList = 1;

    static constexpr int kRows = 200;
    static constexpr int kReadTimeKind = 2; // the homework's last-read time
    static constexpr const char *kListPath = "rest/homework/v2";
    static constexpr const char *kCommentPath = "rest/homeworkComment";

    static constexpr const char *kAddTitle = "添加";
    static constexpr const char *kDeletingText = "删除...";
    static constexpr const char *kSendingText = "发送..";
    static constexpr const char *kCommentFailedText = "提交失败，请检查网络连接！";
    static constexpr const char *kDeleteTitle = "提示";
    static constexpr const char *kDeleteHomeworkText = "确认删除该作业？";
    static constexpr const char *kDeleteCommentText = "确认删除该评论？";
    static constexpr const char *kDeleteButtonTitle = "删除";
    static constexpr const char *kCancelButtonTitle = "取消";
    static constexpr const char *kCommentPlaceholder = "发表评论";
    static constexpr const char *kNoCommentsText = "暂无评论";
    static constexpr const char *kFinishedImage = "homework_cell_finish_check";
    static constexpr const char *kUploadImage = "homework_cell_finish_upload";

    // Layout of a row: the text block starts 40 pt from the top, a picture is 100 pt high, the tool
    // bar 32; 10 pt between the parts and under the tool bar. A text block takes at least 30 pt.
    static constexpr qreal kTextTop = 40;
    static constexpr qreal kMinimumTextHeight = 30;
    static constexpr qreal kSpacing = 10;
    static constexpr qreal kPictureHeight = 100;
    static constexpr qreal kToolBarHeight = 32;
    static constexpr int kListLines = 3;
    // The detail's rows: their text starts 55 pt from the top; a comment's text is 55 pt in and its
    // width leaves 10 on the right, a submission's is 10 in with 10 on either side.
    static constexpr qreal kDetailRowTop = 55;
    static constexpr qreal kHeaderTop = 40;

    struct FinishButton
    {
        QString title;
        QString image;
    };

    QVHomeworkList() = delete;

    // "作业" / "课外活动"; the detail's "详情" / "活动详情".
    static QString listTitle(int aType);
    static QString detailTitle(int detailType);

    // Homework: "get_class_homework_<class>_<course>", the course part "(null)" without a course, so a
    // course-limited list and the whole list never share a file. Activity: "get_class_activity_<class>",
    // whatever the course.
    static QString listCacheName(int aType, const QVariant &classId, const QVariantMap &courseData);
    static QString detailCacheName(int detailType, const QVariant &dataId);
    // "classesId", "type", "page" 0, "rows" 200; "courseId" for homework of one course; "studentId" for
    // everybody but a teacher.
    static QVariantMap listParameters(int aType, const QVariant &classId, const QVariantMap &courseData,
                                      int userType, qint64 studentId);

    // Paths with ids, each id one encoded path segment.
    static QString detailPath(const QVariant &dataId);
    static QString deleteHomeworkPath(const QVariant &homeworkId);
    static QString deleteUploadPath(const QVariantMap &upload);
    static QString deleteCommentPath(const QVariantMap &comment);

    // ----- a row

    // The first tool button: "查看"/"上传" for homework, "查看成果"/"提交成果" for an activity, empty
    // for another "type"; done for a teacher, else the record's "completed". isFinshed (the detail's
    // own flag) turns the title to the done one; the image stays as chosen.
    static FinishButton finishButton(const QVariantMap &record, int userType, bool isFinshed);
    // A press of the tool button with `tag` (0 finish, 1 comment) asks for the submit screen: only a
    // parent's finish button on work not completed.
    static bool isSubmitWork(int tag, int userType, const QVariantMap &record);
    // "已完成 (n/total)", n the detail's submission count when it has the list, else "complete".
    static QString finishCountText(const QVariantMap &record);
    // "评论 (n)", n the detail's comment count when it has the list, else "comments".
    static QString commentButtonTitle(const QVariantMap &record);

    // Addresses on `root` (the school platform root). The homework's large picture, in the folder of
    // the local month of its "createTime"; a submission's large picture; a submission's avatar (the
    // child's, with an empty time); a comment's avatar with `randomNumber` as its time.
    static QString pictureUrl(const QString &root, qint64 schoolId, const QVariantMap &record);
    static QString uploadPictureUrl(const QString &root, qint64 schoolId, const QVariantMap &upload);
    static QString uploadAvatarUrl(const QString &root, const QVariantMap &upload);
    static QString commentAvatarUrl(const QString &root, const QVariantMap &comment, int randomNumber);
    // A number from 0 to 999 for a comment's avatar time, from a source tests seed.
    static int avatarRandomNumber();
    static void seedAvatarRandom(quint32 seed);

    // ----- heights (measured with QVTextMeasurer::current(), wrapping by characters)

    // The text block of a row at `width`: whole in the detail, else at most three lines.
    static qreal textHeight(const QString &text, const QFont &font, qreal width, bool isDetail);
    // The list's row height for a screen `screenWidth` wide: text top, text block (at least 30),
    // spacing, picture, tool bar and the space under it.
    static qreal rowHeight(const QVariantMap &record, const QFont &font, qreal screenWidth);
    // The detail's height of a record: `top` + its whole text (at least 30) + 10, + 110 with a
    // picture. Kind 0 measures at the screen width - 20, any other at the width - 65.
    static qreal detailHeight(const QVariantMap &record, qreal top, int kind, const QFont &font,
                              qreal screenWidth);
    // The width a detail row's text takes in kind `kind`.
    static qreal detailTextWidth(int kind, qreal screenWidth);
};
