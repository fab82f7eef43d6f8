#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include "platform/services/ImMessage.h"
#include "platform/services/ImMessageKey.h"

// The row model of one chat message: the wrapped IM message and what the cells and bubbles draw.
// Made by MessageModelManager; the chat screen then fills nickName and headImageURL from the
// chat-user cache, the voice player flips isPlaying and isPlayed. The fields describe the message as
// it was when the model was made; status() and messageId() read the wrapped message, so a later
// delivery shows without a new model.
struct MessageModel
{
    qint64 type = 0; // kind of the first body: 1 text, 2 picture, 3 video, 4 location, 5 voice
    bool isSender = false;
    bool isRead = false;
    qint64 messageType = 0; // 0 one-to-one chat, otherwise a group chat or chat room

    QUrl headImageURL;
    QString nickName;
    QString username; // the sender's IM user name

    QString content; // text, with the emoji codes turned into emoji
    QSizeF size;
    QSizeF thumbnailSize;
    QUrl imageRemoteURL;
    QUrl thumbnailRemoteURL; // nothing fills it
    QImage image;
    QImage thumbnailImage;
    QString localPath;
    QString remotePath;
    qint64 time = 0; // seconds of a voice clip
    platform::ImMessageBody chatVoice;
    bool isPlaying = false;
    bool isPlayed = false;
    QString address;
    double latitude = 0;
    double longitude = 0;

    platform::ImMessageBody messageBody;
    platform::ImMessage message;

    qint64 status() const { return message.deliveryState; }
    QString messageId() const { return message.messageId; }
    // Which message of the conversation this is: its author and id (ImMessageKey).
    platform::ImMessageKey key() const { return platform::ImMessageKey::of(message); }
};
