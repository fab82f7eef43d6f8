#include <cmath>
#include <memory>

#include <QGraphicsProxyWidget>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "ScreenScene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/MovieView.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/View.h"
#include "support/AppHomeFixture.h"
#include "support/ManualMovies.h"
#include "support/Pump.h"

using platform::media::MoviePlayback;
using platform::ui::Button;
using platform::ui::MoviePlayerViewController;
using platform::ui::MovieView;
using platform::ui::View;
using platform::ui::ViewController;

namespace {

class MoviePlayerTest : public support::AppHomeFixture
{
protected:
    // A player presented from a widget deep inside the root screen's view.
    MoviePlayerViewController *presentFromDeepWidget(const QUrl &url)
    {
        ViewController *root = scene.at(QStringLiteral("A"));
        auto *holder = new View(QRectF(0, 100, 200, 50));
        root->view()->addSubview(holder);
        auto *button = new Button(QRectF(0, 0, 80, 30));
        holder->addSubview(button);
        MoviePlayerViewController *player = MoviePlayerViewController::presentMovie(url, button);
        support::pumpEvents();
        return player;
    }

    // A picture whose left half is red and right half blue, wider than high.
    static QImage halvesPicture()
    {
        QImage picture(160, 90, QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.fillRect(0, 0, 80, 90, Qt::red);
        painter.fillRect(80, 0, 80, 90, Qt::blue);
        return picture;
    }

    // The colour the screen shows at `point` (window points), as the graphics host draws it.
    static QColor shownAt(MoviePlayerViewController *player, const QPointF &point)
    {
        auto *host = player->view()->findChild<QGraphicsView *>();
        const QImage shot = host->grab().toImage();
        return shot.pixelColor(host->mapFrom(player->view(), point.toPoint()));
    }

    support::ManualMovies movies;
    test::ScreenScene scene;
};

} // namespace

// Presented from any widget of a screen, the player covers the window, starts the movie once when it
// appears and shows the pictures and the time the playback reports; "完成" stops the movie and closes
// the player. A player that played before it appeared, played twice or kept playing after it was
// closed shows here.
TEST_F(MoviePlayerTest, PlaysTheGivenMovieWhenPresentedAndStopsWhenDone)
{
    const QUrl url(QStringLiteral("http://127.0.0.1:9/file/101/course/7/classroom/3.mp4"));
    QPointer<MoviePlayerViewController> player = presentFromDeepWidget(url);
    ASSERT_TRUE(player);
    ViewController *root = scene.at(QStringLiteral("A"));
    EXPECT_EQ(root->presentedViewController(), player.data());
    ASSERT_TRUE(movies.last());
    EXPECT_EQ(movies.last()->source(), url);
    EXPECT_EQ(movies.last()->playCount(), 1);
    EXPECT_EQ(movies.last()->state(), MoviePlayback::State::Loading);
    EXPECT_EQ(player->messageLabel()->text(), QStringLiteral("正在载入…"));
    EXPECT_EQ(player->view()->frame(), QRectF(0, 0, 375, 667));

    movies.last()->showPicture(halvesPicture());
    movies.last()->setTime(3000, 10000);
    EXPECT_EQ(player->movieView()->picture(), halvesPicture());
    EXPECT_EQ(player->timeLabel()->text(), QStringLiteral("0:03 / 0:10"));
    EXPECT_FLOAT_EQ(player->progressView()->progress(), 0.3f);
    EXPECT_EQ(player->playPauseButton()->currentTitle(), QStringLiteral("暂停"));
    EXPECT_EQ(player->messageLabel()->text(), QString());

    player->playPauseButton()->sendActions(Button::TouchUpInside);
    EXPECT_EQ(movies.last()->state(), MoviePlayback::State::Paused);
    EXPECT_EQ(player->playPauseButton()->currentTitle(), QStringLiteral("播放"));
    player->playPauseButton()->sendActions(Button::TouchUpInside);
    EXPECT_EQ(movies.last()->state(), MoviePlayback::State::Playing);

    platform::media::ManualMoviePlayback *playback = movies.last();
    player->doneButton()->sendActions(Button::TouchUpInside);
    EXPECT_EQ(playback->state(), MoviePlayback::State::Stopped);
    support::pumpEvents();
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(player) << "the dismissed player is deleted";
    EXPECT_EQ(movies.last(), nullptr);
    EXPECT_EQ(movies.made(), 1);
}

// A movie that cannot be played says so and offers no play button; one that ended keeps its last
// picture and plays again from the button.
TEST_F(MoviePlayerTest, ReportsAFailureAndReplaysAfterTheEnd)
{
    MoviePlayerViewController *player =
        presentFromDeepWidget(QUrl::fromLocalFile(QStringLiteral("/nope.mp4")));
    ASSERT_TRUE(player && movies.last());
    movies.last()->fail(QStringLiteral("unreadable"));
    EXPECT_EQ(player->messageLabel()->text(), QStringLiteral("无法播放此影片"));
    EXPECT_FALSE(player->playPauseButton()->isEnabled());

    MoviePlayerViewController *second =
        presentFromDeepWidget(QUrl(QStringLiteral("http://127.0.0.1:9/a.mp4")));
    ASSERT_TRUE(second && movies.last());
    movies.last()->showPicture(halvesPicture());
    movies.last()->setTime(0, 4000);
    movies.last()->finish();
    EXPECT_EQ(second->timeLabel()->text(), QStringLiteral("0:04 / 0:04"));
    EXPECT_EQ(second->playPauseButton()->currentTitle(), QStringLiteral("播放"));
    EXPECT_EQ(second->movieView()->picture(), halvesPicture());
    second->playPauseButton()->sendActions(Button::TouchUpInside);
    EXPECT_EQ(movies.last()->playCount(), 2);
    EXPECT_EQ(movies.last()->state(), MoviePlayback::State::Loading);
}

// Nothing to present over: no screen holds the widget and no window is key.
TEST_F(MoviePlayerTest, PresentsNothingWithoutAScreen)
{
    scene.window.reset();
    View loose(QRectF(0, 0, 10, 10));
    EXPECT_EQ(
        MoviePlayerViewController::presentMovie(QUrl(QStringLiteral("http://127.0.0.1:9/a.mp4")), &loose),
        nullptr);
}

// The movie view turns a quarter turn about its centre with the overlay and a button a screen put
// there: the picture is drawn turned (its left half at the top of the screen), and a tap on the turned
// button still reaches it. A turn kept only as a number, drawn unturned, or an overlay left upright
// shows here.
TEST_F(MoviePlayerTest, TurnsTheMovieViewWithItsOverlayAndKeepsItsButtonsTappable)
{
    MoviePlayerViewController *player =
        presentFromDeepWidget(QUrl(QStringLiteral("http://127.0.0.1:9/a.mp4")));
    ASSERT_TRUE(player && movies.last());
    movies.last()->showPicture(halvesPicture());
    const qreal w = 375;
    const qreal h = 667;
    EXPECT_EQ(shownAt(player, QPointF(w / 2 - 60, h / 2)), QColor(Qt::red));
    EXPECT_EQ(shownAt(player, QPointF(w / 2 + 60, h / 2)), QColor(Qt::blue));

    auto *extra = new Button(QRectF(w - 60, h - 70, 60, 30));
    extra->setBackgroundColor(Qt::green);
    int taps = 0;
    extra->addTarget(
        player, [&taps] { ++taps; }, Button::TouchUpInside);
    player->controlOverlay()->addSubview(extra);

    MovieView *movie = player->movieView();
    movie->setFrame(QRectF(0, 0, h, w));
    movie->setCenter(QPointF(w / 2, h / 2));
    movie->setTransformRotation(M_PI / 2);
    extra->setFrame(QRectF(h - 75, w - 70, 70, 30));
    support::pumpEvents();

    EXPECT_EQ(movie->quarterTurns(), 1);
    EXPECT_EQ(movie->frameOnScreen(), QRectF(0, 0, w, h));
    EXPECT_EQ(player->controlOverlay()->frame(), QRectF(0, 0, h, w))
        << "the overlay follows the turned bounds";
    EXPECT_EQ(shownAt(player, QPointF(w / 2, h / 2 - 150)), QColor(Qt::red));
    EXPECT_EQ(shownAt(player, QPointF(w / 2, h / 2 + 150)), QColor(Qt::blue));

    // The button's centre, turned with the view, and a click there in the host.
    auto *host = player->view()->findChild<QGraphicsView *>();
    const QPointF inMovie = extra->mapTo(movie, QRectF(QPointF(), extra->frame().size()).center().toPoint());
    const QPointF onScreen = movie->graphicsProxyWidget()->mapToScene(inMovie);
    EXPECT_EQ(shownAt(player, onScreen), QColor(Qt::green));
    EXPECT_LT(onScreen.x(), w);
    EXPECT_LT(onScreen.y(), h);
    QTest::mouseClick(host->viewport(), Qt::LeftButton, Qt::NoModifier, host->mapFromScene(onScreen));
    EXPECT_EQ(taps, 1);

    movie->setTransformRotation(0);
    movie->setFrame(QRectF(0, 0, w, h));
    movie->setCenter(QPointF(w / 2, h / 2));
    support::pumpEvents();
    EXPECT_EQ(movie->frameOnScreen(), QRectF(0, 0, w, h));
    EXPECT_EQ(shownAt(player, QPointF(w / 2 - 60, h / 2)), QColor(Qt::red));
}
