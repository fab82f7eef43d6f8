#pragma once

#include <QImage>
#include <QVariant>

// Told by a class chat row when the user forwards its message: the text (kind 0) or the picture's
// JPEG bytes (kind 1).
class HSMessageCellDelegate
{
public:
    virtual ~HSMessageCellDelegate() = default;
    virtual void sendMessageToOtherUserWithData(const QVariant &content, int type) = 0;
    // Saves a loaded picture of a row (the "保存图片" item).
    virtual void saveMessagePicture(const QImage &picture) = 0;
};
