/*
 * Works out a notice detail's requests, file addresses, menu and scroll limits from the notice's
 * record and the user's role. isAuthor decides who wrote the notice and isMyAuth widens that to
 * school administrators; the wider answer is what showsMoreButton and moreSheet expect as `mine`,
 * while shouldSignAutomatically uses the narrower one. Nothing is stored here, but the picture and
 * voice addresses depend on the session's current school at the time of the call.
 */
#include "core/school/QVNoticeDetailTool.h"

#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"

namespace {
qint64 integerOf(const QVariantMap &record, const char *key)
{
    return VariantValue::integerValue(record.value(QLatin1String(key)));
}

bool boolOf(const QVariantMap &record, const char *key)
{
    return VariantValue::boolValue(record.value(QLatin1String(key)));
}

QString textOf(const QVariantMap &record, const char *key)
{
    return VariantValue::textValue(record.value(QLatin1String(key)));
}
} // namespace

QString QVNoticeDetailTool::detailPath(qint64 noticeId)
{
    return QStringLiteral("rest/notice2/%1").arg(noticeId);
}

QString QVNoticeDetailTool::cacheName(qint64 noticeId)
{
    return QStringLiteral("get_school_notice_detail_%1").arg(noticeId);
}

QVariantMap QVNoticeDetailTool::detailParameters(int userType, qint64 studentId)
{
    if (userType == QVUserTool::kUserTypeTeacher)
        return {};
    return {{QStringLiteral("studentId"), studentId}};
}

QString QVNoticeDetailTool::favoritePath(qint64 noticeId)
{
    return QStringLiteral("rest/favorite/%1/%2").arg(QLatin1String(kModuleName)).arg(noticeId);
}

// All four keys are present in every result; a field the record lacks goes in as an invalid
// QVariant.
QVariantMap QVNoticeDetailTool::favoriteParameters(const QVariantMap &record)
{
    return {{QStringLiteral("moduleName"), QString::fromLatin1(kModuleName)},
            {QStringLiteral("moduleTitle"), record.value(QStringLiteral("title"))},
            {QStringLiteral("moduleId"), record.value(QStringLiteral("id"))},
            {QStringLiteral("moduleTime"), record.value(QStringLiteral("createTime"))}};
}

QVariantMap QVNoticeDetailTool::signParameters(int userType, qint64 teacherId, qint64 studentId,
                                               qint64 noticeId)
{
    if (userType == QVUserTool::kUserTypeTeacher)
        return {{QStringLiteral("teacherId"), teacherId}, {QStringLiteral("noticeId"), noticeId}};
    return {{QStringLiteral("studentId"), studentId}, {QStringLiteral("noticeId"), noticeId}};
}

QString QVNoticeDetailTool::pictureUrl(qint64 noticeId, int index)
{
    return QVConfigrationTool::schoolRoot() + QStringLiteral("file/%1/notice/%2/%3@l.jpg")
                                                  .arg(QVUserTool::currentSchoolId())
                                                  .arg(noticeId)
                                                  .arg(index);
}

QString QVNoticeDetailTool::voiceUrl(qint64 noticeId)
{
    return QVConfigrationTool::schoolRoot() +
           QStringLiteral("file/%1/notice/%2/voice.amr").arg(QVUserTool::currentSchoolId()).arg(noticeId);
}

bool QVNoticeDetailTool::isAuthor(const QVariantMap &record, int userType, qint64 userId)
{
    // The key is tested first so that a record without an author is not compared through whatever
    // number a missing value converts to.
    return userType == QVUserTool::kUserTypeTeacher && record.contains(QStringLiteral("createUserId")) &&
           integerOf(record, "createUserId") == userId;
}

bool QVNoticeDetailTool::isMyAuth(const QVariantMap &record, int userType, qint64 teacherType, qint64 userId)
{
    // An administrator owns every notice, even one whose record names no author.
    if (userType == QVUserTool::kUserTypeTeacher &&
        teacherType == QVUserTool::kTeacherTypeSchoolAdministrator)
        return true;
    return isAuthor(record, userType, userId);
}

bool QVNoticeDetailTool::showsMoreButton(const QVariantMap &record, bool mine)
{
    return mine || boolOf(record, "sign");
}

// Titles and actions are appended in pairs, since a row's position links the two lists; a new row
// must go into both. The owner of a notice that asks for a receipt gets favourite, statistics and
// delete; without the receipt, favourite and delete.
QVNoticeDetailTool::MoreSheet QVNoticeDetailTool::moreSheet(const QVariantMap &record, bool didStore,
                                                            bool mine)
{
    MoreSheet sheet;
    sheet.titles << (didStore ? QStringLiteral("取消收藏") : QStringLiteral("收藏"));
    sheet.actions << MoreAction::Favorite;
    const bool asksReceipt = boolOf(record, "sign");
    if (mine) {
        if (asksReceipt) {
            sheet.titles << QStringLiteral("签收情况");
            sheet.actions << MoreAction::Statistics;
        }
        sheet.titles << QStringLiteral("删除");
        sheet.actions << MoreAction::Delete;
    } else if (!boolOf(record, "signed")) {
        // This branch does not check that a receipt is asked for. It relies on showsMoreButton,
        // which for anyone but the owner holds only when "sign" is set.
        sheet.titles << QStringLiteral("签收");
        sheet.actions << MoreAction::Sign;
    } else {
        // A reader who has already signed gets the favourite row alone, with this message in place
        // of a second one.
        sheet.message = QStringLiteral("已签收");
    }
    return sheet;
}

QString QVNoticeDetailTool::statisticsText(const QVariantMap &record)
{
    const QString teachers = textOf(record, "teacherCount");
    const QString parents = textOf(record, "parentsCount");
    // Each signed count appears twice, as the number and as the top of the ratio: 3 of 10 teachers
    // reads "教师已签收3人（3/10）". Passing all the texts in one arg call keeps a "%" inside one of them
    // from being taken as a placeholder.
    return QStringLiteral("教师已签收%1人（%2/%3）\n家长已签收%4人（%5/%6）")
        .arg(teachers, teachers, textOf(record, "pushTeacherCount"), parents, parents,
             textOf(record, "pushParentsCount"));
}

// Tests isAuthor rather than isMyAuth, so an administrator reading someone else's notice still
// signs by reaching the end.
bool QVNoticeDetailTool::shouldSignAutomatically(const QVariantMap &record, bool fromServer, int userType,
                                                 qint64 userId)
{
    return fromServer && boolOf(record, "sign") && !boolOf(record, "signed") &&
           !isAuthor(record, userType, userId);
}

qreal QVNoticeDetailTool::contentHeight(qreal textHeight, int pictureCount)
{
    // A text of 100 with 2 pictures gives 81 + 100 + 10 + 660 + 20 = 871. The gap is counted even
    // without pictures, giving 211, and a negative count is taken as 0.
    return kTextTop + textHeight + kPicturesGap + qMax(0, pictureCount) * kPictureStep + kContentBottom;
}

bool QVNoticeDetailTool::isAtEnd(qreal offsetY, qreal contentHeight, qreal areaHeight)
{
    // Content of 871 in an area of 600 is at its end from offset 271 on. Shorter content counts as
    // ended at any offset, including a negative one; at equal heights the offset must be at least
    // 0.
    return contentHeight < areaHeight || offsetY >= contentHeight - areaHeight;
}
