#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>

// The rules of the school notice detail that need no widget: its requests, file addresses and
// cache name, who counts as its owner, what the "更多" sheet offers, when a receipt goes out by
// itself, and where the content ends.
class QVNoticeDetailTool
{
public:
    static constexpr const char *kModuleName = "notice_brell";
    // The content area: the text starts 81 points down, the pictures follow 10 points below it, each
    // 320 high in a 330-point step, and the content ends 20 points below the last.
    static constexpr qreal kTextTop = 81;
    static constexpr qreal kPicturesGap = 10;
    static constexpr qreal kPictureHeight = 320;
    static constexpr qreal kPictureStep = 330;
    static constexpr qreal kContentBottom = 20;

    // What a row of the "更多" sheet does.
    enum class MoreAction { Favorite, Statistics, Sign, Delete };
    struct MoreSheet
    {
        QStringList titles;
        QString message;
        QList<MoreAction> actions; // one per title, in order
    };

    QVNoticeDetailTool() = delete;

    static QString detailPath(qint64 noticeId);
    static QString cacheName(qint64 noticeId);
    // A teacher asks with no parameters; every other user names the current child.
    static QVariantMap detailParameters(int userType, qint64 studentId);
    // The favourite of the notice: its state, and its removal.
    static QString favoritePath(qint64 noticeId);
    static QVariantMap favoriteParameters(const QVariantMap &record);
    // A teacher signs for themself, every other user for the current child.
    static QVariantMap signParameters(int userType, qint64 teacherId, qint64 studentId, qint64 noticeId);
    // The large picture `index` and the voice clip of a notice of the current school.
    static QString pictureUrl(qint64 noticeId, int index);
    static QString voiceUrl(qint64 noticeId);

    // Whether the user wrote the notice: only a teacher writes notices, so a parent whose id happens
    // to equal the author's is not its author.
    static bool isAuthor(const QVariantMap &record, int userType, qint64 userId);
    // The notice counts as the user's own for its author and for the school's administrator.
    static bool isMyAuth(const QVariantMap &record, int userType, qint64 teacherType, qint64 userId);
    // Whether the bar shows "更多" (else the star): for the owner, and for a notice asking a receipt.
    static bool showsMoreButton(const QVariantMap &record, bool mine);
    static MoreSheet moreSheet(const QVariantMap &record, bool didStore, bool mine);
    // The receipt card's text: teachers and parents who signed, of those it was sent to.
    static QString statisticsText(const QVariantMap &record);
    // Whether reaching the end signs by itself: the server's own record (not the cached copy) asks for
    // a receipt that the reader has not given and did not write.
    static bool shouldSignAutomatically(const QVariantMap &record, bool fromServer, int userType,
                                        qint64 userId);

    // The height of the content for a text of `textHeight` and `pictureCount` pictures.
    static qreal contentHeight(qreal textHeight, int pictureCount);
    // The end is reached when the offset shows the last point, or when the content is shorter than the area.
    static bool isAtEnd(qreal offsetY, qreal contentHeight, qreal areaHeight);
};
