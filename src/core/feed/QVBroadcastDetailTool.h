#pragma once

#include <optional>

#include <QString>
#include <QVariant>
#include <QVariantMap>

// The rules of a class broadcast's detail and list that need no widget: their requests, cache names
// and file addresses, the bar's right button for a reader, when a receipt goes out by itself, where
// the content ends, and how tall the header grows.
class QVBroadcastDetailTool
{
public:
    static constexpr const char *kBroadcastPath = "rest/broadcast";
    static constexpr const char *kCommentPath = "rest/broadcastComment";
    static constexpr const char *kSignPath = "rest/broadcastSign";
    static constexpr int kCommentRows = 1000;
    static constexpr int kSignRows = 500;
    static constexpr int kListRows = 100;

    // The header: pictures start 10 below the text, each 320 high in a 330-point step, and the header
    // ends 10 below the last one (or 10 below the text when there are none).
    static constexpr qreal kPicturesGap = 10;
    static constexpr qreal kPictureHeight = 320;
    static constexpr qreal kPictureStep = 330;
    static constexpr qreal kHeaderBottom = 10;

    // The bar's right button and what it does.
    enum class RightButton { None, More, Delete, Sign, Signed };

    QVBroadcastDetailTool() = delete;

    // The id as the opener gave it (a number or a text), as text.
    static QString idText(const QVariant &broadcastId);
    static QString detailPath(const QVariant &broadcastId); // "rest/broadcast/<id>"
    static QString detailCacheName(const QVariant &broadcastId);
    // The list of a class, apart from the class tab's cache name.
    static QString listCacheName(const QVariant &classId);
    // "rest/broadcastComment/<id>" of the comment record; nothing when it carries no id.
    static std::optional<QString> commentDeletePath(const QVariantMap &comment);

    // Picture `index` of a broadcast of the current school, its large form, and the voice clip.
    static QString pictureUrl(const QVariant &broadcastId, int index);
    static QString largePictureUrl(const QVariant &broadcastId, int index);
    static QString voiceUrl(const QVariant &broadcastId);

    // Any teacher manages the broadcast ("更多" when it asks for receipts, else "删除"); every other
    // user signs it when it asks for receipts.
    static RightButton rightButton(int userType, const QVariantMap &record);
    static QString rightButtonTitle(RightButton button);
    // A receipt goes out by itself only for a user shown the sign button who has not signed.
    static bool signsAutomatically(int userType, const QVariantMap &record);
    // The record with the session's receipt written in.
    static QVariantMap signedRecord(QVariantMap record);

    // The end is reached when the offset shows the last point, or when the content is shorter than the
    // area.
    static bool isAtBottom(qreal offsetY, qreal contentHeight, qreal areaHeight);
    // The header's height for a text ending at `textBottom` and `pictureCount` pictures.
    static qreal headerHeight(qreal textBottom, int pictureCount);
};
