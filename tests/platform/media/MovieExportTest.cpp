// Movies through the movie plugin: motion-JPEG movies written from pictures, and their export to
// MPEG-4 with the index at the front, off the main thread.
#include <csignal>

#include <sys/stat.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/media/MovieExport.h"
#include "platform/media/MovieFile.h"
#include "platform/media/MovieFileLoader.h"
#include "support/Pump.h"

using platform::media::MovieExport;
using platform::media::MovieFileLoader;

namespace {

// `count` JPEG pictures of 64 × 48 in turning colours.
QList<QByteArray> movieTestFrames(int count)
{
    QList<QByteArray> frames;
    for (int i = 0; i < count; ++i) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 30 % 360, 200, 220));
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "JPEG", 80);
        frames << jpeg;
    }
    return frames;
}

// The top-level box types of an ISO media file, in order.
QStringList movieTestBoxes(const QByteArray &file)
{
    QStringList boxes;
    qint64 at = 0;
    while (at + 8 <= file.size()) {
        const auto *p = reinterpret_cast<const uchar *>(file.constData() + at);
        quint64 size = (quint64(p[0]) << 24) | (quint64(p[1]) << 16) | (quint64(p[2]) << 8) | quint64(p[3]);
        boxes << QString::fromLatin1(file.mid(at + 4, 4));
        if (size == 1 && at + 16 <= file.size()) {
            size = 0;
            for (int i = 8; i < 16; ++i)
                size = (size << 8) | p[i];
        }
        if (size < 8)
            break;
        at += qint64(size);
    }
    return boxes;
}

class MovieExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        ASSERT_NE(MovieFileLoader::shared().movieFile(), nullptr)
            << MovieFileLoader::shared().errorString().toStdString();
    }

    QString path(const char *name) const { return home.filePath(QLatin1String(name)); }

    bool writeMovie(const QString &output, int frames = 12)
    {
        QString error;
        const bool written = MovieFileLoader::shared().movieFile()->writeMotionJpeg(
            movieTestFrames(frames), QSize(64, 48), 12, output, &error);
        EXPECT_TRUE(written) << error.toStdString();
        return written;
    }

    struct Outcome
    {
        bool done = false;
        bool exported = false;
        QString error;
    };

    QTemporaryDir home;
};

// A one-second camera movie becomes an MPEG-4 file beside it whose index comes before the pictures;
// the movie itself stays.
TEST_F(MovieExportTest, ExportPutsTheIndexInFront)
{
    ASSERT_TRUE(writeMovie(path("camera.mov")));
    Outcome outcome;
    MovieExport::exportToMp4Async(path("camera.mov"), path("camera.mp4"),
                                  [&](bool exported, const QString &error) {
                                      outcome = {true, exported, error};
                                  });
    QINDRA_PUMP_UNTIL(outcome.done);
    ASSERT_TRUE(outcome.exported) << outcome.error.toStdString();
    QFile mp4(path("camera.mp4"));
    ASSERT_TRUE(mp4.open(QIODevice::ReadOnly));
    const QStringList boxes = movieTestBoxes(mp4.readAll());
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.first(), QStringLiteral("ftyp"));
    ASSERT_TRUE(boxes.contains(QStringLiteral("moov")) && boxes.contains(QStringLiteral("mdat")));
    EXPECT_LT(boxes.indexOf(QStringLiteral("moov")), boxes.indexOf(QStringLiteral("mdat")));
    EXPECT_TRUE(QFileInfo::exists(path("camera.mov")));
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files).size(), 2);
}

// What is no movie fails with a reason, leaves no file behind and keeps the input.
TEST_F(MovieExportTest, FailedExportLeavesNothingBehind)
{
    QFile text(path("notes.mov"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("these are notes, not a movie");
    text.close();
    Outcome outcome;
    MovieExport::exportToMp4Async(path("notes.mov"), path("notes.mp4"),
                                  [&](bool exported, const QString &error) {
                                      outcome = {true, exported, error};
                                  });
    QINDRA_PUMP_UNTIL(outcome.done);
    EXPECT_FALSE(outcome.exported);
    EXPECT_FALSE(outcome.error.isEmpty());
    EXPECT_EQ(QDir(home.path()).entryList(QDir::Files), QStringList{QStringLiteral("notes.mov")});
}

// The export reads its movie while the main thread goes on: here the main thread itself feeds the
// movie through a pipe, which only works when the export waits for it elsewhere.
TEST_F(MovieExportTest, ExportLeavesTheMainThreadFree)
{
    ASSERT_TRUE(writeMovie(path("stream.mkv"), 24));
    QFile source(path("stream.mkv"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QByteArray movie = source.readAll();
    const QString pipe = path("pipe.mkv");
    ASSERT_EQ(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A reader that gives up early must fail the export, not end the test program.
    std::signal(SIGPIPE, SIG_IGN);
    Outcome outcome;
    MovieExport::exportToMp4Async(pipe, path("piped.mp4"), [&](bool exported, const QString &error) {
        outcome = {true, exported, error};
    });
    EXPECT_FALSE(outcome.done);
    QFile feed(pipe);
    ASSERT_TRUE(feed.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    EXPECT_EQ(feed.write(movie), movie.size());
    feed.close();
    QINDRA_PUMP_UNTIL(outcome.done);
    EXPECT_TRUE(outcome.exported) << outcome.error.toStdString();
    EXPECT_GT(QFileInfo(path("piped.mp4")).size(), 1000);
}

} // namespace
