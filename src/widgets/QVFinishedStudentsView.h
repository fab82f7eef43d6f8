#pragma once

#include "platform/ui/View.h"

namespace platform::ui {
class Button;
class Label;
class TextView;
} // namespace platform::ui

// A centred card with rounded corners that rises from the bottom of the screen over a darkened layer:
// either the names card (a title such as "已完成（12）" over a scrolling list of names) or the summary
// card (a short text). Only the card's two buttons close it; a tap on the darkened layer does nothing.
//
// A screen makes a new view for each card and keeps at most one up: it removes the view it showed
// before (held in a QPointer, since the view deletes itself when closed), then shows the new one.
//
//     if (m_namesView)
//         m_namesView->removeFromSuperview();
//     m_namesView = QVFinishedStudentsView::create();
//     m_namesView->showWithText(names, QStringLiteral("已完成（%1）").arg(count));
//
// Showing adds the view over the key window, which owns it; closing removes and deletes it.
class QVFinishedStudentsView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr double kShowSeconds = 0.25;
    static constexpr double kCloseSeconds = 0.2;
    static constexpr qreal kCornerRadius = 5;
    // How far the resting card's centre lies above the screen's middle.
    static constexpr qreal kRestAboveMiddle = 50;
    // Separator lines: under the title and above the buttons of the names card, above the buttons of
    // the summary card.
    static constexpr qreal kNamesTitleLineY = 30;
    static constexpr qreal kNamesButtonsLineY = 190;
    static constexpr qreal kSignButtonsLineY = 80;
    static constexpr qreal kButtonRowHeight = 45;

    // A new view with both cards hidden, owned by the key window until it is shown.
    static QVFinishedStudentsView *create();
    explicit QVFinishedStudentsView(QWidget *parent = nullptr);
    ~QVFinishedStudentsView() override;

    // Shows the names card with `text` (the names) under `title`.
    void showWithText(const QString &text, const QString &title);
    // Shows the summary card with `text`.
    void showWithText(const QString &text);
    // Closes the card shown last and removes the view.
    void disMiss();
    void postButtonPressed(platform::ui::Button *sender);
    void cancelButtonPressed(platform::ui::Button *sender);

    platform::ui::Label *titleLabel() const { return m_titleLabel; }
    platform::ui::View *contentView() const { return m_contentView; }
    platform::ui::TextView *textView() const { return m_textView; }
    platform::ui::View *signContentView() const { return m_signContentView; }
    platform::ui::Label *signText() const { return m_signText; }
    platform::ui::View *currentView() const { return m_currentView; }

private:
    platform::ui::View *buildCard(qreal width, qreal buttonsLineY);
    void show(platform::ui::View *card, const QList<qreal> &lineYs);
    QPointF restingCenter() const;
    QPointF hiddenCenter(const platform::ui::View *card) const;

    platform::ui::Label *m_titleLabel = nullptr;
    platform::ui::View *m_contentView = nullptr;
    platform::ui::TextView *m_textView = nullptr;
    platform::ui::View *m_signContentView = nullptr;
    platform::ui::Label *m_signText = nullptr;
    platform::ui::View *m_currentView = nullptr;
    QSizeF m_screen;
    bool m_closing = false;
};
