/*
 * Adds a button to a movie player that turns the picture into landscape by rotating the movie
 * view, while the screen's own size and orientation stay as they are. The two static helpers do
 * the work and take any MoviePlayerViewController, so another player can use them without deriving
 * from this class. The button's tag is the only record of the state, so it must change together
 * with the title and the frames.
 */
#include "resources/QVVideoPlayerViewController.h"

#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MovieView.h"
#include "platform/ui/Window.h"
#include "widgets/CustomNavigationBar/UtilityFunc.h"

using namespace platform::ui;

QVVideoPlayerViewController::QVVideoPlayerViewController(const QUrl &contentUrl, QObject *parent)
    : MoviePlayerViewController(contentUrl, parent)
{
}

QVVideoPlayerViewController::~QVVideoPlayerViewController() = default;

void QVVideoPlayerViewController::viewDidLoad()
{
    MoviePlayerViewController::viewDidLoad();
    m_fullScreenButton =
        addFullScreenButton(this, Qt::darkGray, [this](Button *sender) { fullScreen(sender); });
}

void QVVideoPlayerViewController::fullScreen(Button *sender)
{
    // The smaller screens keep the button higher above the turned view's edge.
    toggleFullScreen(this, sender, UtilityFunc::currentScreenType() < 3 ? 40 : 70);
}

Button *QVVideoPlayerViewController::addFullScreenButton(MoviePlayerViewController *player,
                                                         const QColor &titleColor,
                                                         std::function<void(Button *)> action)
{
    const QSizeF screen = Window::keyScreenSize();
    auto *button = new Button(Button::Type::Custom);
    button->setFrame(QRectF(screen.width() - 60, screen.height() - 70, 60, 30));
    button->setTitleColor(titleColor);
    button->setTitle(QStringLiteral("全屏"));
    button->titleLabel()->setFont(Label::systemFont(15));
    button->setTag(0);
    // The action is copied into the handler, so the caller's function object need not outlive this
    // call.
    button->addTarget(
        player, [button, action] { action(button); }, Control::TouchUpInside);
    player->controlOverlay()->addSubview(button);
    return button;
}

void QVVideoPlayerViewController::toggleFullScreen(MoviePlayerViewController *player, Button *button,
                                                   qreal bottomGap)
{
    const QSizeF screen = Window::keyScreenSize();
    const qreal w = screen.width();
    const qreal h = screen.height();
    MovieView *movie = player->movieView();
    if (button->tag() == 0) {
        Animation::animate(kTurnSeconds, [=] {
            // The frame takes the screen's sides swapped and is centred before the turn. On a 375
            // x 667 screen it is 667 x 375 around (187.5, 333.5), and a quarter turn about that
            // point covers the screen exactly.
            movie->setFrame(QRectF(0, 0, h, w));
            movie->setCenter(QPointF(w / 2, h / 2));
            movie->setTransformRotation(M_PI / 2);
            // These are the turned view's coordinates, where h is the width: with h = 667, w = 375
            // and a gap of 40 the button lies at (592, 335).
            button->setFrame(QRectF(h - 75, w - bottomGap, 70, 30));
        });
        button->setTitle(QStringLiteral("退出"));
        // Title and tag change outside the animation block, so the next press takes the other
        // branch.
        button->setTag(1);
    } else if (button->tag() == 1) {
        Animation::animate(kTurnSeconds, [=] {
            // The rotation goes first, so that the upright frame is set on a view that is no
            // longer turned.
            movie->setTransformRotation(0);
            movie->setFrame(QRectF(0, 0, w, h));
            movie->setCenter(QPointF(w / 2, h / 2));
            button->setFrame(QRectF(w - 60, h - 70, 60, 30));
        });
        button->setTitle(QStringLiteral("全屏"));
        button->setTag(0);
    }
}
