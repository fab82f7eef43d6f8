#pragma once

#include <functional>

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Button;
class Label;
class View;
} // namespace platform::ui

// A row of the homework check list: the date and time at the left beside a line as tall as the text,
// the course, the text and a tool bar whose first button (tag 0) shows who finished the homework. It
// lays itself out with the rule the list measures it with (QVOlderHomework::checkRowHeight).
class QVHCheckCommentCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    // The row and the pressed tool button's tag.
    using ClickBlock = std::function<void(QVHCheckCommentCell *cell, int clickAtIndex)>;

    explicit QVHCheckCommentCell(const QString &reuseIdentifier = QStringLiteral("QVHCheckCommentCell"),
                                 QWidget *parent = nullptr);
    ~QVHCheckCommentCell() override;

    void setViewWithNewsInfo(const QVariantMap &info, int row);
    void addToolLine();
    void toolButtonPressed(platform::ui::Button *button);
    void setDelegate(ClickBlock delegate) { m_delegate = std::move(delegate); }

    QVariantMap info() const { return m_info; }
    platform::ui::Label *dateLabel() const { return m_dateLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::View *lineView() const { return m_lineView; }
    platform::ui::Label *courseNameLabel() const { return m_courseNameLabel; }
    platform::ui::Label *contentLabel() const { return m_contentLabel; }
    platform::ui::Button *finishButton() const { return m_finishButton; }
    platform::ui::Button *commentButton() const { return m_commentButton; }
    platform::ui::View *bottomToolView() const { return m_bottomToolView; }

private:
    QVariantMap m_info;
    ClickBlock m_delegate;
    platform::ui::Label *m_dateLabel = nullptr;
    platform::ui::Label *m_timeLabel = nullptr;
    platform::ui::View *m_lineView = nullptr;
    platform::ui::Label *m_courseNameLabel = nullptr;
    platform::ui::Label *m_contentLabel = nullptr;
    platform::ui::Button *m_finishButton = nullptr;
    platform::ui::Button *m_commentButton = nullptr;
    platform::ui::View *m_bottomToolView = nullptr;
};
