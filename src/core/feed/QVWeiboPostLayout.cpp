/*
 * Measures one feed post's row and builds the strings it measures. The constructor does the text
 * measuring once through QVTextMeasurer and keeps the heights; the tops and rowHeight() then only
 * add stored numbers, each top resting on the part above it. A changed post or screen width
 * therefore needs a new object.
 */
#include "core/feed/QVWeiboPostLayout.h"

#include <QStringList>

#include "core/QVTextMeasurer.h"
#include "core/VariantValue.h"

namespace {
QString weiboLayoutText(const QVariantMap &record, const char *key)
{
    return VariantValue::textValue(record.value(QString::fromLatin1(key)));
}
} // namespace

QVWeiboPostLayout::QVWeiboPostLayout(const QVariantMap &post, qreal screenWidth)
    : m_textHeight(textHeight(weiboLayoutText(post, "description"), screenWidth)),
      m_pictureCount(pictureCount(post)), m_zans(post.value(QStringLiteral("zanList")).toList()),
      m_comments(post.value(QStringLiteral("commentList")).toList())
{
    // Without likers the height must stay 0, since zanLineHeight() would still measure the heart
    // and add its 10.
    if (!m_zans.isEmpty())
        m_zansHeight = zanLineHeight(m_zans, screenWidth);
    // Heights are kept in the order of commentList, so an index is valid for both lists. as_const
    // keeps the loop from detaching the shared list.
    for (const QVariant &comment : std::as_const(m_comments))
        m_commentHeights << heightWithText(commentText(comment.toMap()), screenWidth);
}

QFont QVWeiboPostLayout::systemFont(qreal pixelSize)
{
    // The families and pixel size of the labels' system font, which draws the texts.
    QFont font(QStringList{QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Noto Sans"),
                           QStringLiteral("sans-serif")});
    // Pixel sizes are whole numbers, so a fraction would be cut off.
    font.setPixelSize(int(pixelSize));
    return font;
}

QString QVWeiboPostLayout::zanUserNamesString(const QVariantList &users)
{
    QStringList names;
    for (const QVariant &user : users)
        names << weiboLayoutText(user.toMap(), "userName");
    return QString::fromUtf8(kHeart) + names.join(QStringLiteral("、"));
}

QString QVWeiboPostLayout::commentText(const QVariantMap &comment)
{
    // A toUserId other than 0 marks a reply. commentRanges() makes the same test and counts
    // characters of this text, so the two must change together.
    if (VariantValue::integerValue(comment.value(QStringLiteral("toUserId"))) != 0)
        return QStringLiteral("%1回复%2：%3")
            .arg(weiboLayoutText(comment, "userName"), weiboLayoutText(comment, "toUserName"),
                 weiboLayoutText(comment, "description"));
    return QStringLiteral("%1：%2").arg(weiboLayoutText(comment, "userName"),
                                        weiboLayoutText(comment, "description"));
}

QList<QVWeiboPostLayout::Range> QVWeiboPostLayout::commentRanges(const QVariantMap &comment)
{
    const int name = int(weiboLayoutText(comment, "userName").size());
    if (VariantValue::integerValue(comment.value(QStringLiteral("toUserId"))) != 0) {
        const int replyWord = int(QStringLiteral("回复").size());
        // For "Ann回复Bo：hi" the ranges are {0, 3} and {5, 2}: the second skips the name and the two
        // characters of the reply word.
        return {Range{0, name}, Range{name + replyWord, int(weiboLayoutText(comment, "toUserName").size())}};
    }
    // The extra character is the colon, so "Ann：hi" gives {0, 4}.
    return {Range{0, name + 1}};
}

qreal QVWeiboPostLayout::heightWithText(const QString &text, qreal screenWidth)
{
    return QVTextMeasurer::current().heightOfText(text, systemFont(kCommentFontSize),
                                                  commentWidth(screenWidth),
                                                  QVTextMeasurer::Wrap::Characters) +
           10;
}

qreal QVWeiboPostLayout::textHeight(const QString &text, qreal screenWidth)
{
    return QVTextMeasurer::current().heightOfText(text, systemFont(kTextFontSize), textWidth(screenWidth),
                                                  QVTextMeasurer::Wrap::Words);
}

qreal QVWeiboPostLayout::zanLineHeight(const QVariantList &users, qreal screenWidth)
{
    return QVTextMeasurer::current().heightOfText(zanUserNamesString(users), systemFont(kCommentFontSize),
                                                  commentWidth(screenWidth), QVTextMeasurer::Wrap::Words) +
           10;
}

int QVWeiboPostLayout::pictureCount(const QVariantMap &post)
{
    // "pic" holds a number of pictures; a negative one is raised to 0.
    return int(qMax<qint64>(0, VariantValue::integerValue(post.value(QStringLiteral("pic")))));
}

qreal QVWeiboPostLayout::pictureGridHeight(int count)
{
    // Three pictures give 2 / 3 + 1 = 1 row, 60 high; four give two rows, 120. The test for 0 is
    // needed because -1 / 3 truncates to 0 and would yield a row.
    return count > 0 ? kPictureStep * ((count - 1) / 3 + 1) : 0;
}

qreal QVWeiboPostLayout::commentsHeight() const
{
    qreal sum = 0;
    for (qreal height : m_commentHeights)
        sum += height;
    return sum;
}

qreal QVWeiboPostLayout::rowHeight() const
{
    // Without a box the row ends under the tool row, with no bottom margin. A text height of 20
    // and no pictures give 50 + 20 + 43 = 113; a likers' line of 25 adds 4 + 25 + 1 and the margin
    // of 20, making 163.
    qreal height = arrowTop();
    if (!hasBox())
        return height;
    height = commentsTop();
    if (!m_comments.isEmpty())
        height += commentsHeight();
    return height + kBoxBottom;
}
