#pragma once

#include <QSizeF>

#include "platform/ui/View.h"

namespace platform::ui {
class Button;
class TextView;
} // namespace platform::ui

class QVPopCommentViewDelegate;

// A small box for one comment over the whole key window with a dimmed background: it rises from below
// the screen to the space above a 256-pt keyboard and opens the keyboard. "发表" hands the text (even an
// empty one) to the delegate and closes the box; "取消" only closes it. Closing removes and deletes the
// view; an owner keeps it in a QPointer.
class QVPopCommentView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr double kShowSeconds = 0.25;
    static constexpr double kCloseSeconds = 0.2;
    static constexpr qreal kKeyboardHeight = 256;
    static constexpr qreal kTitleLineY = 30;
    static constexpr qreal kButtonsLineY = 190;
    static constexpr qreal kButtonRowHeight = 40;

    explicit QVPopCommentView(QWidget *parent = nullptr);
    ~QVPopCommentView() override;

    QVPopCommentViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVPopCommentViewDelegate *delegate) { m_delegate = delegate; }

    platform::ui::View *contentView() const { return m_contentView; }
    platform::ui::TextView *textView() const { return m_textView; }
    platform::ui::Button *postButton() const { return m_postButton; }
    platform::ui::Button *cancelButton() const { return m_cancelButton; }

    void show();
    void disMiss();
    void postButtonPressed(platform::ui::Button *sender);
    void cancelButtonPressed(platform::ui::Button *sender);

private:
    QPointF hiddenCenter() const;

    QVPopCommentViewDelegate *m_delegate = nullptr;
    QSizeF m_screen;
    platform::ui::View *m_contentView = nullptr;
    platform::ui::TextView *m_textView = nullptr;
    platform::ui::Button *m_postButton = nullptr;
    platform::ui::Button *m_cancelButton = nullptr;
    bool m_closing = false;
};
