/*
 * Builds the strings and sizes for class stars from records, ids and a screen width, keeping no
 * state of its own. A star's picture address also depends on the session's current school and the
 * configured school root. The grid builds on cardWidth(), so a new side margin must be changed
 * there and in both card frames.
 */
#include "core/class/QVClassStarTool.h"

#include <algorithm>

#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVNewsPictureUrl.h"
#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"

namespace {
QString starText(const QVariantMap &record, const char *key)
{
    return VariantValue::textValue(record.value(QString::fromLatin1(key)));
}
} // namespace

QString QVClassStarTool::listCacheName(const QVariant &classId)
{
    return QStringLiteral("get_class_star_%1").arg(VariantValue::textValue(classId));
}

QString QVClassStarTool::detailCacheName(qint64 starId)
{
    return QStringLiteral("get_class_star_detail_%1").arg(starId);
}

QString QVClassStarTool::commentsCacheName(qint64 starId)
{
    return QStringLiteral("get_class_star_detail_comment_%1").arg(starId);
}

QString QVClassStarTool::detailPath(qint64 starId)
{
    return QString::fromLatin1(kStarPath) + QLatin1Char('/') +
           HSHttpClient::pathSegment(QString::number(starId));
}

std::optional<QString> QVClassStarTool::commentDeletePath(const QVariantMap &comment)
{
    const QString id = starText(comment, "id");
    // An id that reads as empty text gives no path, as the address would end at the slash and name
    // no comment.
    if (id.isEmpty())
        return std::nullopt;
    return QString::fromLatin1(kCommentPath) + QLatin1Char('/') + HSHttpClient::pathSegment(id);
}

QString QVClassStarTool::starPicture(const QVariantMap &record)
{
    // One arg() call replaces all three markers in a single pass, so a percent sign inside an id
    // is not taken for a marker; that overload takes strings, hence the number conversion.
    return QVConfigrationTool::schoolRoot() + QStringLiteral("file/%1/star/%2.jpg?time=%3")
                                                  .arg(QString::number(QVUserTool::currentSchoolId()),
                                                       starText(record, "id"),
                                                       QVNewsPictureUrl::versionTime(record));
}

QString QVClassStarTool::cardPicture(const QVariantMap &record, bool showcase)
{
    return showcase ? QVNewsPictureUrl::schoolNewsPicture(record) : starPicture(record);
}

QString QVClassStarTool::cardTitle(const QVariantMap &record, bool showcase)
{
    return starText(record, showcase ? "title" : "name");
}

QString QVClassStarTool::largePicture(const QString &url)
{
    const qsizetype query = url.indexOf(QLatin1Char('?'));
    const QString path = query < 0 ? url : url.left(query);
    const qsizetype jpg = path.lastIndexOf(QLatin1String(".jpg"));
    if (jpg < 0)
        return url;
    QString large = url;
    large.replace(jpg, 4, QStringLiteral("@l.jpg"));
    return large;
}

qreal QVClassStarTool::cardWidth(qreal width)
{
    // 30 is the two side margins plus the gap: at 320 a card is 145 wide and 130 high, and the
    // right one starts at 165.
    return (width - 30) / 2;
}

qreal QVClassStarTool::cardHeight(qreal width)
{
    return cardWidth(width) * kCardRatio;
}

qreal QVClassStarTool::rowHeight(qreal width)
{
    return cardHeight(width) + 10;
}

QRectF QVClassStarTool::leftCardFrame(qreal width)
{
    return QRectF(kCardX, kCardY, cardWidth(width), cardHeight(width));
}

QRectF QVClassStarTool::rightCardFrame(qreal width)
{
    return QRectF(cardWidth(width) + 20, kCardY, cardWidth(width), cardHeight(width));
}

int QVClassStarTool::rowCount(int count)
{
    return count <= 0 ? 0 : (count + 1) / 2;
}

std::optional<int> QVClassStarTool::rightIndex(int row, int count)
{
    // With 5 records, row 1 has a right card at index 3, while row 2 would need index 5 and gets
    // none.
    const int index = 2 * row + 1;
    return row >= 0 && index < count ? std::optional<int>(index) : std::nullopt;
}

qreal QVClassStarTool::commentTextHeight(const QString &text, const QFont &font, qreal width)
{
    return QVTextMeasurer::current().heightOfText(text, font, width - kCommentTextInset,
                                                  QVTextMeasurer::Wrap::Characters);
}

qreal QVClassStarTool::commentRowHeight(const QString &text, const QFont &font, qreal width)
{
    // A text 40 high gives 90; one under 8 high is lifted to 58.
    return std::max(kCommentRowMinHeight, kCommentRowChrome + commentTextHeight(text, font, width));
}
