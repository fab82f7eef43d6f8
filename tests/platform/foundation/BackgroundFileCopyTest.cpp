#include <memory>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "platform/foundation/BackgroundFileCopy.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

namespace {

using platform::BackgroundFileCopy;
using Outcome = platform::BackgroundFileCopy::Outcome;

struct FileCopyCase
{
    const char *name;
    qint64 sourceBytes; // -1: no source
    qint64 maxBytes;
    BackgroundFileCopy::Outcome outcome;
};

void PrintTo(const FileCopyCase &c, std::ostream *os)
{
    *os << c.name;
}

class BackgroundFileCopyTest : public support::AppHomeFixture,
                               public ::testing::WithParamInterface<FileCopyCase>
{
};

QByteArray copyTestBytes(qint64 size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        bytes[i] = char(i * 7 + i / 251);
    return bytes;
}

QByteArray copyTestRead(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class BackgroundFileCopyCancelTest : public support::AppHomeFixture
{
};

} // namespace

// A copy made beside the thread that asked for it: the new file holds the source's bytes once it is
// told finished, with the progress of every 4 MB told on the way; a source past the limit or one
// that cannot be read leaves no file, half a copy included.
TEST_P(BackgroundFileCopyTest, CopiesWholeOrNotAtAll)
{
    const FileCopyCase &c = GetParam();
    const QString from = homePath() + QStringLiteral("/source.bin");
    const QString to = homePath() + QStringLiteral("/copies/copy.bin");
    QDir().mkpath(homePath() + QStringLiteral("/copies"));
    const QByteArray bytes = c.sourceBytes >= 0 ? copyTestBytes(c.sourceBytes) : QByteArray();
    if (c.sourceBytes >= 0) {
        QFile source(from);
        ASSERT_TRUE(source.open(QIODevice::WriteOnly));
        ASSERT_EQ(source.write(bytes), bytes.size());
    }
    BackgroundFileCopy copy(from, to, c.maxBytes);
    QList<qint64> told;
    int ends = 0;
    BackgroundFileCopy::Outcome outcome = BackgroundFileCopy::Outcome::Failed;
    copy.setProgressHandler([&](qint64 done, qint64 total) {
        EXPECT_EQ(total, c.sourceBytes);
        told << done;
    });
    copy.setFinishedHandler([&](BackgroundFileCopy::Outcome ended, const QString &) {
        ++ends;
        outcome = ended;
    });
    copy.start();
    QINDRA_PUMP_UNTIL(ends == 1);
    EXPECT_EQ(outcome, c.outcome);
    const bool copied = c.outcome == BackgroundFileCopy::Outcome::Copied;
    EXPECT_TRUE(copy.hasEnded());
    if (copied) {
        EXPECT_TRUE(copyTestRead(to) == bytes);
        EXPECT_EQ(told.size(), int(c.sourceBytes / (4 * 1024 * 1024)));
    } else {
        EXPECT_FALSE(QFileInfo::exists(to));
    }
    // Nothing but the copy itself: no half-written file beside it.
    EXPECT_EQ(QDir(homePath() + QStringLiteral("/copies")).entryList(QDir::Files | QDir::Hidden),
              copied ? QStringList{QStringLiteral("copy.bin")} : QStringList());
}

INSTANTIATE_TEST_SUITE_P(Cases, BackgroundFileCopyTest,
                         ::testing::Values(FileCopyCase{"Small", 1000, 0, Outcome::Copied},
                                           FileCopyCase{"Empty", 0, 0, Outcome::Copied},
                                           FileCopyCase{"SeveralChunksAndReports", 9 * 1024 * 1024 + 5, 0,
                                                        Outcome::Copied},
                                           FileCopyCase{"AtTheLimit", 300'000, 300'000, Outcome::Copied},
                                           FileCopyCase{"PastTheLimit", 300'001, 300'000, Outcome::TooLarge},
                                           FileCopyCase{"NoSource", -1, 0, Outcome::Failed}),
                         [](const auto &info) { return std::string(info.param.name); });

// A copy cancelled, or dropped, before its end was told leaves no file and tells nothing afterwards,
// whether it was still copying or had finished on its thread.
TEST_F(BackgroundFileCopyCancelTest, LeavesNothing)
{
    const QString from = homePath() + QStringLiteral("/source.bin");
    QFile source(from);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    ASSERT_TRUE(source.resize(64 * 1024 * 1024)); // sparse: takes no room
    source.close();
    for (const bool drop : {false, true}) {
        const QString to = homePath() + QStringLiteral("/copy.bin");
        int told = 0;
        auto copy = std::make_unique<BackgroundFileCopy>(from, to);
        copy->setProgressHandler([&](qint64, qint64) { ++told; });
        copy->setFinishedHandler([&](BackgroundFileCopy::Outcome, const QString &) { ++told; });
        copy->start();
        if (drop)
            copy.reset();
        else
            copy->cancel();
        support::pumpEvents();
        EXPECT_EQ(told, 0);
        EXPECT_FALSE(QFileInfo::exists(to));
        EXPECT_EQ(QDir(homePath()).entryList({QStringLiteral("copy.bin*")}, QDir::Files), QStringList());
    }
}
