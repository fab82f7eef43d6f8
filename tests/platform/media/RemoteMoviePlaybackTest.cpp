// A remote movie through the system playback: fetched by the HTTP client while the main thread goes on,
// then played from its local copy by the multimedia plugin. The server runs on the test's own thread,
// so a playback that opened the address itself would wait for it forever.
#include <memory>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieFileLoader.h"
#include "platform/media/SystemMoviePlayback.h"
#include "support/Pump.h"
#include "support/TestServerFixture.h"

using platform::media::MoviePlayback;
using platform::media::SystemMoviePlayback;
using support::TestResponse;

namespace {

const QString kRemoteMoviePath = QStringLiteral("/file/course/3.mkv");

// A motion-JPEG movie of 24 pictures of 64 × 48 at 12 per second, as bytes.
QByteArray remoteMovieBytes()
{
    QList<QByteArray> frames;
    for (int i = 0; i < 24; ++i) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 15 % 360, 200, 220));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", 80);
        frames << jpeg;
    }
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("movie.mkv"));
    platform::media::MovieFile *movies = platform::media::MovieFileLoader::shared().movieFile();
    QString error;
    if (!movies || !movies->writeMotionJpeg(frames, QSize(64, 48), 12, path, &error))
        return {};
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class RemoteMoviePlaybackTest : public support::TestServerFixture
{
protected:
    void SetUp() override
    {
        TestServerFixture::SetUp();
        movie = remoteMovieBytes();
        ASSERT_FALSE(movie.isEmpty());
        playback = std::make_unique<SystemMoviePlayback>();
        playback->setHandlers(
            {[this](const QImage &picture) { lastPicture = picture; }, [this] { ++changes; }});
    }
    void TearDown() override
    {
        playback.reset();
        TestServerFixture::TearDown();
    }

    // The files the fetches keep in the temporary folder.
    // The fetched movies, without the version the server named for a part (kept beside it for a resume).
    static QStringList fetchedFiles()
    {
        QStringList files =
            QDir(platform::AppHome::tmpPath() + QStringLiteral("/movies")).entryList(QDir::Files);
        files.removeIf([](const QString &name) { return name.endsWith(QLatin1String(".validator")); });
        return files;
    }
    // The bytes of the one fetched file.
    static QByteArray fetchedBytes()
    {
        const QStringList files = fetchedFiles();
        QFile copy(platform::AppHome::tmpPath() + QStringLiteral("/movies/") + files.value(0));
        return files.size() == 1 && copy.open(QIODevice::ReadOnly) ? copy.readAll() : QByteArray();
    }

    QByteArray movie;
    std::unique_ptr<SystemMoviePlayback> playback;
    QImage lastPicture;
    int changes = 0;
};

} // namespace

// play() returns while the server still holds its answer: the movie is loading and nothing is shown.
// Once the answer is in, the local copy plays (pictures come, the position moves) and the copy goes
// with the playback.
TEST_F(RemoteMoviePlaybackTest, FetchesWithoutWaitingThenPlaysTheLocalCopy)
{
    server->setResponse(kRemoteMoviePath, TestResponse::text(movie, 200, "video/x-matroska").held());
    playback->setSource(url(kRemoteMoviePath));
    playback->play();
    EXPECT_EQ(playback->state(), MoviePlayback::State::Loading);
    EXPECT_GE(changes, 1) << "the player is told that the movie loads";
    QINDRA_PUMP_UNTIL(server->heldCount() == 1);
    support::pumpEvents();
    EXPECT_EQ(playback->state(), MoviePlayback::State::Loading);
    EXPECT_TRUE(lastPicture.isNull());
    EXPECT_EQ(playback->position(), 0);

    server->releaseHeld();
    QINDRA_PUMP_UNTIL(!lastPicture.isNull() && playback->position() > 0);
    EXPECT_EQ(playback->state(), MoviePlayback::State::Playing) << playback->errorString().toStdString();
    EXPECT_EQ(lastPicture.size(), QSize(64, 48));
    EXPECT_EQ(playback->source(), url(kRemoteMoviePath));
    EXPECT_EQ(fetchedBytes(), movie);
    EXPECT_EQ(server->requestsTo(kRemoteMoviePath).size(), 1);

    playback.reset();
    EXPECT_TRUE(fetchedFiles().isEmpty()) << "the local copy outlived its playback";
}

// A movie paused while it loads waits, whole, for play(); one stopped while it loads keeps its part,
// and play() asks the server for the rest only, of the same version (the server named it).
TEST_F(RemoteMoviePlaybackTest, PausedOrStoppedWhileFetchingWaitsForPlay)
{
    TestResponse first = TestResponse::text(movie, 200, "video/x-matroska").dripped();
    first.headers << qMakePair(QByteArray("ETag"), QByteArray("\"v1\""));
    server->setResponse(kRemoteMoviePath, first);
    playback->setSource(url(kRemoteMoviePath));
    playback->play();
    QINDRA_PUMP_UNTIL(server->requestCount() == 1);
    server->dripBytes(1000);
    QINDRA_PUMP_UNTIL(fetchedBytes().size() == 1000);
    playback->stop();
    EXPECT_EQ(playback->state(), MoviePlayback::State::Stopped);

    server->setHandler(kRemoteMoviePath, [this](const support::RecordedRequest &) {
        TestResponse rest = TestResponse::text(movie.mid(1000), 206, "video/x-matroska").held();
        rest.headers << qMakePair(QByteArray("Content-Range"), QByteArray("bytes 1000-") +
                                                                   QByteArray::number(movie.size() - 1) +
                                                                   '/' + QByteArray::number(movie.size()));
        return rest;
    });
    playback->play();
    QINDRA_PUMP_UNTIL(server->heldCount() == 1);
    EXPECT_EQ(server->requests().last().header("Range"), "bytes=1000-");
    EXPECT_EQ(server->requests().last().header("If-Range"), "\"v1\"");
    playback->pause();
    EXPECT_EQ(playback->state(), MoviePlayback::State::Paused);
    const int changesBefore = changes;
    server->releaseHeld();
    // The whole movie in, the plugin takes it and tells.
    QINDRA_PUMP_UNTIL(changes > changesBefore);
    support::pumpEvents();
    EXPECT_EQ(playback->state(), MoviePlayback::State::Paused) << "a paused movie started by itself";
    EXPECT_EQ(fetchedBytes(), movie) << "the rest was not joined to the part";

    playback->play();
    QINDRA_PUMP_UNTIL(playback->position() > 0);
    EXPECT_EQ(playback->state(), MoviePlayback::State::Playing) << playback->errorString().toStdString();
}

// A fetch that fails fails the playback with its reason, and the player is told; play() does not
// fetch again until the source is set again.
struct RemoteMovieFailure
{
    const char *name;
    TestResponse response;
    const char *reason;
};

void PrintTo(const RemoteMovieFailure &failure, std::ostream *os)
{
    *os << failure.name;
}

class RemoteMovieFailureTest : public RemoteMoviePlaybackTest,
                               public ::testing::WithParamInterface<RemoteMovieFailure>
{
};

TEST_P(RemoteMovieFailureTest, FailsWithTheReason)
{
    server->setResponse(kRemoteMoviePath, GetParam().response);
    playback->setSource(url(kRemoteMoviePath));
    playback->play();
    QINDRA_PUMP_UNTIL(playback->state() == MoviePlayback::State::Failed);
    EXPECT_TRUE(playback->errorString().contains(QLatin1String(GetParam().reason)))
        << playback->errorString().toStdString();
    const int told = changes;
    EXPECT_GE(told, 2) << "loading, then failed";
    EXPECT_TRUE(fetchedFiles().isEmpty()) << "an error page became the movie";

    // The network layer may send a request again once on a connection the server closed.
    const qsizetype sent = server->requestsTo(kRemoteMoviePath).size();
    playback->play();
    support::pumpEvents();
    EXPECT_EQ(server->requestsTo(kRemoteMoviePath).size(), sent);
    EXPECT_EQ(playback->state(), MoviePlayback::State::Failed);

    playback->setSource(url(kRemoteMoviePath));
    EXPECT_EQ(playback->state(), MoviePlayback::State::Stopped);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RemoteMovieFailureTest,
    ::testing::Values(RemoteMovieFailure{"missing", TestResponse::text("no such file", 404), "status 404"},
                      RemoteMovieFailure{"broken",
                                         [] {
                                             TestResponse cut;
                                             cut.closeWithoutAnswer = true;
                                             return cut;
                                         }(),
                                         "connection failure"}),
    [](const auto &info) { return std::string(info.param.name); });
