#pragma once

#include <functional>

#include <QVariantMap>

#include "platform/ui/TableViewCell.h"

namespace platform::ui {
class Button;
class Label;
} // namespace platform::ui

// A comment of the older list's comments screen: avatar, name, time, text, and the delete button for
// those who may delete it (QVOlderHomework::showsCommentDelete). Its height follows the rule the screen
// measures it with.
class QVHomeworkCommentCell : public platform::ui::TableViewCell
{
    Q_OBJECT

public:
    // The row and the index of what was pressed: 0 the delete button.
    using ClickBlock = std::function<void(QVHomeworkCommentCell *cell, int clickAtIndex)>;

    explicit QVHomeworkCommentCell(const QString &reuseIdentifier = QStringLiteral("QVHomeworkCommentCell"),
                                   QWidget *parent = nullptr);
    ~QVHomeworkCommentCell() override;

    void setViewWithData(const QVariantMap &data);
    void setDelegate(ClickBlock delegate) { m_delegate = std::move(delegate); }
    QVariantMap data() const { return m_data; }

    platform::ui::Button *sendUserImageView() const { return m_sendUserImageView; }
    platform::ui::Label *sendUserNameLabel() const { return m_sendUserNameLabel; }
    platform::ui::Label *sendTimeLabel() const { return m_sendTimeLabel; }
    platform::ui::Label *contentLabel() const { return m_contentLabel; }
    platform::ui::Button *deleteButton() const { return m_deleteButton; }

    void deleteButtonPressed();

private:
    QVariantMap m_data;
    ClickBlock m_delegate;
    platform::ui::Button *m_sendUserImageView = nullptr;
    platform::ui::Label *m_sendUserNameLabel = nullptr;
    platform::ui::Label *m_sendTimeLabel = nullptr;
    platform::ui::Label *m_contentLabel = nullptr;
    platform::ui::Button *m_deleteButton = nullptr;
};
