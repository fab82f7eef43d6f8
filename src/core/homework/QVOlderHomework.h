#pragma once

#include <QFont>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The rules of the older homework screens, without a widget: the older list of homework cards where a
// parent marks homework finished, the comments of one homework, and the homework check list with its
// names card. Their queries, cache names and paths, what a card's buttons show and do, who may delete
// a comment, and the heights rows are laid out with (measured with QVTextMeasurer::current(), the
// 14-pt body font, wrapping by characters).
//
// User types as the session keeps them: 0 teacher, anything else a parent.
class QVOlderHomework
{
public:
    static constexpr int kRows = 1000;
    static constexpr const char *kListPath = "rest/homework";
    static constexpr const char *kCompletePath = "rest/homeworkComplete";
    static constexpr const char *kCommentPath = "rest/homeworkComment";

    // The card's buttons report these.
    static constexpr int kFinishTag = 0;
    static constexpr int kCommentTag = 1;
    static constexpr int kDeleteTag = -100;

    static constexpr const char *kCommentsTitle = "评论";
    static constexpr const char *kCheckTitle = "查看评论";
    static constexpr const char *kNoCommentsText = "暂无评论";
    static constexpr const char *kSubmittingText = "提交...";
    static constexpr const char *kSendingText = "发送...";
    static constexpr const char *kCommentFailedText = "提交失败，请检查网络连接！";
    static constexpr const char *kConfirmTitle = "提示";
    static constexpr const char *kConfirmFinishText = "确认已完成该作业？";
    static constexpr const char *kConfirmButtonTitle = "确认";
    static constexpr const char *kCancelButtonTitle = "取消";
    static constexpr const char *kDeleteHomeworkText = "确认删除该作业？";
    static constexpr const char *kDeleteCommentText = "确定删除此评论？";
    static constexpr const char *kDeleteButtonTitle = "删除";
    static constexpr const char *kSignText = "请签收";

    // The card: text from 40 pt, at least 30 pt of it, 10 under it, a 32-pt tool bar; a picture
    // adds 110 (100 and 10 under it).
    static constexpr qreal kCardTextTop = 40;
    static constexpr qreal kMinimumTextHeight = 30;
    static constexpr qreal kSpacing = 10;
    static constexpr qreal kCardToolBarHeight = 32;
    static constexpr qreal kCardPictureHeight = 100;
    // The text widths: the screen's less 95 on a card and a check row, less 72 on a comment.
    static constexpr qreal kCardTextInset = 95;
    static constexpr qreal kCommentTextInset = 72;
    static constexpr qreal kCommentTextTop = 55;
    static constexpr qreal kCheckTextTop = 35;
    static constexpr qreal kCheckToolBarHeight = 50;

    struct FinishButton
    {
        QString title;
        bool selected = false;
        // The current child finished it: the button opens the names instead of the finish alert.
        bool didFinished = false;
    };

    // What a press of the finish button does.
    enum class FinishAction { ShowNames, AskToFinish };

    QVOlderHomework() = delete;

    // "get_class_homework_<class>", the check list's "get_class_homework_comment_<class>", a homework's
    // comments "get_class_homeworkComment_<homework>".
    static QString listCacheName(const QVariant &classId);
    static QString checkListCacheName(const QVariant &classId);
    static QString commentsCacheName(const QVariant &homeworkId);
    // "classesId", "page" 0, "rows" 1000, and "studentId" for everybody but a teacher; the check list
    // asks without "studentId".
    static QVariantMap listParameters(const QVariant &classId, int userType, qint64 studentId);
    static QVariantMap commentsParameters(const QVariant &homeworkId);

    // Paths with ids, each id one encoded path segment.
    static QString deleteHomeworkPath(const QVariantMap &homework);
    static QString deleteCommentPath(const QVariantMap &comment);

    // ----- a card

    // A teacher's: "已完成 (n)" selected. A parent's: the same, with didFinished, when "completed" is
    // true, else "请签收".
    static FinishButton finishButton(const QVariantMap &record, int userType);
    static FinishAction finishAction(int userType, bool didFinished);
    // "评论 (n)".
    static QString commentButtonTitle(const QVariantMap &record);
    // The names card's title: "已完成（n）" with the number of names.
    static QString finishedTitle(const QVariant &names);
    // Only a teacher sees the card's delete button.
    static bool showsHomeworkDelete(int userType);
    static bool hasPicture(const QVariantMap &record);
    // "<root>file/<school>/homework/<yyyyMM of createTime>/<id>.jpg"; the large one "@l.jpg".
    static QString pictureUrl(const QString &root, qint64 schoolId, const QVariantMap &record);
    static QString largePictureUrl(const QString &root, qint64 schoolId, const QVariantMap &record);

    // ----- a comment

    // A teacher deletes every comment; a parent only one written by a parent ("userType" 1) whose
    // "userId" is the parent's own.
    static bool showsCommentDelete(const QVariantMap &comment, int userType, qint64 currentUserId);

    // ----- heights

    // The text of a card or a check row at `screenWidth` (less 95), at least 30.
    static qreal cardTextHeight(const QVariantMap &record, const QFont &font, qreal screenWidth);
    static qreal cardHeight(const QVariantMap &record, const QFont &font, qreal screenWidth);
    // 55 + the whole text within the screen's width less 72 + 10.
    static qreal commentHeight(const QVariantMap &comment, const QFont &font, qreal screenWidth);
    // 35 + the card's text (at least 30) + 10 + 50.
    static qreal checkRowHeight(const QVariantMap &record, const QFont &font, qreal screenWidth);
};
