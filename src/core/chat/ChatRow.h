#pragma once

#include <optional>

#include <QString>

#include "core/chat/MessageModel.h"

// One row of a chat table: either a time text (drawn by the time cell) or a message's row model.
struct ChatRow
{
    QString timeText;
    std::optional<MessageModel> model;

    bool isTime() const { return !model.has_value(); }

    static ChatRow time(const QString &text)
    {
        ChatRow row;
        row.timeText = text;
        return row;
    }
    static ChatRow message(const MessageModel &model)
    {
        ChatRow row;
        row.model = model;
        return row;
    }
};
