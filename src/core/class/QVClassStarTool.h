#pragma once

#include <optional>

#include <QFont>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// The widget-free half of the class stars: their requests and cache names, the picture addresses of a
// star card (and of a showcase card, the same card showing a school news record), the two-card grid,
// and the height of a comment row.
class QVClassStarTool
{
public:
    static constexpr const char *kStarPath = "rest/star";
    static constexpr const char *kCommentPath = "rest/starComment";
    static constexpr int kListRows = 1000;
    static constexpr int kCommentRows = 1000;

    // The grid: two cards to a row, 10 points apart and from the sides, with the picture's 29:26 shape.
    static constexpr qreal kCardX = 10;
    static constexpr qreal kCardY = 10;
    static constexpr qreal kCardRatio = 26.0 / 29.0;

    // A comment row: the text's height plus the row's head, never less than a one-line row.
    static constexpr qreal kCommentRowMinHeight = 58;
    static constexpr qreal kCommentRowChrome = 50;
    static constexpr qreal kCommentTextInset = 72;

    QVClassStarTool() = delete;

    // ----- requests and cache names
    static QString listCacheName(const QVariant &classId); // "get_class_star_<class>"
    static QString detailCacheName(qint64 starId);         // "get_class_star_detail_<id>"
    static QString commentsCacheName(qint64 starId);       // "get_class_star_detail_comment_<id>"
    static QString detailPath(qint64 starId);              // "rest/star/<id>"
    // "rest/starComment/<id>" of the comment record; nothing when it carries no id.
    static std::optional<QString> commentDeletePath(const QVariantMap &comment);

    // ----- pictures
    // A star's picture "file/<current school>/star/<id>.jpg?time=<version>" on the school root; the
    // version is "updateTime", or "createTime" when "updateTime" reads as the empty text.
    static QString starPicture(const QVariantMap &record);
    // A card's picture: the star picture, or with `showcase` the school news picture of the record.
    static QString cardPicture(const QVariantMap &record, bool showcase);
    // A card's caption: the star's "name", or with `showcase` the news record's "title".
    static QString cardTitle(const QVariantMap &record, bool showcase);
    // The large picture of an address: "@l.jpg" in place of the ".jpg" before its query.
    static QString largePicture(const QString &url);

    // ----- the grid, for a screen `width` points wide
    static qreal cardWidth(qreal width);
    static qreal cardHeight(qreal width);
    static qreal rowHeight(qreal width);
    static QRectF leftCardFrame(qreal width);
    static QRectF rightCardFrame(qreal width);
    // Rows for `count` records: half of them, rounded up.
    static int rowCount(int count);
    // The records of row `row`: the left one, and the right one when the list has it.
    static int leftIndex(int row) { return 2 * row; }
    static std::optional<int> rightIndex(int row, int count);

    // ----- comment rows
    // The row of a comment whose text is `text` drawn in `font` (the row's 14-point body font), on a
    // screen `width` points wide; the text wraps within the width less kCommentTextInset.
    static qreal commentRowHeight(const QString &text, const QFont &font, qreal width);
    static qreal commentTextHeight(const QString &text, const QFont &font, qreal width);
};
