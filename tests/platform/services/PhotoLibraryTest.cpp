#include <optional>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QObject>

#include <gtest/gtest.h>

#include "platform/foundation/AppHome.h"
#include "platform/services/LocalPhotoLibrary.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/RecordingPhotoLibrary.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

using platform::LocalPhotoLibrary;
using platform::PhotoLibrary;
using platform::RecordingPhotoLibrary;

namespace {

struct PhotoUrlCase
{
    const char *fileName;
    const char *extension;

    friend std::ostream &operator<<(std::ostream &out, const PhotoUrlCase &c) { return out << c.fileName; }
};

class PhotoLibraryUrlTest : public ::testing::TestWithParam<PhotoUrlCase>
{
};

// The upload queue takes an item's extension from the text after the URL's last "=": a path holding
// "=" or "&" that were not escaped would hand it a piece of the path, and a path that does not come
// back whole would look up another file.
TEST_P(PhotoLibraryUrlTest, ExtensionIsTheLastFieldAndPathComesBack)
{
    const QString path = QStringLiteral("/tmp/相册 a=b&c/") + QString::fromUtf8(GetParam().fileName);
    const QUrl url = PhotoLibrary::referenceUrl(path);
    EXPECT_EQ(PhotoLibrary::extensionOf(url), QString::fromUtf8(GetParam().extension))
        << url.toString().toStdString();
    EXPECT_TRUE(url.toString(QUrl::FullyEncoded).endsWith(QStringLiteral("ext=") + GetParam().extension));
    EXPECT_EQ(PhotoLibrary::filePathOf(url), path);
    // Through text and back, as a record keeps it.
    EXPECT_EQ(PhotoLibrary::filePathOf(QUrl(url.toString())), path);
}

INSTANTIATE_TEST_SUITE_P(Names, PhotoLibraryUrlTest,
                         ::testing::Values(PhotoUrlCase{"IMG_0007.MOV", "MOV"},
                                           PhotoUrlCase{"clip.mp4", "MP4"}, PhotoUrlCase{"x=1.jpeg", "JPEG"},
                                           PhotoUrlCase{"noext", ""}, PhotoUrlCase{"a.tar.gz", "GZ"}));

TEST(PhotoLibraryForeignUrlTest, OnlyAlbumAddressesNameAFile)
{
    EXPECT_EQ(PhotoLibrary::filePathOf(QUrl(QStringLiteral("file:///tmp/a.jpg?path=/etc/passwd"))),
              QString());
    EXPECT_EQ(
        PhotoLibrary::extensionOf(QUrl(QStringLiteral("assets-library://asset/asset.MOV?id=9&ext=MOV"))),
        QStringLiteral("MOV"));
}

class LocalPhotoLibraryTest : public support::AppHomeFixture
{
protected:
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = homePath() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    PhotoLibrary::AssetResult lookUp(PhotoLibrary &library, const QUrl &url)
    {
        std::optional<PhotoLibrary::AssetResult> result;
        library.assetForUrl(url, &context, [&](const PhotoLibrary::AssetResult &r) { result = r; });
        EXPECT_FALSE(result) << "the answer came inside the call";
        EXPECT_TRUE(support::pumpUntil([&] { return result.has_value(); }));
        return result.value_or(PhotoLibrary::AssetResult{});
    }

    QObject context;
};

// A picked video is found by its URL and read as a stream from the start: name, size and bytes are
// the file's. A file gone since it was picked, or an address of another kind, answers an error.
TEST_F(LocalPhotoLibraryTest, LooksUpFilesAndStreamsTheirBytes)
{
    LocalPhotoLibrary library;
    const QByteArray bytes = QByteArray(70'000, 'v') + "end";
    const QString path = writeFile(QStringLiteral("IMG_0100.MOV"), bytes);

    const PhotoLibrary::AssetResult found = lookUp(library, PhotoLibrary::referenceUrl(path));
    ASSERT_TRUE(found.asset) << found.errorText.toStdString();
    EXPECT_EQ(found.asset->fileName, QStringLiteral("IMG_0100.MOV"));
    EXPECT_EQ(found.asset->size, bytes.size());
    const std::unique_ptr<QIODevice> stream = found.asset->open();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->readAll(), bytes);

    QFile::remove(path);
    EXPECT_FALSE(lookUp(library, PhotoLibrary::referenceUrl(path)).asset);
    const PhotoLibrary::AssetResult foreign = lookUp(library, QUrl(QStringLiteral("file:///etc/hostname")));
    EXPECT_FALSE(foreign.asset);
    EXPECT_FALSE(foreign.errorText.isEmpty());
}

// A screen that went away before the album answered is not called back (it would be a dangling
// handler).
TEST_F(LocalPhotoLibraryTest, AnswerForAGoneContextIsDropped)
{
    LocalPhotoLibrary library;
    const QUrl url = PhotoLibrary::referenceUrl(writeFile(QStringLiteral("a.jpg"), "x"));
    bool called = false;
    auto gone = std::make_unique<QObject>();
    library.assetForUrl(url, gone.get(), [&](const PhotoLibrary::AssetResult &) { called = true; });
    gone.reset();
    const PhotoLibrary::AssetResult later = lookUp(library, url);
    EXPECT_TRUE(later.asset);
    EXPECT_FALSE(called);
}

// Saving puts each picture in the album folder under a new name, so a second save never overwrites
// the first, and the answered URL finds the saved picture again; a null picture is refused.
TEST_F(LocalPhotoLibraryTest, SavesPicturesToTheAlbumFolder)
{
    LocalPhotoLibrary library;
    QImage red(8, 6, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue = red;
    blue.fill(Qt::blue);

    QList<PhotoLibrary::SaveResult> results;
    library.saveImage(red, &context, [&](const PhotoLibrary::SaveResult &r) { results << r; });
    library.saveImage(blue, &context, [&](const PhotoLibrary::SaveResult &r) { results << r; });
    library.saveImage(QImage(), &context, [&](const PhotoLibrary::SaveResult &r) { results << r; });
    EXPECT_TRUE(results.isEmpty());
    QINDRA_PUMP_UNTIL(results.size() == 3);

    ASSERT_TRUE(results[0].ok() && results[1].ok());
    EXPECT_NE(results[0].url, results[1].url);
    EXPECT_FALSE(results[2].ok());
    EXPECT_EQ(QDir(PhotoLibrary::albumPath()).entryList(QDir::Files).size(), 2);
    const PhotoLibrary::AssetResult second = lookUp(library, results[1].url);
    ASSERT_TRUE(second.asset);
    EXPECT_TRUE(second.asset->filePath.startsWith(platform::AppHome::root()));
    EXPECT_EQ(QImage(second.asset->filePath).pixelColor(3, 3), QColor(Qt::blue));
}

// The test double answers like the album: later, with the served file, the planted error, or an error
// for a URL it does not serve; held answers wait for the test.
TEST_F(LocalPhotoLibraryTest, RecordingLibraryServesTheTestsFiles)
{
    RecordingPhotoLibrary library;
    const QUrl served = library.addFile(writeFile(QStringLiteral("v.mov"), "movie"));
    const QUrl failing = library.addFile(writeFile(QStringLiteral("w.mov"), "w"));
    library.setError(failing, QStringLiteral("iCloud item not downloaded"));

    const PhotoLibrary::AssetResult ok = lookUp(library, served);
    ASSERT_TRUE(ok.asset);
    EXPECT_EQ(ok.asset->open()->readAll(), QByteArray("movie"));
    EXPECT_EQ(lookUp(library, failing).errorText, QStringLiteral("iCloud item not downloaded"));
    EXPECT_FALSE(lookUp(library, QUrl(QStringLiteral("album://asset/x?ext=JPG"))).asset);

    library.setHoldAnswers(true);
    bool answered = false;
    library.assetForUrl(served, &context, [&](const PhotoLibrary::AssetResult &) { answered = true; });
    support::pumpEvents();
    EXPECT_FALSE(answered);
    EXPECT_EQ(library.releaseHeld(), 1);
    EXPECT_TRUE(answered);
    EXPECT_EQ(library.lookups().size(), 4);
}

} // namespace
