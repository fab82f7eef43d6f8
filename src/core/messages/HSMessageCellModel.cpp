/*
 * Works out what a chat row shows from its message record, the record before it and the screen
 * width. rowHeight builds on hasTimeRow and contentSize, and those on the text and voice width
 * rules, so a cell and its row agree only when both are given the same font, width and previous
 * record. The functions keep no state of their own. Picture and voice addresses come from one
 * shared builder, while avatars have their own pattern.
 */
#include "core/messages/HSMessageCellModel.h"

#include <cmath>

#include "core/TimeSeparate.h"
#include "core/VariantValue.h"

namespace {
const QString kHSMessageTime = QStringLiteral("time");
const QString kHSMessageTimeSend = QStringLiteral("timeSend");

// The pattern puts no slash between the base and "file", so the base has to end with its own. With
// base "b/", school 7, the class chat and id 42, a picture becomes "b/file/7/chat/42.jpg".
QString hsMessageMedia(const QString &base, qint64 schoolId, bool privateConversation, const QVariant &id,
                       const char *extension)
{
    return QStringLiteral("%1file/%2/%3/%4.%5")
        .arg(base)
        .arg(schoolId)
        .arg(privateConversation ? QStringLiteral("message") : QStringLiteral("chat"),
             VariantValue::textValue(id), QString::fromLatin1(extension));
}
} // namespace

QString HSMessageCellModel::timeKey(const QVariantMap &record)
{
    // "time" wins when a record has both keys; a record with neither gets "timeSend", under which
    // nothing is found.
    return record.contains(kHSMessageTime) ? kHSMessageTime : kHSMessageTimeSend;
}

bool HSMessageCellModel::hasTimeRow(const QVariantMap &record, const QVariantMap *previous)
{
    const QString key = timeKey(record);
    const double time = VariantValue::doubleValue(record.value(key));
    // The previous record is read with this record's key, so both must come from the same kind of
    // conversation. Without one the gap is counted from 0, which a real timestamp far exceeds. A
    // gap of exactly 300000 ms adds no time row, 300001 ms does, and a message older than the one
    // before it gets none.
    const double before = previous ? VariantValue::doubleValue(previous->value(key)) : 0.0;
    return time - before > double(kTimeRowGapMSecs);
}

QString HSMessageCellModel::timeText(double milliseconds, const QDate &today)
{
    const QString full = TimeSeparate::timeAllWithTimeIntervalSince1970(milliseconds);
    // The first 10 characters are the date; mid(11) drops them together with the space, leaving
    // "HH:mm".
    if (full.left(10) == today.toString(QStringLiteral("yyyy-MM-dd")))
        return full.mid(11);
    return full;
}

bool HSMessageCellModel::isOwnMessage(const QVariantMap &record, int currentUserType, qint64 currentUserId)
{
    // Both sides are reduced to teacher or not before they are compared, so two different non-zero
    // types count as the same role. The role must match as well as the id, or a teacher and a
    // parent with the same number would be taken for each other.
    const bool teacher = VariantValue::integerValue(record.value(QStringLiteral("userType"))) == 0;
    return teacher == (currentUserType == 0) &&
           VariantValue::integerValue(record.value(QStringLiteral("userId"))) == currentUserId;
}

qreal HSMessageCellModel::voiceWidth(qint64 voiceLength, qreal screenWidth)
{
    // On a 320 wide screen the widest is 170 and a second adds 8.5: 10 s gives 85, 2 s gives 17
    // and is raised to 30, 30 s gives 255 and is cut to 170. The screen must be at least 180 wide,
    // or the upper bound falls below the lower one, which qBound does not allow.
    const qreal widest = textMaxWidth(screenWidth);
    return qBound(kVoiceMinWidth, qreal(voiceLength) * (widest / 20), widest);
}

QSizeF HSMessageCellModel::contentSize(const QVariantMap &record, qreal screenWidth, const QFont &font,
                                       const QVTextMeasurer &measurer)
{
    switch (VariantValue::integerValue(record.value(QStringLiteral("type")))) {
    case Text:
        return measurer.sizeOfText(VariantValue::textValue(record.value(QStringLiteral("description"))), font,
                                   textMaxWidth(screenWidth), QVTextMeasurer::Wrap::Characters);
    case Picture:
        return QSizeF(kPictureSide, kPictureSide);
    case Voice:
        return QSizeF(
            voiceWidth(VariantValue::integerValue(record.value(QStringLiteral("voiceLength"))), screenWidth),
            20);
    default:
        return QSizeF(0, 0);
    }
}

qreal HSMessageCellModel::rowHeight(const QVariantMap &record, const QVariantMap *previous, qreal screenWidth,
                                    const QFont &font, const QVTextMeasurer &measurer)
{
    const qint64 kind = VariantValue::integerValue(record.value(QStringLiteral("type")));
    // Leaves before the time row is looked at, so an unknown kind stays 90 high even after a long
    // gap.
    if (kind != Text && kind != Picture && kind != Voice)
        return 90;
    const qreal timeRow = hasTimeRow(record, previous) ? kTimeRowHeight : 0;
    if (kind == Picture)
        return 150 + timeRow;
    if (kind == Voice)
        return 75 + timeRow;
    qreal height = contentSize(record, screenWidth, font, measurer).height();
    // A measured height under 25 counts as 40, so a line of 18 gives a row of 40 + 35 = 75. From
    // 25 up the measured height is kept: 36 gives 71.
    if (height < 25)
        height = 40;
    return qreal(float(height)) + 35 + timeRow;
}

QList<HSMessageCellModel::MenuItem> HSMessageCellModel::menuItems(int kind, bool pictureLoaded)
{
    // The kind is a plain number from the record, so a type outside Kind is possible and gets an
    // empty menu.
    switch (kind) {
    case Text:
        return {MenuItem::Copy, MenuItem::Forward};
    case Picture:
        if (!pictureLoaded)
            return {};
        return {MenuItem::Copy, MenuItem::SavePicture, MenuItem::Forward};
    case Voice:
        return {MenuItem::Sound};
    default:
        return {};
    }
}

QString HSMessageCellModel::menuTitle(MenuItem item, bool loudspeaker)
{
    switch (item) {
    case MenuItem::Copy:
        return QStringLiteral("复制");
    case MenuItem::Forward:
        return QStringLiteral("转发");
    case MenuItem::SavePicture:
        return QStringLiteral("保存图片");
    case MenuItem::Sound:
        // The title names the output the tap switches to, not the one in use.
        return loudspeaker ? QStringLiteral("听筒播放") : QStringLiteral("扬声器播放");
    }
    // Reached only by a value outside the enumeration. Having no default case lets the compiler
    // point out a MenuItem added without a title.
    return QString();
}

QString HSMessageCellModel::pictureUrl(const QString &base, qint64 schoolId, bool privateConversation,
                                       const QVariant &messageId)
{
    return hsMessageMedia(base, schoolId, privateConversation, messageId, "jpg");
}

QString HSMessageCellModel::voiceUrl(const QString &base, qint64 schoolId, bool privateConversation,
                                     const QVariant &messageId)
{
    return hsMessageMedia(base, schoolId, privateConversation, messageId, "amr");
}

QString HSMessageCellModel::avatarUrl(const QString &base, qint64 schoolId, const QVariantMap &record)
{
    // Uses the same role test as isOwnMessage, here to pick the folder, since the user id alone
    // does not tell a teacher from a parent.
    const bool teacher = VariantValue::integerValue(record.value(QStringLiteral("userType"))) == 0;
    return QStringLiteral("%1file/%2/%3/%4.jpg")
        .arg(base)
        .arg(schoolId)
        .arg(teacher ? QStringLiteral("teacher") : QStringLiteral("parents"),
             VariantValue::textValue(record.value(QStringLiteral("userId"))));
}
