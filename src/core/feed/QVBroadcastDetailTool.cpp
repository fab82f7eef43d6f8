/*
 * Decides how a class broadcast is addressed, cached, signed and laid out. Requests and file
 * addresses start from the broadcast's id, turned to text in one place so that path, cache name
 * and folder agree. The folder also depends on the current school and the school root, read at the
 * time of the call. The receipt rules all follow from the reader's type and the record's "sign"
 * and "signed" flags, with the button choice as the single decision the automatic receipt relies
 * on.
 */
#include "core/feed/QVBroadcastDetailTool.h"

#include "core/HSHttpClient.h"
#include "core/QVCacheNames.h"
#include "core/QVConfigrationTool.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"

namespace {
bool broadcastFlag(const QVariantMap &record, const char *key)
{
    return VariantValue::boolValue(record.value(QString::fromLatin1(key)));
}

QString broadcastFolder(const QVariant &broadcastId)
{
    // Ends in a slash, so the callers append only a file name.
    return QVConfigrationTool::schoolRoot() +
           QStringLiteral("file/%1/broadcast/%2/")
               .arg(QString::number(QVUserTool::currentSchoolId()),
                    HSHttpClient::pathSegment(QVBroadcastDetailTool::idText(broadcastId)));
}
} // namespace

QString QVBroadcastDetailTool::idText(const QVariant &broadcastId)
{
    return VariantValue::textValue(broadcastId);
}

QString QVBroadcastDetailTool::detailPath(const QVariant &broadcastId)
{
    return QString::fromLatin1(kBroadcastPath) + QLatin1Char('/') +
           HSHttpClient::pathSegment(idText(broadcastId));
}

QString QVBroadcastDetailTool::detailCacheName(const QVariant &broadcastId)
{
    return QString::fromLatin1(QVCacheNames::kBroadcastDetailCacheName).arg(idText(broadcastId));
}

QString QVBroadcastDetailTool::listCacheName(const QVariant &classId)
{
    return QString::fromLatin1(QVCacheNames::kClassBroadcastListCacheName)
        .arg(VariantValue::textValue(classId));
}

std::optional<QString> QVBroadcastDetailTool::commentDeletePath(const QVariantMap &comment)
{
    const QString id = VariantValue::textValue(comment.value(QStringLiteral("id")));
    // Without this check the path would end in a bare slash and name no comment; the caller has to
    // handle the empty optional.
    if (id.isEmpty())
        return std::nullopt;
    return QString::fromLatin1(kCommentPath) + QLatin1Char('/') + HSHttpClient::pathSegment(id);
}

QString QVBroadcastDetailTool::pictureUrl(const QVariant &broadcastId, int index)
{
    return broadcastFolder(broadcastId) + QStringLiteral("%1.jpg").arg(index);
}

QString QVBroadcastDetailTool::largePictureUrl(const QVariant &broadcastId, int index)
{
    return broadcastFolder(broadcastId) + QStringLiteral("%1@l.jpg").arg(index);
}

QString QVBroadcastDetailTool::voiceUrl(const QVariant &broadcastId)
{
    return broadcastFolder(broadcastId) + QStringLiteral("voice.amr");
}

QVBroadcastDetailTool::RightButton QVBroadcastDetailTool::rightButton(int userType, const QVariantMap &record)
{
    const bool sign = broadcastFlag(record, "sign");
    // Teachers are settled before "signed" is read, so that flag has no effect on their button.
    if (userType == QVUserTool::kUserTypeTeacher)
        return sign ? RightButton::More : RightButton::Delete;
    if (!sign)
        return RightButton::None;
    return broadcastFlag(record, "signed") ? RightButton::Signed : RightButton::Sign;
}

QString QVBroadcastDetailTool::rightButtonTitle(RightButton button)
{
    // There is no default case, which lets the compiler warn when a new button is added without a
    // title. None leaves the switch and gets an empty text.
    switch (button) {
    case RightButton::More:
        return QStringLiteral("更多");
    case RightButton::Delete:
        return QStringLiteral("删除");
    case RightButton::Sign:
        return QStringLiteral("请签收");
    case RightButton::Signed:
        return QStringLiteral("已签收");
    case RightButton::None:
        break;
    }
    return QString();
}

bool QVBroadcastDetailTool::signsAutomatically(int userType, const QVariantMap &record)
{
    // Asks rightButton instead of testing the flags again, so a receipt can only go out where the
    // sign button would be shown.
    return rightButton(userType, record) == RightButton::Sign;
}

QVariantMap QVBroadcastDetailTool::signedRecord(QVariantMap record)
{
    // The record was taken by value, so the caller's own map stays as it was and the returned one
    // has to be kept.
    record.insert(QStringLiteral("signed"), 1);
    return record;
}

bool QVBroadcastDetailTool::isAtBottom(qreal offsetY, qreal contentHeight, qreal areaHeight)
{
    // Content 1000 high in an area of 600 ends at offset 400. The second test covers short content
    // at any offset, even a negative one while the list is pulled down.
    return offsetY >= contentHeight - areaHeight || contentHeight < areaHeight;
}

qreal QVBroadcastDetailTool::headerHeight(qreal textBottom, int pictureCount)
{
    // For a text ending at 100 and two pictures: 100 + 10 + 2 * 330 = 770. The pictures cover 110
    // to 430 and 440 to 760, leaving 10 below. A negative count is treated as none.
    return textBottom + kHeaderBottom + kPictureStep * qMax(0, pictureCount);
}
