#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

// The measures and texts of one feed post's row, shared by the row that draws it and the feed list that
// sizes it, so both agree to the point. W is the screen width.
//
// From the top: the author block (50), the text (14-pt system font within W - 72), the pictures in rows
// of three (60 per row), the tool row (43); when anybody liked or commented, the arrow (4), the likers'
// line (12-pt within W - 76, word wrapping, plus 10, then 1), the comment lines (each 12-pt within
// W - 76, character wrapping, plus 10), and 20 below the box.
class QVWeiboPostLayout
{
public:
    static constexpr qreal kAuthorBlockHeight = 50;
    static constexpr qreal kToolRowHeight = 43;
    static constexpr qreal kArrowHeight = 4;
    static constexpr qreal kPictureStep = 60;
    static constexpr qreal kPictureSide = 50;
    static constexpr qreal kPictureTop = 10;
    static constexpr qreal kBoxBottom = 20;
    static constexpr qreal kTextFontSize = 14;
    static constexpr qreal kCommentFontSize = 12;
    // The colour of names and the heart in the likers' line and the comments.
    static constexpr int kHighlightRed = 52;
    static constexpr int kHighlightGreen = 106;
    static constexpr int kHighlightBlue = 169;
    static constexpr const char *kHeart = "♡ ";

    // One styled part of a text: characters [start, start + length).
    struct Range
    {
        int start = 0;
        int length = 0;
        bool operator==(const Range &other) const = default;
    };

    QVWeiboPostLayout(const QVariantMap &post, qreal screenWidth);

    static QFont systemFont(qreal pixelSize);
    static qreal textWidth(qreal screenWidth) { return screenWidth - 72; }
    static qreal commentWidth(qreal screenWidth) { return screenWidth - 76; }

    // The likers' line: the heart, then the "userName" values joined by "、".
    static QString zanUserNamesString(const QVariantList &users);
    // A comment as it is measured: "name：text", or "name回复other：text" for a reply.
    static QString commentText(const QVariantMap &comment);
    // A comment's styled parts: the writer's name with the full-width colon; for a reply the writer's
    // name and the answered name only.
    static QList<Range> commentRanges(const QVariantMap &comment);
    // The height of one comment line of that text.
    static qreal heightWithText(const QString &text, qreal screenWidth);
    static qreal textHeight(const QString &text, qreal screenWidth);
    static qreal zanLineHeight(const QVariantList &users, qreal screenWidth);
    static int pictureCount(const QVariantMap &post);
    static qreal pictureGridHeight(int count);

    qreal textHeight() const { return m_textHeight; }
    qreal gridHeight() const { return pictureGridHeight(m_pictureCount); }
    // Tops of the parts, from the row's top.
    qreal gridTop() const { return kAuthorBlockHeight + m_textHeight; }
    qreal toolRowTop() const { return gridTop() + gridHeight(); }
    bool hasBox() const { return !m_zans.isEmpty() || !m_comments.isEmpty(); }
    qreal arrowTop() const { return toolRowTop() + kToolRowHeight; }
    qreal zansTop() const { return arrowTop() + (hasBox() ? kArrowHeight : 0); }
    qreal zansHeight() const { return m_zansHeight; }
    qreal commentsTop() const { return zansTop() + (m_zans.isEmpty() ? 0 : m_zansHeight + 1); }
    qreal commentsHeight() const;
    QList<qreal> commentHeights() const { return m_commentHeights; }
    qreal rowHeight() const;

private:
    qreal m_textHeight = 0;
    int m_pictureCount = 0;
    QVariantList m_zans;
    QVariantList m_comments;
    qreal m_zansHeight = 0;
    QList<qreal> m_commentHeights;
};
