#pragma once

#include "platform/ui/View.h"

namespace platform::ui {
class TapGestureRecognizer;
}

// Lifts a caller's content view from the bottom of the screen over a dimmed layer and drops it again.
// The caller never holds the container: it shows one with the class operation and closes it with
// `dismiss`, which finds the shown container by its tag.
//
//     menu->setFrame(QRectF(0, 0, width, 180)); // its final height; the container places it
//     QVBottomPopView::showWithContentView(menu);
//     ...
//     QVBottomPopView::dismiss(); // from the menu's buttons
//
// The container takes the content view as its child: both go when the closing slide ends. A tap on the
// dimmed area above the content closes it; taps on the content never do.
class QVBottomPopView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr int kTag = -5000;
    static constexpr double kAnimationSeconds = 0.25;

    // Shows `contentView` in a new container over the key window. With no key window there is nothing
    // to show it on, and the content (when nobody else owns it) goes with the unused container.
    static void showWithContentView(platform::ui::View *contentView);
    // Closes the first shown container of the key window; nothing happens when there is none.
    static void dismiss();

    explicit QVBottomPopView(QWidget *parent = nullptr);
    ~QVBottomPopView() override;

    // Covers `inView` (a window takes it among its overlays) and slides the content up from its bottom.
    void showWithContentView(platform::ui::View *contentView, QWidget *inView);
    // The tap's action: closes when the tap lies above the content's top edge.
    void dimissPressed(platform::ui::TapGestureRecognizer *sender);
    // Slides the content away; the container then removes itself.
    void dimiss();

    platform::ui::View *contentView() const { return m_contentView; }
    bool isClosing() const { return m_closing; }

private:
    QRectF contentFrame(bool up) const;

    platform::ui::View *m_contentView = nullptr;
    bool m_closing = false;
};
