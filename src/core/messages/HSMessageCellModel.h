#pragma once

#include <QDate>
#include <QFont>
#include <QList>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include "core/QVTextMeasurer.h"

// What a row of the class chat or of a private conversation shows, without a widget: whose message
// it is, whether a time row goes above it, its height and its bubble's content size, the media
// addresses and the items of its long-press menu. The message cell lays itself out from these and
// the chat screen sizes its rows with the same rules.
class HSMessageCellModel
{
public:
    enum Kind { Text = 0, Picture = 1, Voice = 2 };
    enum class MenuItem { Copy, Forward, SavePicture, Sound };

    // A time row goes above a message sent more than this after the one before it.
    static constexpr qint64 kTimeRowGapMSecs = 5 * 60 * 1000;
    static constexpr qreal kTimeRowHeight = 20;
    static constexpr qreal kTextFontPointSize = 15;
    static constexpr qreal kPictureSide = 100;
    static constexpr qreal kVoiceMinWidth = 30;

    // "time" in the class chat, "timeSend" in a private conversation: the key the record has.
    static QString timeKey(const QVariantMap &record);
    // Whether a time row goes above `record`; the first row (no previous record) always has one.
    static bool hasTimeRow(const QVariantMap &record, const QVariantMap *previous);
    // The time row's text: "HH:mm" for a message of `today`, else "yyyy-MM-dd HH:mm".
    static QString timeText(double milliseconds, const QDate &today);

    // Whether the signed-in user sent it: the same role ("userType" 0 teacher, else parent) and id.
    static bool isOwnMessage(const QVariantMap &record, int currentUserType, qint64 currentUserId);

    // How wide a text bubble's text may be on a screen of that width.
    static qreal textMaxWidth(qreal screenWidth) { return screenWidth - 120 - 30; }
    // The content of the bubble: the text's box, the picture's square, the voice symbol's width by
    // the clip's seconds (at least 30, at most the text width) and 20 high; nothing for other kinds.
    static QSizeF contentSize(const QVariantMap &record, qreal screenWidth, const QFont &font,
                              const QVTextMeasurer &measurer);
    static qreal voiceWidth(qint64 voiceLength, qreal screenWidth);
    // The row: picture 150, voice 75, text its height (at least 40) + 35, each with 20 more under a
    // time row; any other kind 90 without a time row.
    static qreal rowHeight(const QVariantMap &record, const QVariantMap *previous, qreal screenWidth,
                           const QFont &font, const QVTextMeasurer &measurer);

    // The long-press menu: copy and forward for a text; copy, save and forward for a picture once it
    // has loaded (nothing while its placeholder shows); the sound switch for a clip.
    static QList<MenuItem> menuItems(int kind, bool pictureLoaded);
    static QString menuTitle(MenuItem item, bool loudspeaker);

    // Media of a message, on the school content base: "chat" in the class chat, "message" in a
    // private conversation; voice files end in ".amr" whatever they hold. No "?time=" suffix.
    static QString pictureUrl(const QString &base, qint64 schoolId, bool privateConversation,
                              const QVariant &messageId);
    static QString voiceUrl(const QString &base, qint64 schoolId, bool privateConversation,
                            const QVariant &messageId);
    static QString avatarUrl(const QString &base, qint64 schoolId, const QVariantMap &record);
};
