// The classroom videos of a course and the movie player with its full-screen button, in a phone window
// against the simulated server.
#include <cmath>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "class/ClassScreenFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/MovieView.h"
#include "resources/QVCourseVideoCell.h"
#include "resources/QVMyCourseVideoViewController.h"
#include "resources/QVVideoPlayerViewController.h"
#include "resources/ZRCellButton.h"
#include "support/ManualMovies.h"
#include "widgets/ZRMyViewController.h"

namespace {

using namespace sim::demo;
using platform::ui::Button;
using platform::ui::Control;
using platform::ui::IndexPath;
using platform::ui::MoviePlayerViewController;

const QString kClassroomPath = QStringLiteral("brell_spring/rest/courseClassroom");

class CourseVideoScreensTest : public class_test::ClassScreenFixture
{
protected:
    QVMyCourseVideoViewController *openVideos(const QVariant &courseId, const QSizeF &size = QSizeF(375, 667))
    {
        auto *videos = new QVMyCourseVideoViewController;
        videos->setCourseId(courseId);
        show(new ZRMyViewController(), size);
        navigation->pushViewController(videos, false);
        support::pumpEvents();
        return videos;
    }
    static QVCourseVideoCell *videoCell(QVMyCourseVideoViewController *videos, int row)
    {
        return qobject_cast<QVCourseVideoCell *>(
            videos->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    MoviePlayerViewController *presentedPlayer() const
    {
        return qobject_cast<MoviePlayerViewController *>(navigation->presentedViewController());
    }
    // Players from now on play through the manual double; it outlives the window, which the fixture
    // closes after the test.
    support::ManualMovies &manualMovies()
    {
        m_movies = std::make_unique<support::ManualMovies>();
        return *m_movies;
    }

private:
    std::unique_ptr<support::ManualMovies> m_movies;
};

} // namespace

// The list of a course's classroom videos: title, teacher with time, and the cover fetched from the file
// area in place of the placeholder.
TEST_F(CourseVideoScreensTest, ListsTheCourseVideosWithTheirCovers)
{
    signIn(kTeacherAccount, 0);
    QVAppWiring::install(); // pictures are fetched from the server
    QVMyCourseVideoViewController *videos = openVideos(501);
    QINDRA_PUMP_UNTIL(videos->myVideoData().size() == 3);
    const sim::SimLogEntry request = sim().requests("GET", kClassroomPath).last();
    EXPECT_EQ(request.value("classesId"), "1011");
    EXPECT_EQ(request.value("courseId"), "501");
    EXPECT_EQ(videos->myTableView()->numberOfRowsInSection(0), 3);
    QVCourseVideoCell *first = videoCell(videos, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->classroomNameLabel()->text(), "认识拼音 a o e");
    EXPECT_TRUE(first->classroomInfoLabel()->text().startsWith("王丽 2026-03-"));
    const QImage placeholder =
        platform::ui::Image::named(QString::fromLatin1(QVCourseVideoCell::kPlaceholderImage));
    for (int row = 0; row < 3; ++row) {
        QINDRA_PUMP_UNTIL(videoCell(videos, row)->classroomVideoImageView()->image().size() !=
                          placeholder.size());
        EXPECT_EQ(videoCell(videos, row)->classroomVideoImageView()->image().width() * 9,
                  videoCell(videos, row)->classroomVideoImageView()->image().height() * 16)
            << "the drawn 16:9 cover";
    }
    EXPECT_EQ(sim().requests("GET", "brell_spring/file/101/course/501/classroom/:id.jpg").size(), 3);
}

// Two courses of one class keep their own cached lists: a second course whose request fails shows
// nothing rather than the first course's videos.
TEST_F(CourseVideoScreensTest, EachCourseKeepsItsOwnCachedList)
{
    signIn(kTeacherAccount, 0);
    QVMyCourseVideoViewController *chinese = openVideos(501);
    QINDRA_PUMP_UNTIL(chinese->myVideoData().size() == 3);
    EXPECT_EQ(
        chinese->cacheWithLocalCacheFileName(QVMyCourseVideoViewController::cacheName(501)).toList().size(),
        3);

    sim().addFault(support::answerWith("GET", kClassroomPath, 500, "{}"));
    QVMyCourseVideoViewController *maths = openVideos(502);
    QINDRA_PUMP_UNTIL(sim().requests("GET", kClassroomPath).size() == 2);
    support::pumpEvents();
    EXPECT_TRUE(maths->myVideoData().isEmpty());
    EXPECT_NE(QVMyCourseVideoViewController::cacheName(501), QVMyCourseVideoViewController::cacheName(502));
}

// A row's play button plays that row's video in the movie player, presented over the list; a new play
// replaces the player.
TEST_F(CourseVideoScreensTest, PlaysTheRowsVideo)
{
    support::ManualMovies &movies = manualMovies();
    signIn(kTeacherAccount, 0);
    QVMyCourseVideoViewController *videos = openVideos(501);
    QINDRA_PUMP_UNTIL(videos->myVideoData().size() == 3);
    videoCell(videos, 1)->playVideoButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    ASSERT_NE(presentedPlayer(), nullptr);
    EXPECT_EQ(videos->playerViewController(), presentedPlayer());
    const qint64 id = videos->myVideoData().at(1).toMap().value("id").toLongLong();
    EXPECT_EQ(presentedPlayer()->contentUrl().toString(),
              QStringLiteral("%1/brell_spring/file/101/course/501/classroom/%2.mp4").arg(baseUrl()).arg(id));
    ASSERT_TRUE(movies.last());
    EXPECT_EQ(movies.last()->source(), presentedPlayer()->contentUrl());
    EXPECT_EQ(movies.last()->playCount(), 1);
}

// Without a test double: a row's video streams from the server into the player and plays, the window
// going on while it comes (the server answers on this same thread); a video the server does not have
// shows the player's failure and no play button.
TEST_F(CourseVideoScreensTest, StreamsTheRowsVideoIntoThePlayer)
{
    signIn(kTeacherAccount, 0);
    QVMyCourseVideoViewController *videos = openVideos(501);
    QINDRA_PUMP_UNTIL(videos->myVideoData().size() == 3);
    videoCell(videos, 0)->playVideoButton()->sendActions(Control::TouchUpInside);
    MoviePlayerViewController *player = presentedPlayer();
    ASSERT_NE(player, nullptr);
    support::pumpEvents();
    QINDRA_PUMP_UNTIL(!player->movieView()->picture().isNull() && player->playback()->position() > 0);
    EXPECT_EQ(player->playback()->state(), platform::media::MoviePlayback::State::Playing)
        << player->playback()->errorString().toStdString();
    EXPECT_EQ(player->messageLabel()->text(), QString());
    EXPECT_EQ(player->playPauseButton()->currentTitle(), QStringLiteral("暂停"));
    EXPECT_EQ(sim().requests("GET", "brell_spring/file/101/course/501/classroom/:id.mp4").size(), 1);
    player->done();
    support::pumpEvents();

    MoviePlayerViewController *missing = MoviePlayerViewController::presentMovie(
        QUrl(QStringLiteral("%1/brell_spring/file/101/course/501/classroom/999999.mp4").arg(baseUrl())),
        videos->view());
    ASSERT_NE(missing, nullptr);
    support::pumpEvents();
    QINDRA_PUMP_UNTIL(missing->playback()->state() == platform::media::MoviePlayback::State::Failed);
    EXPECT_EQ(missing->messageLabel()->text(), QStringLiteral("无法播放此影片"));
    EXPECT_FALSE(missing->playPauseButton()->isEnabled());
    EXPECT_TRUE(missing->movieView()->picture().isNull());
}

// The full-screen button, over the player's controls: it turns the movie view a quarter turn into
// landscape with the button at the turned view's bottom right (higher on the small screen of the
// resource player), and back upright at the screen's bottom right, each time titled and tagged for
// its state.
struct FullScreenCase
{
    const char *name;
    QSizeF screen;
    bool resourcePlayer; // QVVideoPlayerViewController, else the course list's player
    QRectF landscapeButton;
};

void PrintTo(const FullScreenCase &c, std::ostream *os)
{
    *os << c.name;
}

class CourseVideoFullScreenTest : public CourseVideoScreensTest,
                                  public ::testing::WithParamInterface<FullScreenCase>
{
};

TEST_P(CourseVideoFullScreenTest, TurnsAndComesBack)
{
    const FullScreenCase &c = GetParam();
    manualMovies();
    signIn(kTeacherAccount, 0);
    const qreal w = c.screen.width();
    const qreal h = c.screen.height();
    Button *button = nullptr;
    MoviePlayerViewController *player = nullptr;
    if (c.resourcePlayer) {
        show(new ZRMyViewController(), c.screen);
        auto *resourcePlayer = new QVVideoPlayerViewController(QUrl("http://127.0.0.1:9/a.mp4"));
        ASSERT_TRUE(
            MoviePlayerViewController::presentMoviePlayerViewController(resourcePlayer, topScreen()->view()));
        support::pumpEvents();
        button = resourcePlayer->fullScreenButton();
        player = resourcePlayer;
        EXPECT_EQ(button->currentTitleColor(), QColor(Qt::darkGray));
    } else {
        QVMyCourseVideoViewController *videos = openVideos(501, c.screen);
        QINDRA_PUMP_UNTIL(videos->myVideoData().size() == 3);
        videoCell(videos, 0)->playVideoButton()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
        button = videos->fullScreenButton();
        player = videos->playerViewController();
        EXPECT_EQ(button->currentTitleColor(), QColor(Qt::black));
    }
    ASSERT_NE(button, nullptr);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(button->parentWidget(), player->controlOverlay());
    const QRectF upright(w - 60, h - 70, 60, 30);
    EXPECT_EQ(button->frame(), upright);
    EXPECT_EQ(button->currentTitle(), "全屏");

    button->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(button->tag(), 1);
    EXPECT_EQ(button->currentTitle(), "退出");
    EXPECT_EQ(button->frame(), c.landscapeButton);
    EXPECT_DOUBLE_EQ(player->movieView()->transformRotation(), M_PI / 2);
    EXPECT_EQ(player->movieView()->frame().size(), QSizeF(h, w));
    EXPECT_EQ(player->movieView()->center(), QPointF(w / 2, h / 2));
    EXPECT_EQ(player->movieView()->frameOnScreen(), QRectF(0, 0, w, h));

    button->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(button->tag(), 0);
    EXPECT_EQ(button->currentTitle(), "全屏");
    EXPECT_EQ(button->frame(), upright);
    EXPECT_EQ(player->movieView()->transformRotation(), 0.0);
    EXPECT_EQ(player->movieView()->frame(), QRectF(0, 0, w, h));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CourseVideoFullScreenTest,
    ::testing::Values(FullScreenCase{"ResourcePlayer375", QSizeF(375, 667), true, QRectF(592, 305, 70, 30)},
                      FullScreenCase{"ResourcePlayer320", QSizeF(320, 568), true, QRectF(493, 280, 70, 30)},
                      FullScreenCase{"CourseList320", QSizeF(320, 568), false, QRectF(493, 250, 70, 30)},
                      FullScreenCase{"CourseList375", QSizeF(375, 667), false, QRectF(592, 305, 70, 30)}),
    [](const auto &info) { return std::string(info.param.name); });
