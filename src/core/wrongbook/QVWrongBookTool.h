#pragma once

#include <limits>
#include <optional>

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// The rules of the wrong-question book without widgets: the list's filters, its request and cache
// name, the drop-down entries and what a choice or a picked member does to the filters, the picture
// addresses, the comment texts and who owns a comment, the comment, add and exam-list parameters, the
// exam chooser of the add form, the circled exam numbers, and where the member picker's index leads.
class QVWrongBookTool
{
public:
    // A filter id that is not applied: never sent, but printed in the cache name.
    static constexpr qint64 kOmitted = std::numeric_limits<qint64>::max();
    static constexpr int kListRows = 100;
    static constexpr int kExamRows = 100;
    static constexpr int kCourseWrongRows = 1000;
    static constexpr int kMemberRows = 1000;
    static constexpr qsizetype kCommentMaxLength = 256;

    static constexpr const char *kWrongPath = "rest/wrong";
    static constexpr const char *kCommentPath = "rest/wrongComment";
    static constexpr const char *kCourseWrongPath = "rest/courseWrong";
    static constexpr const char *kExamPath = "rest/exam";

    static constexpr const char *kBookTitle = "错题集";
    static constexpr const char *kTypicalMenuTitle = "典型筛选";
    static constexpr const char *kWrongMenuTitle = "错题筛选";
    static constexpr const char *kFromMenuTitle = "来自";
    static constexpr const char *kAllTitle = "全部";
    static constexpr const char *kHomeworkTitle = "作业错题";
    static constexpr const char *kTeacherSectionTitle = "老师";
    static constexpr const char *kLoadFailedText = "网络连接错误，请检查网络连接！";
    static constexpr const char *kSendFailedText = "提交失败，请检查网络连接！";
    static constexpr const char *kPostFailedText = "发布失败，请稍后重试！";
    static constexpr const char *kTooLongText = "评论不能超过256个字";

    enum MenuIndex { kTypicalMenu = 0, kWrongMenu = 1, kFromMenu = 2 };

    // The list's four filter ids; each is kOmitted or a value (0 is a value).
    struct Filters
    {
        qint64 typical = kOmitted;
        qint64 examId = kOmitted;
        qint64 teacherId = kOmitted;
        qint64 studentId = kOmitted;
        bool operator==(const Filters &) const = default;
    };

    QVWrongBookTool() = delete;

    // The filters after a segment change: all reset; in "我的" (segment 1) a teacher's own "teacherId",
    // anybody else's current pupil as "studentId".
    static Filters segmentFilters(int segment, int userType, qint64 teacherId, qint64 studentId);
    // "page" 0, "rows" 100, "classesId", "courseId", then each filter that is not kOmitted.
    static QVariantMap listParameters(const Filters &filters, const QVariant &classId,
                                      const QVariant &courseId);
    // "wrong_<typical>_<examId>_<teacherId>_<studentId>_<classId>_<courseId>".
    static QString listCacheName(const Filters &filters, const QVariant &classId, const QVariant &courseId);
    static QString examCacheName(const QVariant &classId, const QVariant &courseId);
    static QVariantMap examParameters(const QVariant &classId, const QVariant &courseId);

    // The menu bar's titles and the buttons with an arrow, per segment.
    static QStringList menuTitles(int segment);
    static QList<int> menuArrowIndexes();
    // The drop-down of menu 0 (typical) or 1 (wrong filter, then the exams in their order).
    static QVariantList dropDownEntries(int menuIndex, const QVariantList &exams);
    // Applies a drop-down entry ({"id", "name"}) of menu 0 or 1; returns the button's new title.
    static QString applyDropDownEntry(Filters *filters, int menuIndex, const QVariantMap &entry);

    // What the member picker hands back: "全部" ({"name": "来自", "id": -1}), or a copy of the member
    // with "type" 0 (teacher section) or 1 (student).
    static QVariantMap allMembersPick();
    static QVariantMap memberPick(const QVariantMap &member, bool teacherSection);
    // Applies a pick to the author filters; returns the "来自" button's new title.
    static QString applyMemberPick(Filters *filters, const QVariantMap &pick);

    // The question's or the answer's picture on the school root; the large form has "@l.jpg".
    static QString picturePath(const QVariantMap &record, bool answer);
    static QString largePicture(const QString &url);
    static bool hasPicture(const QVariantMap &record, bool answer);
    static bool isTypical(const QVariantMap &record);
    static QString deletePath(const QVariant &wrongId);

    // The comment as shown and measured: "名：内容", or "名回复名：内容" for a reply (non-zero "toUserId").
    static bool isReply(const QVariantMap &comment);
    static QString commentText(const QVariantMap &comment);
    // Own only when both "userId" and "userType" are the user's.
    static bool isOwnComment(const QVariantMap &comment, qint64 userId, int userType);
    enum class CommentOutcome { Nothing, TooLong, Send };
    // Empty: nothing; more than 256 UTF-16 units: too long; else it is sent.
    static CommentOutcome commentOutcome(const QString &text);
    // "description"; for a reply to `replied` "toUserType", "toUserId", "toUserName"; for anybody
    // but a teacher "studentId".
    static QVariantMap commentParameters(const QString &text, const std::optional<QVariantMap> &replied,
                                         int userType, qint64 studentId);
    static QString commentPostPath(const QVariant &wrongId);
    static QString commentDeletePath(const QVariant &wrongId, const QVariantMap &comment);
    static QString detailCacheName(const QVariant &wrongId);

    // The add form's chooser: the homework entry, then the given exams.
    static QVariantList examChoices(const QVariantList &exams);
    // The position of the choice whose "id" is `examId`; 0 (homework) when there is none.
    static int examChoiceIndex(const QVariantList &choices, const QVariant &examId);
    // The add form's fields; "examId" only above 0, "studentId" only for anybody but a teacher, who
    // never files a typical question.
    static QVariantMap addParameters(const QString &question, const QString &answer, const QVariant &courseId,
                                     bool typical, const QVariant &classId, const QVariant &examId,
                                     int userType, qint64 studentId);

    // The exam list's tab number: ① to ⑨ for positions 0 to 8, then "10", "11", ...
    static QString circledIndex(int position);
    static QVariantMap courseWrongParameters(const QVariant &examId, qint64 studentId,
                                             const QVariant &courseId);
    static QString courseExamCacheName(const QVariant &classId, const QVariant &courseId);
    static QString courseWrongCacheName(const QVariant &classId, const QVariant &courseId,
                                        const QVariant &examId);
    static QString courseWrongDeletePath(const QVariant &id);
    static QString courseWrongPicturePath(const QVariantMap &record, bool answer);

    // The member picker's index: titles "老师", then the student groups. The title at `position`
    // leads to the section of that title; a title without a section (no teacher list) to the next
    // title's section; never past the last section. -1 when there are no sections.
    static QStringList memberIndexTitles(const QStringList &studentGroupTitles);
    static int sectionForIndexTitle(int position, const QStringList &indexTitles,
                                    const QStringList &sectionTitles);
};
