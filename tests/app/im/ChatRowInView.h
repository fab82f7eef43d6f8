#pragma once

#include <functional>

#include <QList>

#include "chatViews/ChatViewController.h"
#include "chatViews/IMChatViewCell.h"
#include "platform/ui/TableView.h"

namespace chat_rows {

// The first message row of the chat screen that `matches`, or -1 when none does.
inline int rowWhere(ChatViewController *screen, const std::function<bool(const ChatRow &)> &matches)
{
    const QList<ChatRow> &rows = screen->dataSource();
    for (int i = 0; i < rows.size(); ++i)
        if (!rows[i].isTime() && matches(rows[i]))
            return i;
    return -1;
}

// The cell of message row `row`, scrolled to the middle of the screen and laid out.
inline IMChatViewCell *cellInView(ChatViewController *screen, int row)
{
    const platform::ui::IndexPath path(0, row);
    screen->tableView()->scrollToRowAtIndexPath(path, platform::ui::TableView::ScrollPosition::Middle, false);
    screen->tableView()->layoutIfNeeded();
    return qobject_cast<IMChatViewCell *>(screen->tableView()->cellForRowAtIndexPath(path));
}

} // namespace chat_rows
