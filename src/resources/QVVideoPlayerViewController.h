#pragma once

#include <QColor>

#include "platform/ui/MoviePlayerViewController.h"

namespace platform::ui {
class Button;
}

// The movie player of the resource screens: the system player with a full-screen button laid over its
// controls. The button turns the movie view (with the controls) a quarter turn into landscape, titled
// "退出", and back upright, titled "全屏"; its tag holds the state (0 upright, 1 landscape).
class QVVideoPlayerViewController : public platform::ui::MoviePlayerViewController
{
    Q_OBJECT

public:
    static constexpr double kTurnSeconds = 0.25;

    explicit QVVideoPlayerViewController(const QUrl &contentUrl, QObject *parent = nullptr);
    ~QVVideoPlayerViewController() override;

    void viewDidLoad() override;
    void fullScreen(platform::ui::Button *sender);
    platform::ui::Button *fullScreenButton() const { return m_fullScreenButton; }

    // Lays a new full-screen button over `player`'s controls at the screen's bottom right, in state 0;
    // its action is `action`.
    static platform::ui::Button *addFullScreenButton(platform::ui::MoviePlayerViewController *player,
                                                     const QColor &titleColor,
                                                     std::function<void(platform::ui::Button *)> action);
    // Turns `player`'s movie view by the button's state (0 into landscape, 1 back upright; any other
    // state does nothing), moving the button with it; in landscape the button lies `bottomGap` points
    // above the turned view's bottom edge.
    static void toggleFullScreen(platform::ui::MoviePlayerViewController *player,
                                 platform::ui::Button *button, qreal bottomGap);

private:
    platform::ui::Button *m_fullScreenButton = nullptr;
};
