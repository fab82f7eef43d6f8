/*
 * Derives what the older homework screens show and request from a record and the user type: cache
 * names, queries, paths, button states, picture addresses and row heights. It keeps no state.
 * finishButton yields a flag that finishAction later takes to decide what a press does. The card
 * and the check row share cardTextHeight, so their text is measured at the same width, while
 * comments are measured on their own. Heights depend on the current QVTextMeasurer.
 */
#include "core/homework/QVOlderHomework.h"

#include "core/HSHttpClient.h"
#include "core/QVTextMeasurer.h"
#include "core/TimeSeparate.h"
#include "core/VariantValue.h"

namespace {
QString olderHomeworkSegment(const QVariant &value)
{
    return HSHttpClient::pathSegment(VariantValue::textValue(value));
}

QString olderHomeworkDescription(const QVariantMap &record)
{
    return VariantValue::textValue(record.value(QStringLiteral("description")));
}

qreal olderHomeworkHeight(const QString &text, const QFont &font, qreal width)
{
    return QVTextMeasurer::current().heightOfText(text, font, width, QVTextMeasurer::Wrap::Characters);
}
} // namespace

// Has no course part, so it stays apart from QVHomeworkList's homework names, which add one after
// the class.
QString QVOlderHomework::listCacheName(const QVariant &classId)
{
    return QStringLiteral("get_class_homework_%1").arg(VariantValue::textValue(classId));
}

// Keyed by class, while commentsCacheName is keyed by homework. The different spelling of the
// prefixes keeps the two apart when both ids are the same number.
QString QVOlderHomework::checkListCacheName(const QVariant &classId)
{
    return QStringLiteral("get_class_homework_comment_%1").arg(VariantValue::textValue(classId));
}

QString QVOlderHomework::commentsCacheName(const QVariant &homeworkId)
{
    return QStringLiteral("get_class_homeworkComment_%1").arg(VariantValue::textValue(homeworkId));
}

QVariantMap QVOlderHomework::listParameters(const QVariant &classId, int userType, qint64 studentId)
{
    QVariantMap parameters{
        {QStringLiteral("classesId"), classId}, {QStringLiteral("page"), 0}, {QStringLiteral("rows"), kRows}};
    // A teacher's query leaves the key out entirely instead of sending a zero id.
    if (userType != 0)
        parameters.insert(QStringLiteral("studentId"), studentId);
    return parameters;
}

QVariantMap QVOlderHomework::commentsParameters(const QVariant &homeworkId)
{
    return {{QStringLiteral("homeworkId"), homeworkId},
            {QStringLiteral("page"), 0},
            {QStringLiteral("rows"), kRows}};
}

QString QVOlderHomework::deleteHomeworkPath(const QVariantMap &homework)
{
    return QStringLiteral("%1/%2").arg(QString::fromLatin1(kListPath),
                                       olderHomeworkSegment(homework.value(QStringLiteral("id"))));
}

QString QVOlderHomework::deleteCommentPath(const QVariantMap &comment)
{
    return QStringLiteral("%1/%2").arg(QString::fromLatin1(kCommentPath),
                                       olderHomeworkSegment(comment.value(QStringLiteral("id"))));
}

QVOlderHomework::FinishButton QVOlderHomework::finishButton(const QVariantMap &record, int userType)
{
    const QString done = QStringLiteral("已完成 (%1)")
                             .arg(VariantValue::integerValue(record.value(QStringLiteral("complete"))));
    // didFinished stays false for a teacher; finishAction checks the user type itself, so the
    // names still open.
    if (userType == 0)
        return {done, true, false};
    if (VariantValue::boolValue(record.value(QStringLiteral("completed"))))
        return {done, true, true};
    // The one state that is neither selected nor finished, and the one from which finishAction
    // asks for confirmation.
    return {QString::fromUtf8(kSignText), false, false};
}

QVOlderHomework::FinishAction QVOlderHomework::finishAction(int userType, bool didFinished)
{
    return userType == 0 || didFinished ? FinishAction::ShowNames : FinishAction::AskToFinish;
}

QString QVOlderHomework::commentButtonTitle(const QVariantMap &record)
{
    return QStringLiteral("评论 (%1)")
        .arg(VariantValue::integerValue(record.value(QStringLiteral("comments"))));
}

QString QVOlderHomework::finishedTitle(const QVariant &names)
{
    // Anything but a QVariantList, such as an absent value, counts as 0 names.
    const qsizetype count = names.typeId() == QMetaType::QVariantList ? names.toList().size() : 0;
    return QStringLiteral("已完成（%1）").arg(count);
}

bool QVOlderHomework::showsHomeworkDelete(int userType)
{
    return userType == 0;
}

bool QVOlderHomework::hasPicture(const QVariantMap &record)
{
    return VariantValue::integerValue(record.value(QStringLiteral("pic"))) != 0;
}

QString QVOlderHomework::pictureUrl(const QString &root, qint64 schoolId, const QVariantMap &record)
{
    const double created = VariantValue::doubleValue(record.value(QStringLiteral("createTime")));
    // The id is encoded as a path segment here, and `root` has to bring its own trailing slash.
    return QStringLiteral("%1file/%2/homework/%3/%4.jpg")
        .arg(root, QString::number(schoolId), TimeSeparate::timeYYYYMMWithTimeIntervalSince1970(created),
             olderHomeworkSegment(record.value(QStringLiteral("id"))));
}

QString QVOlderHomework::largePictureUrl(const QString &root, qint64 schoolId, const QVariantMap &record)
{
    QString url = pictureUrl(root, schoolId, record);
    url.chop(int(qstrlen(".jpg")));
    return url + QStringLiteral("@l.jpg");
}

bool QVOlderHomework::showsCommentDelete(const QVariantMap &comment, int userType, qint64 currentUserId)
{
    if (userType == 0)
        return true;
    // Both tests are needed: the id alone would also match a teacher's comment whose "userId"
    // happens to equal the parent's.
    return VariantValue::integerValue(comment.value(QStringLiteral("userType"))) == 1 &&
           VariantValue::integerValue(comment.value(QStringLiteral("userId"))) == currentUserId;
}

// On a 375 pt screen the text wraps at 280. No line cap applies, so a long description makes the
// card as tall as it needs.
qreal QVOlderHomework::cardTextHeight(const QVariantMap &record, const QFont &font, qreal screenWidth)
{
    return qMax(olderHomeworkHeight(olderHomeworkDescription(record), font, screenWidth - kCardTextInset),
                kMinimumTextHeight);
}

qreal QVOlderHomework::cardHeight(const QVariantMap &record, const QFont &font, qreal screenWidth)
{
    // A text at the minimum gives 40 + 30 + 10 + 32 = 112, or 222 with a picture. Nothing is added
    // under the tool bar.
    qreal height = kCardTextTop + cardTextHeight(record, font, screenWidth) + kSpacing + kCardToolBarHeight;
    if (hasPicture(record))
        height += kCardPictureHeight + kSpacing;
    return height;
}

// No minimum applies to a comment: an 18 pt text gives 55 + 18 + 10 = 83.
qreal QVOlderHomework::commentHeight(const QVariantMap &comment, const QFont &font, qreal screenWidth)
{
    return kCommentTextTop +
           olderHomeworkHeight(olderHomeworkDescription(comment), font, screenWidth - kCommentTextInset) +
           kSpacing;
}

// At the minimum text height this is 35 + 30 + 10 + 50 = 125. A picture in the record adds nothing
// here, unlike in cardHeight.
qreal QVOlderHomework::checkRowHeight(const QVariantMap &record, const QFont &font, qreal screenWidth)
{
    return kCheckTextTop + cardTextHeight(record, font, screenWidth) + kSpacing + kCheckToolBarHeight;
}
