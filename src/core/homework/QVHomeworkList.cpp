/*
 * Turns loosely typed homework and activity records into the titles, cache names, query maps,
 * request paths, addresses and heights that lists and the detail page show or send. Fields are
 * read through VariantValue. Ids in request paths are also encoded as path segments, while cache
 * names and addresses take them as plain text. Results depend on the arguments alone, apart from
 * two things: the avatar numbers come from one generator shared by the whole process, and heights
 * come from the current QVTextMeasurer. List rows cap their text through textHeight, whereas
 * detailHeight measures it whole.
 */
#include "core/homework/QVHomeworkList.h"

#include <QRandomGenerator>

#include "core/HSHttpClient.h"
#include "core/QVTextMeasurer.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"

namespace {
// How an absent value reads when formatted into a name.
const QString kHomeworkListAbsent = QStringLiteral("(null)");
// Wide enough that no text of a row wraps: the height of its lines alone.
constexpr qreal kHomeworkListUnlimitedWidth = 1.0e7;

// Built on the first call and seeded from the global generator. It is returned by reference so
// that seedAvatarRandom and avatarRandomNumber work on the same state; a copy would make seeding
// useless.
QRandomGenerator &homeworkListRandom()
{
    static QRandomGenerator generator(QRandomGenerator::global()->generate());
    return generator;
}

QString homeworkListSegment(const QVariant &value)
{
    return HSHttpClient::pathSegment(VariantValue::textValue(value));
}

// A count: the list's size when the record holds the list under `listKey`, else its `countKey`.
qint64 homeworkListCount(const QVariantMap &record, const char *listKey, const char *countKey)
{
    const QVariant list = record.value(QString::fromLatin1(listKey));
    // The stored type decides, not the size: an empty list counts as 0 and does not fall back to
    // `countKey`. A missing key gives an invalid QVariant, which fails this test and so uses the
    // count field.
    if (list.typeId() == QMetaType::QVariantList)
        return list.toList().size();
    return VariantValue::integerValue(record.value(QString::fromLatin1(countKey)));
}

QString homeworkListDescription(const QVariantMap &record)
{
    return VariantValue::textValue(record.value(QStringLiteral("description")));
}

bool homeworkListHasPicture(const QVariantMap &record)
{
    return VariantValue::integerValue(record.value(QStringLiteral("pic"))) != 0;
}
} // namespace

QString QVHomeworkList::listTitle(int aType)
{
    return aType == kHomework ? QStringLiteral("作业") : QStringLiteral("课外活动");
}

QString QVHomeworkList::detailTitle(int detailType)
{
    return detailType == kHomework ? QStringLiteral("详情") : QStringLiteral("活动详情");
}

QString QVHomeworkList::listCacheName(int aType, const QVariant &classId, const QVariantMap &courseData)
{
    const QString classText = VariantValue::textValue(classId);
    if (aType != kHomework)
        return QStringLiteral("get_class_activity_%1").arg(classText);
    const QVariant courseId = courseData.value(QStringLiteral("courseId"));
    // An invalid and a null course id both become "(null)". Class 12 with course 5 gives
    // "get_class_homework_12_5", without a course "get_class_homework_12_(null)".
    const QString courseText =
        courseId.isValid() && !courseId.isNull() ? VariantValue::textValue(courseId) : kHomeworkListAbsent;
    // Both texts go into one arg() call, so a "%" sequence inside the class text is not taken for
    // the next place marker.
    return QStringLiteral("get_class_homework_%1_%2").arg(classText, courseText);
}

QString QVHomeworkList::detailCacheName(int detailType, const QVariant &dataId)
{
    return (detailType != kHomework ? QStringLiteral("get_class_activity_detail_%1")
                                    : QStringLiteral("get_class_homework_detail_%1"))
        .arg(VariantValue::textValue(dataId));
}

QVariantMap QVHomeworkList::listParameters(int aType, const QVariant &classId, const QVariantMap &courseData,
                                           int userType, qint64 studentId)
{
    QVariantMap parameters{{QStringLiteral("classesId"), classId},
                           {QStringLiteral("type"), aType},
                           {QStringLiteral("page"), 0},
                           {QStringLiteral("rows"), kRows}};
    const QVariant courseId = courseData.value(QStringLiteral("courseId"));
    // The same course test as in listCacheName, so the query is limited to a course exactly when
    // the cache name carries that course. Change the two together.
    if (aType == kHomework && courseId.isValid() && !courseId.isNull())
        parameters.insert(QStringLiteral("courseId"), courseId);
    if (userType != 0)
        parameters.insert(QStringLiteral("studentId"), studentId);
    return parameters;
}

QString QVHomeworkList::detailPath(const QVariant &dataId)
{
    return QStringLiteral("%1/%2").arg(QString::fromLatin1(kListPath), homeworkListSegment(dataId));
}

QString QVHomeworkList::deleteHomeworkPath(const QVariant &homeworkId)
{
    return QStringLiteral("rest/homework/%1").arg(homeworkListSegment(homeworkId));
}

QString QVHomeworkList::deleteUploadPath(const QVariantMap &upload)
{
    // A submission has no id of its own in this path: the homework and the student together
    // address it, in that order.
    return QStringLiteral("rest/homeworkUpload/%1/%2")
        .arg(homeworkListSegment(upload.value(QStringLiteral("homeworkId"))),
             homeworkListSegment(upload.value(QStringLiteral("studentId"))));
}

QString QVHomeworkList::deleteCommentPath(const QVariantMap &comment)
{
    return QStringLiteral("%1/%2").arg(QString::fromLatin1(kCommentPath),
                                       homeworkListSegment(comment.value(QStringLiteral("id"))));
}

QVHomeworkList::FinishButton QVHomeworkList::finishButton(const QVariantMap &record, int userType,
                                                          bool isFinshed)
{
    // A teacher counts as done whatever "completed" says, since only a parent has work to hand in.
    const bool done = userType == 0 || VariantValue::boolValue(record.value(QStringLiteral("completed")));
    const qint64 type = VariantValue::integerValue(record.value(QStringLiteral("type")));
    FinishButton button;
    // A type other than 0 and 1 matches neither branch and leaves the title empty here.
    if (type == kHomework)
        button.title = done ? QStringLiteral("查看") : QStringLiteral("上传");
    else if (type == kActivity)
        button.title = done ? QStringLiteral("查看成果") : QStringLiteral("提交成果");
    button.image = QString::fromLatin1(done ? kFinishedImage : kUploadImage);
    // Runs after the image is chosen and replaces the title only. Unfinished work of a parent then
    // reads as done but keeps the upload image, and a type other than 0 and 1, empty so far, gets
    // the homework title.
    if (isFinshed)
        button.title = type == kActivity ? QStringLiteral("查看成果") : QStringLiteral("查看");
    return button;
}

// For every tag but 1 this is the opposite of `done` in finishButton, so the submit screen opens
// just where that button offers an upload. Keep both conditions in step.
bool QVHomeworkList::isSubmitWork(int tag, int userType, const QVariantMap &record)
{
    if (tag == 1)
        return false;
    return userType != 0 && !VariantValue::boolValue(record.value(QStringLiteral("completed")));
}

// Only the first number can come from the list; the total is read from the record in either case.
// Three loaded submissions with a "total" of 30 read "已完成 (3/30)", even if "complete" holds
// another number.
QString QVHomeworkList::finishCountText(const QVariantMap &record)
{
    return QStringLiteral("已完成 (%1/%2)")
        .arg(homeworkListCount(record, "homeworkUploadList", "complete"))
        .arg(VariantValue::integerValue(record.value(QStringLiteral("total"))));
}

QString QVHomeworkList::commentButtonTitle(const QVariantMap &record)
{
    return QStringLiteral("评论 (%1)").arg(homeworkListCount(record, "homeworkCommentList", "comments"));
}

// `root` must end with a slash, because "file" follows it directly; this holds for the other
// addresses below too. "createTime" is handed on without a unit conversion and picks the month
// folder.
QString QVHomeworkList::pictureUrl(const QString &root, qint64 schoolId, const QVariantMap &record)
{
    const double created = VariantValue::doubleValue(record.value(QStringLiteral("createTime")));
    return QStringLiteral("%1file/%2/homework/%3/%4@l.jpg")
        .arg(root, QString::number(schoolId), TimeSeparate::timeYYYYMMWithTimeIntervalSince1970(created),
             VariantValue::textValue(record.value(QStringLiteral("id"))));
}

// Unlike pictureUrl this needs no creation time: the folder is named by the homework id and the
// file by the student id.
QString QVHomeworkList::uploadPictureUrl(const QString &root, qint64 schoolId, const QVariantMap &upload)
{
    return QStringLiteral("%1file/%2/homework/%3/upload/%4@l.jpg")
        .arg(root, QString::number(schoolId),
             VariantValue::textValue(upload.value(QStringLiteral("homeworkId"))),
             VariantValue::textValue(upload.value(QStringLiteral("studentId"))));
}

// The school comes from the submission record here, not from the caller as in the picture
// addresses.
QString QVHomeworkList::uploadAvatarUrl(const QString &root, const QVariantMap &upload)
{
    return QStringLiteral("%1file/%2/student/%3.jpg?time=")
        .arg(root, VariantValue::textValue(upload.value(QStringLiteral("schoolId"))),
             VariantValue::textValue(upload.value(QStringLiteral("studentId"))));
}

// User type 0 picks the "teacher" folder and any other the "parents" folder. A different
// `randomNumber` gives a different address for the same picture.
QString QVHomeworkList::commentAvatarUrl(const QString &root, const QVariantMap &comment, int randomNumber)
{
    const bool teacher = VariantValue::integerValue(comment.value(QStringLiteral("userType"))) == 0;
    return QStringLiteral("%1file/%2/%3/%4.jpg?time=%5")
        .arg(root, VariantValue::textValue(comment.value(QStringLiteral("schoolId"))),
             teacher ? QStringLiteral("teacher") : QStringLiteral("parents"),
             VariantValue::textValue(comment.value(QStringLiteral("userId"))), QString::number(randomNumber));
}

int QVHomeworkList::avatarRandomNumber()
{
    // The bound is exclusive, so 999 is the largest result. Successive calls may repeat a number.
    return int(homeworkListRandom().bounded(1000));
}

// Restarts the shared sequence: the same seed is followed by the same avatar numbers, for every
// caller in the process.
void QVHomeworkList::seedAvatarRandom(quint32 seed)
{
    homeworkListRandom().seed(seed);
}

qreal QVHomeworkList::textHeight(const QString &text, const QFont &font, qreal width, bool isDetail)
{
    const QVTextMeasurer measurer = QVTextMeasurer::current();
    const qreal full = measurer.heightOfText(text, font, width, QVTextMeasurer::Wrap::Characters);
    if (isDetail)
        return full;
    // Measuring the same text without wrapping gives the line height for this font. For a text
    // without line breaks and 20 pt lines, five wrapped lines measure 100 and are cut to 60, while
    // two lines stay at 40.
    const qreal line =
        measurer.heightOfText(text, font, kHomeworkListUnlimitedWidth, QVTextMeasurer::Wrap::Characters);
    return qMin(full, kListLines * line);
}

qreal QVHomeworkList::rowHeight(const QVariantMap &record, const QFont &font, qreal screenWidth)
{
    // The minimum is applied after the line cap, so a short or empty description still takes 30.
    const qreal text =
        qMax(textHeight(homeworkListDescription(record), font, screenWidth - 20, false), kMinimumTextHeight);
    // A 20 pt text is raised to 30, giving 40 + 30 + 10 + 32 + 10 = 122; a picture makes it 232.
    qreal height = kTextTop + text + kSpacing + kToolBarHeight + kSpacing;
    if (homeworkListHasPicture(record))
        height += kPictureHeight + kSpacing;
    return height;
}

qreal QVHomeworkList::detailTextWidth(int kind, qreal screenWidth)
{
    // On a 320 pt screen a submission's text gets 300 and any other kind 255. Drawing must use
    // this same width, or the measured heights no longer fit the text.
    return kind != kUploadList ? screenWidth - 55 - 10 : screenWidth - 20;
}

qreal QVHomeworkList::detailHeight(const QVariantMap &record, qreal top, int kind, const QFont &font,
                                   qreal screenWidth)
{
    const qreal text = qMax(QVTextMeasurer::current().heightOfText(homeworkListDescription(record), font,
                                                                   detailTextWidth(kind, screenWidth),
                                                                   QVTextMeasurer::Wrap::Characters),
                            kMinimumTextHeight);
    // With `top` 55 and a 45 pt text this is 110, or 220 with a picture. No tool bar is counted,
    // unlike in rowHeight.
    qreal height = top + text + kSpacing;
    if (homeworkListHasPicture(record))
        height += kPictureHeight + kSpacing;
    return height;
}
