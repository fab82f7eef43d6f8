#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "core/account/QVLocateCacheCleaner.h"
#include "platform/net/ImageLoader.h"
#include "support/AppHomeFixture.h"

namespace {

void writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("cached");
}

struct CleanCase
{
    const char *name;
    bool folderExists;
    bool folderHasFiles;
    bool imagesOnDisk;
};

void PrintTo(const CleanCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVLocateCacheCleanerTest : public support::AppHomeFixture,
                                 public ::testing::WithParamInterface<CleanCase>
{
};

} // namespace

// Whatever the caches held, and also when the response cache folder was missing, clearing leaves the
// image caches and the folder empty, the folder standing (the response cache writes into it and never
// makes it) and reports success. Leaving a missing folder missing, or only re-making it after a
// removal, would make every later list answer go uncached.
TEST_P(QVLocateCacheCleanerTest, LeavesAnEmptyFolderAndReportsSuccess)
{
    const CleanCase &c = GetParam();
    const QString folder = QVLocateCacheCleaner::folderPath();
    QDir(folder).removeRecursively();
    if (c.folderExists) {
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    if (c.folderHasFiles) {
        writeFile(folder + "/t2001_get_news_5");
        writeFile(folder + "/nested/3001_get_class_homework_7");
    }
    if (c.imagesOnDisk)
        writeFile(platform::ImageLoader::diskCacheFile(QUrl("http://127.0.0.1:9/a.jpg")));

    EXPECT_TRUE(QVLocateCacheCleaner::deleteAllLocateCache());
    QDir after(folder);
    EXPECT_TRUE(after.exists());
    EXPECT_TRUE(after.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_FALSE(QFile::exists(platform::ImageLoader::diskCacheFile(QUrl("http://127.0.0.1:9/a.jpg"))));
    EXPECT_TRUE(platform::ImageLoader::shared().memoryCachedImage(QUrl("http://127.0.0.1:9/a.jpg")).isNull());
}

INSTANTIATE_TEST_SUITE_P(Caches, QVLocateCacheCleanerTest,
                         ::testing::Values(CleanCase{"full_folder_and_images", true, true, true},
                                           CleanCase{"empty_folder", true, false, false},
                                           CleanCase{"folder_missing", false, false, true},
                                           CleanCase{"folder_missing_nothing_cached", false, false, false}),
                         [](const auto &info) { return std::string(info.param.name); });
