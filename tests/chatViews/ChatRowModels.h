/*
 * Builds row models from plain arguments, with no IM client and no message bodies. Each helper for
 * a kind starts from model(), which sets the fields they share, then adds just the fields its kind
 * shows.
 */
#pragma once

#include <QSizeF>
#include <QString>

#include "core/chat/MessageModel.h"
#include "platform/services/ImMessage.h"

// Row models for the chat row tests, as the model builder makes them.
namespace chatrows {

inline MessageModel model(int type, bool isSender, int messageType = platform::ImMessage::Chat)
{
    MessageModel m;
    m.type = type;
    m.isSender = isSender;
    m.messageType = messageType;
    m.message.messageType = messageType;
    // The bool goes in as 0 or 1. Two models of the same type, side and message type get the same
    // id, so a test that tells rows apart by id must set its own.
    m.message.messageId = QStringLiteral("m-%1-%2-%3").arg(type).arg(isSender).arg(messageType);
    return m;
}

inline MessageModel text(const QString &content, bool isSender, int messageType = platform::ImMessage::Chat)
{
    MessageModel m = model(platform::ImMessageBody::Text, isSender, messageType);
    m.content = content;
    return m;
}

inline MessageModel picture(const QSizeF &size, bool isSender, int messageType = platform::ImMessage::Chat,
                            int type = platform::ImMessageBody::Image)
{
    MessageModel m = model(type, isSender, messageType);
    // Both sizes get the same value, so a layout test cannot tell which one a view read.
    m.size = size;
    m.thumbnailSize = size;
    return m;
}

inline MessageModel location(const QString &address, bool isSender,
                             int messageType = platform::ImMessage::Chat)
{
    MessageModel m = model(platform::ImMessageBody::Location, isSender, messageType);
    m.address = address;
    return m;
}

inline MessageModel voice(qint64 seconds, bool isSender, int messageType = platform::ImMessage::Chat)
{
    MessageModel m = model(platform::ImMessageBody::Voice, isSender, messageType);
    m.time = seconds;
    return m;
}

} // namespace chatrows
