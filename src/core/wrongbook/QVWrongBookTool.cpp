/*
 * Turns filters, records and comments into request parameters, paths, cache names and display
 * texts. It keeps no state: results follow from the arguments, except that picture addresses also
 * take the school root and the current school. A Filters value starts in segmentFilters, is
 * changed in place by applyDropDownEntry and applyMemberPick, and is then read by listParameters
 * and listCacheName. Those two must get the same filters, class and course, or a list would be
 * stored under the name of another one.
 */
#include "core/wrongbook/QVWrongBookTool.h"

#include "core/QVCacheNames.h"
#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"

namespace {
QString wrongBookText(const QVariant &value)
{
    return VariantValue::textValue(value);
}

QString wrongBookNumber(qint64 value)
{
    return QString::number(value);
}

// Zero passes this test and is sent, because 0 is a real choice such as homework or not typical;
// the sentinel alone leaves the key out.
void insertUnlessOmitted(QVariantMap *parameters, const char *key, qint64 value)
{
    if (value != QVWrongBookTool::kOmitted)
        parameters->insert(QString::fromLatin1(key), value);
}

QVariantMap wrongBookEntry(qint64 id, const char *name)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("name"), QString::fromUtf8(name)}};
}

// For school 7, course 3 and record 12 the answer's picture is the school root followed by
// "file/7/course/3/wrong/12_answer.jpg". The multi-argument arg() fills all places in one pass, so
// a "%1" inside a value is not replaced again.
QString wrongPicturePath(const QVariantMap &record, bool answer)
{
    return QVConfigrationTool::schoolRoot() +
           QStringLiteral("file/%1/course/%2/wrong/%3_%4.jpg")
               .arg(wrongBookNumber(QVUserTool::currentSchoolId()),
                    wrongBookText(record.value(QStringLiteral("courseId"))),
                    wrongBookText(record.value(QStringLiteral("id"))),
                    answer ? QStringLiteral("answer") : QStringLiteral("question"));
}
} // namespace

QVWrongBookTool::Filters QVWrongBookTool::segmentFilters(int segment, int userType, qint64 teacherId,
                                                         qint64 studentId)
{
    Filters filters;
    // Segments other than 1 fall through with all four ids still omitted, which also drops any
    // drop-down choice made before the change.
    if (segment == 1) {
        if (userType == QVUserTool::kUserTypeTeacher)
            filters.teacherId = teacherId;
        else
            filters.studentId = studentId;
    }
    return filters;
}

QVariantMap QVWrongBookTool::listParameters(const Filters &filters, const QVariant &classId,
                                            const QVariant &courseId)
{
    QVariantMap parameters{{QStringLiteral("page"), 0},
                           {QStringLiteral("rows"), kListRows},
                           {QStringLiteral("classesId"), classId},
                           {QStringLiteral("courseId"), courseId}};
    insertUnlessOmitted(&parameters, "typical", filters.typical);
    insertUnlessOmitted(&parameters, "examId", filters.examId);
    insertUnlessOmitted(&parameters, "teacherId", filters.teacherId);
    insertUnlessOmitted(&parameters, "studentId", filters.studentId);
    return parameters;
}

QString QVWrongBookTool::listCacheName(const Filters &filters, const QVariant &classId,
                                       const QVariant &courseId)
{
    // An omitted filter prints as 9223372036854775807, so "no filter" and the value 0 get
    // different names. All six parts are needed: two lists that differ in one filter would
    // otherwise share a cache entry.
    return QStringLiteral("wrong_%1_%2_%3_%4_%5_%6")
        .arg(wrongBookNumber(filters.typical), wrongBookNumber(filters.examId),
             wrongBookNumber(filters.teacherId), wrongBookNumber(filters.studentId), wrongBookText(classId),
             wrongBookText(courseId));
}

QString QVWrongBookTool::examCacheName(const QVariant &classId, const QVariant &courseId)
{
    return QString::fromLatin1(QVCacheNames::kClassCourseExamCacheName)
        .arg(wrongBookText(classId), wrongBookText(courseId));
}

QVariantMap QVWrongBookTool::examParameters(const QVariant &classId, const QVariant &courseId)
{
    return {{QStringLiteral("classesId"), classId},
            {QStringLiteral("courseId"), courseId},
            {QStringLiteral("page"), 0},
            {QStringLiteral("rows"), kExamRows}};
}

QStringList QVWrongBookTool::menuTitles(int segment)
{
    QStringList titles{QString::fromUtf8(kTypicalMenuTitle), QString::fromUtf8(kWrongMenuTitle)};
    // The third title belongs to segment 0 alone; in segment 1 the author is already fixed by
    // segmentFilters.
    if (segment == 0)
        titles << QString::fromUtf8(kFromMenuTitle);
    return titles;
}

QList<int> QVWrongBookTool::menuArrowIndexes()
{
    return {kTypicalMenu, kWrongMenu};
}

// The id -1 stands for "all" and is turned into kOmitted by applyDropDownEntry. A menu index other
// than the first two gets an empty list.
QVariantList QVWrongBookTool::dropDownEntries(int menuIndex, const QVariantList &exams)
{
    if (menuIndex == kTypicalMenu)
        return {wrongBookEntry(-1, kAllTitle), wrongBookEntry(1, "典型错题"),
                wrongBookEntry(0, "非典型错题")};
    if (menuIndex != kWrongMenu)
        return {};
    QVariantList entries{wrongBookEntry(-1, kAllTitle), wrongBookEntry(0, kHomeworkTitle)};
    // Elements that are not maps are dropped here, since an entry is later read by its "id" and
    // "name" keys.
    for (const QVariant &exam : exams)
        if (exam.typeId() == QMetaType::QVariantMap)
            entries << exam;
    return entries;
}

// In menu 1, the entry with id 0 sets examId to 0 and returns its own name, while id -1 sets
// kOmitted and returns the menu's title, not the entry's "全部". For another menu index the filters
// stay as they are and only the title is computed.
QString QVWrongBookTool::applyDropDownEntry(Filters *filters, int menuIndex, const QVariantMap &entry)
{
    const qint64 id = VariantValue::integerValue(entry.value(QStringLiteral("id")));
    const bool all = id == -1;
    const QString title =
        all ? QString::fromUtf8(menuIndex == kTypicalMenu ? kTypicalMenuTitle : kWrongMenuTitle)
            : wrongBookText(entry.value(QStringLiteral("name")));
    if (menuIndex == kTypicalMenu)
        filters->typical = all ? kOmitted : id;
    else if (menuIndex == kWrongMenu)
        filters->examId = all ? kOmitted : id;
    return title;
}

// The name is the button's resting title rather than "全部", because applyMemberPick returns a
// pick's name unchanged as the new title.
QVariantMap QVWrongBookTool::allMembersPick()
{
    return {{QStringLiteral("name"), QString::fromUtf8(kFromMenuTitle)}, {QStringLiteral("id"), -1}};
}

QVariantMap QVWrongBookTool::memberPick(const QVariantMap &member, bool teacherSection)
{
    // The caller's member stays untouched, and insert() overwrites a "type" the member may already
    // have, so applyMemberPick reads the section and not a field of the record.
    QVariantMap pick = member;
    pick.insert(QStringLiteral("type"), teacherSection ? 0 : 1);
    return pick;
}

QString QVWrongBookTool::applyMemberPick(Filters *filters, const QVariantMap &pick)
{
    const qint64 id = VariantValue::integerValue(pick.value(QStringLiteral("id")));
    // Both author ids are cleared before one is set. Without this, picking a pupil after a teacher
    // would send both ids. With id -1 both stay omitted.
    filters->teacherId = kOmitted;
    filters->studentId = kOmitted;
    if (id != -1) {
        // Type 1 means a pupil; any other value is taken as a teacher, matching the 0 that
        // memberPick writes.
        if (VariantValue::integerValue(pick.value(QStringLiteral("type"))) == 1)
            filters->studentId = id;
        else
            filters->teacherId = id;
    }
    return wrongBookText(pick.value(QStringLiteral("name")));
}

QString QVWrongBookTool::picturePath(const QVariantMap &record, bool answer)
{
    return wrongPicturePath(record, answer);
}

QString QVWrongBookTool::largePicture(const QString &url)
{
    QString large = url;
    return large.replace(QStringLiteral(".jpg"), QStringLiteral("@l.jpg"));
}

bool QVWrongBookTool::hasPicture(const QVariantMap &record, bool answer)
{
    return VariantValue::integerValue(
               record.value(answer ? QStringLiteral("answerPic") : QStringLiteral("questionPic"))) > 0;
}

bool QVWrongBookTool::isTypical(const QVariantMap &record)
{
    return VariantValue::boolValue(record.value(QStringLiteral("typical")));
}

QString QVWrongBookTool::deletePath(const QVariant &wrongId)
{
    return QString::fromLatin1(kWrongPath) + QLatin1Char('/') + wrongBookText(wrongId);
}

bool QVWrongBookTool::isReply(const QVariantMap &comment)
{
    return VariantValue::integerValue(comment.value(QStringLiteral("toUserId"))) != 0;
}

// A comment by A reads "A：text", a reply from A to B "A回复B：text". Names and text are filled in one
// pass, so a "%2" typed by a user is shown as typed.
QString QVWrongBookTool::commentText(const QVariantMap &comment)
{
    const QString name = wrongBookText(comment.value(QStringLiteral("userName")));
    const QString text = wrongBookText(comment.value(QStringLiteral("description")));
    if (isReply(comment))
        return QStringLiteral("%1回复%2：%3")
            .arg(name, wrongBookText(comment.value(QStringLiteral("toUserName"))), text);
    return QStringLiteral("%1：%2").arg(name, text);
}

bool QVWrongBookTool::isOwnComment(const QVariantMap &comment, qint64 userId, int userType)
{
    // A comment without "userType" counts as nobody's own, whatever number the missing value would
    // be read as. The type must match too, since the same id can occur for two kinds of user.
    return comment.contains(QStringLiteral("userType")) &&
           VariantValue::integerValue(comment.value(QStringLiteral("userId"))) == userId &&
           VariantValue::integerValue(comment.value(QStringLiteral("userType"))) == userType;
}

QVWrongBookTool::CommentOutcome QVWrongBookTool::commentOutcome(const QString &text)
{
    if (text.isEmpty())
        return CommentOutcome::Nothing;
    // Exactly 256 units are still sent and 257 are refused. A character outside the basic plane,
    // such as most emoji, counts as two. Blanks count as text, because the check above looks for
    // an empty string only.
    return text.size() > kCommentMaxLength ? CommentOutcome::TooLong : CommentOutcome::Send;
}

QVariantMap QVWrongBookTool::commentParameters(const QString &text, const std::optional<QVariantMap> &replied,
                                               int userType, qint64 studentId)
{
    QVariantMap parameters{{QStringLiteral("description"), text}};
    // The author of the comment being answered becomes the addressee: its "userId" is sent as
    // "toUserId", and likewise the type and name. Without a replied comment the three keys are
    // absent.
    if (replied) {
        parameters.insert(QStringLiteral("toUserType"), replied->value(QStringLiteral("userType")));
        parameters.insert(QStringLiteral("toUserId"), replied->value(QStringLiteral("userId")));
        parameters.insert(QStringLiteral("toUserName"), replied->value(QStringLiteral("userName")));
    }
    if (userType != QVUserTool::kUserTypeTeacher)
        parameters.insert(QStringLiteral("studentId"), studentId);
    return parameters;
}

QString QVWrongBookTool::commentPostPath(const QVariant &wrongId)
{
    return QString::fromLatin1(kCommentPath) + QLatin1Char('/') + wrongBookText(wrongId);
}

QString QVWrongBookTool::commentDeletePath(const QVariant &wrongId, const QVariantMap &comment)
{
    // Comment 5 on question 12 gives "rest/wrongComment/12/5".
    return commentPostPath(wrongId) + QLatin1Char('/') + wrongBookText(comment.value(QStringLiteral("id")));
}

QString QVWrongBookTool::detailCacheName(const QVariant &wrongId)
{
    return QStringLiteral("wrong_detail_%1").arg(wrongBookText(wrongId));
}

// Unlike dropDownEntries there is no "all" entry, as a question is filed under one source.
// Homework must stay at position 0, which examChoiceIndex returns as its fallback.
QVariantList QVWrongBookTool::examChoices(const QVariantList &exams)
{
    QVariantList choices{wrongBookEntry(0, kHomeworkTitle)};
    for (const QVariant &exam : exams)
        if (exam.typeId() == QMetaType::QVariantMap)
            choices << exam;
    return choices;
}

int QVWrongBookTool::examChoiceIndex(const QVariantList &choices, const QVariant &examId)
{
    const qint64 id = VariantValue::integerValue(examId);
    // Ids of 0 or below mean homework and need no search. Past this point the id is positive, so
    // the homework entry with id 0 cannot match in the loop; among equal ids the first wins.
    if (id <= 0)
        return 0;
    for (int index = 0; index < choices.size(); ++index)
        if (VariantValue::integerValue(choices.at(index).toMap().value(QStringLiteral("id"))) == id)
            return index;
    return 0;
}

QVariantMap QVWrongBookTool::addParameters(const QString &question, const QString &answer,
                                           const QVariant &courseId, bool typical, const QVariant &classId,
                                           const QVariant &examId, int userType, qint64 studentId)
{
    // The typical flag is sent as 1 for a teacher who chose it and as 0 in every other case, so a
    // pupil's choice has no effect.
    const bool teacher = userType == QVUserTool::kUserTypeTeacher;
    QVariantMap parameters{{QStringLiteral("question"), question},
                           {QStringLiteral("answer"), answer},
                           {QStringLiteral("courseId"), courseId},
                           {QStringLiteral("typical"), teacher && typical ? 1 : 0},
                           {QStringLiteral("classesId"), classId}};
    // Homework is expressed by leaving "examId" out, not by sending its id 0.
    if (VariantValue::integerValue(examId) > 0)
        parameters.insert(QStringLiteral("examId"), examId);
    if (!teacher)
        parameters.insert(QStringLiteral("studentId"), studentId);
    return parameters;
}

QString QVWrongBookTool::circledIndex(int position)
{
    static const QString kCircled = QStringLiteral("①②③④⑤⑥⑦⑧⑨");
    // Each circled digit is one UTF-16 unit, so position can index the string directly. Position 8
    // gives "⑨" and position 9 falls through to "10".
    if (position >= 0 && position < kCircled.size())
        return kCircled.mid(position, 1);
    return QString::number(position + 1);
}

QVariantMap QVWrongBookTool::courseWrongParameters(const QVariant &examId, qint64 studentId,
                                                   const QVariant &courseId)
{
    return {{QStringLiteral("examId"), examId},
            {QStringLiteral("studentId"), studentId},
            {QStringLiteral("courseId"), courseId},
            {QStringLiteral("page"), 0},
            {QStringLiteral("rows"), kCourseWrongRows}};
}

QString QVWrongBookTool::courseExamCacheName(const QVariant &classId, const QVariant &courseId)
{
    return QStringLiteral("get_class_courseWrong_%1_%2").arg(wrongBookText(classId), wrongBookText(courseId));
}

QString QVWrongBookTool::courseWrongCacheName(const QVariant &classId, const QVariant &courseId,
                                              const QVariant &examId)
{
    // The "list" part keeps these names apart from those of courseExamCacheName, which share the
    // same beginning.
    return QStringLiteral("get_class_courseWrong_list_%1_%2_%3")
        .arg(wrongBookText(classId), wrongBookText(courseId), wrongBookText(examId));
}

QString QVWrongBookTool::courseWrongDeletePath(const QVariant &id)
{
    return QString::fromLatin1(kCourseWrongPath) + QLatin1Char('/') + wrongBookText(id);
}

QString QVWrongBookTool::courseWrongPicturePath(const QVariantMap &record, bool answer)
{
    return wrongPicturePath(record, answer);
}

QStringList QVWrongBookTool::memberIndexTitles(const QStringList &studentGroupTitles)
{
    // The teacher title is put first even when there is no teacher section; sectionForIndexTitle
    // copes with a title that has none.
    return QStringList{QString::fromUtf8(kTeacherSectionTitle)} + studentGroupTitles;
}

int QVWrongBookTool::sectionForIndexTitle(int position, const QStringList &indexTitles,
                                          const QStringList &sectionTitles)
{
    if (sectionTitles.isEmpty())
        return -1;
    // With index titles "老师", "A", "B" and sections "A", "B", position 0 finds no teacher section,
    // moves on to "A" and returns 0. A negative position starts at 0. A position past the end
    // skips the loop and leads to the last section.
    for (int index = std::max(position, 0); index < indexTitles.size(); ++index) {
        const int section = int(sectionTitles.indexOf(indexTitles.at(index)));
        if (section >= 0)
            return section;
    }
    return int(sectionTitles.size()) - 1;
}
