#pragma once

#include "platform/ui/View.h"
#include "widgets/QVLook.h"

namespace platform::ui {
class GestureRecognizer;
class TapGestureRecognizer;
} // namespace platform::ui

// A white panel that unfolds downwards from just under the 64-point navigation bar over a grey
// backdrop, and folds up again when the user taps outside it. It has no content of its own: subclasses
// (pickers) fill contentView() and may replace showFromTop() and dismissView(), calling the base
// versions first.
//
// The owner gives it a frame over the whole screen, adds it to its root view and calls showFromTop().
// The fold always ends with the view's removal (it is deleted afterwards); to show the panel again the
// owner makes a new one. The view covers the bar too: a tap there folds the panel instead of reaching
// the bar's buttons, while taps inside the unfolded panel band stay with the panel's own lists.
class QVTopSelectView : public platform::ui::View
{
    Q_OBJECT

public:
    static constexpr qreal kBarHeight = QVLook::kNavigationBarHeight;
    static constexpr double kAnimationSeconds = 0.2;
    static constexpr qreal kFoldedHeight = 0.5;

    // Builds the backdrop and the folded panel. Width and height come from `frame`, which the owners
    // make the screen's.
    explicit QVTopSelectView(const QRectF &frame, QWidget *parent = nullptr);
    ~QVTopSelectView() override;

    // The white panel that unfolds; subclasses add their views to it. It clips them.
    platform::ui::View *contentView() const { return m_contentView; }
    // The grey backdrop below the bar.
    platform::ui::View *backgroundViewUsedToShowGray() const { return m_backgroundViewUsedToShowGray; }

    // Unfolds the panel to half the height below the bar and fades the backdrop in.
    virtual void showFromTop();
    // Folds the panel, fades the backdrop out and then removes the view.
    virtual void dismissView();
    // The tap's action.
    void tapDisView(platform::ui::TapGestureRecognizer *sender);
    // Lets a tap begin only outside the unfolded panel band (on the bar's area and on the backdrop).
    bool gestureRecognizerShouldBegin(platform::ui::GestureRecognizer *gestureRecognizer) const;

    // The panel's height when unfolded: half the screen below the bar.
    qreal unfoldedHeight() const { return (m_screen.height() - kBarHeight) / 2; }
    bool isDismissing() const { return m_dismissing; }

private:
    platform::ui::View *m_contentView = nullptr;
    platform::ui::View *m_backgroundViewUsedToShowGray = nullptr;
    QSizeF m_screen;
    bool m_dismissing = false;
};
