#include <memory>
#include <optional>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/services/PhotoLibrary.h"
#include "platform/ui/ImagePicker.h"
#include "support/ExpectedWarnings.h"

using platform::ui::ImagePicker;

namespace {
// A picker whose "dialog" returns prepared paths, recording what the picker reported.
class ImagePickerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        picker.setChooser([this](bool multiple) {
            chooserCalls << multiple;
            return chosen;
        });
        picker.setFinishedHandler([this](const ImagePicker::Result &result) { this->result = result; });
        picker.setCancelledHandler([this] { ++cancelled; });
        picker.setFailedHandler(
            [this](ImagePicker::Failure failure, const QString &) { failures << failure; });
    }

    QString picture(const QString &name, const QSize &size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = dir.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    QString file(const QString &name, const QByteArray &bytes)
    {
        QFile out(dir.filePath(name));
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return out.fileName();
    }

    QTemporaryDir dir;
    ImagePicker picker;
    QStringList chosen;
    QList<bool> chooserCalls;
    std::optional<ImagePicker::Result> result;
    int cancelled = 0;
    QList<ImagePicker::Failure> failures;
};

struct LimitCase
{
    const char *name;
    int maximum;     // as the caller passes it: its limit minus the pictures it already holds
    int chosenCount; // files the user picks in the dialog
    int effectiveMaximum;
    bool dialogShown;
    int delivered; // pictures handed back; -1: none, the pick was refused
};

class ImagePickerLimitTest : public ImagePickerTest, public ::testing::WithParamInterface<LimitCase>
{
};
} // namespace

// The multi-picture limit: a caller holding more pictures than its limit passes a negative maximum,
// which must mean "nothing more" (no dialog, a clear refusal) rather than "no limit"; choosing more
// than the maximum refuses the whole pick instead of silently dropping pictures.
TEST_P(ImagePickerLimitTest, ClampsAndEnforcesTheMaximum)
{
    const LimitCase &c = GetParam();
    for (int i = 0; i < c.chosenCount; ++i)
        chosen << picture(QStringLiteral("p%1.png").arg(i), QSize(8, 8));
    picker.setMaximumCount(c.maximum);
    EXPECT_EQ(picker.maximumCount(), c.effectiveMaximum);
    picker.pickMultiple();
    EXPECT_EQ(chooserCalls, c.dialogShown ? QList<bool>{true} : QList<bool>{}) << c.name;
    if (c.delivered < 0) {
        EXPECT_FALSE(result.has_value()) << c.name;
        EXPECT_EQ(failures, QList<ImagePicker::Failure>{ImagePicker::Failure::TooManyPictures}) << c.name;
    } else {
        ASSERT_TRUE(result.has_value()) << c.name;
        EXPECT_EQ(result->pictures.size(), c.delivered) << c.name;
        EXPECT_TRUE(failures.isEmpty()) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Limits, ImagePickerLimitTest,
                         ::testing::Values(LimitCase{"9 - 4 pictures, 5 chosen", 5, 5, 5, true, 5},
                                           LimitCase{"more held than the limit", -3, 1, 0, false, -1},
                                           LimitCase{"exactly full", 0, 1, 0, false, -1},
                                           LimitCase{"one over the maximum", 2, 3, 2, true, -1},
                                           LimitCase{"fewer than allowed", 9, 2, 9, true, 2}),
                         [](const auto &info) { return "case" + std::to_string(info.index); });

// Files that are not pictures (garbage, empty, gone since the dialog closed) are reported by path and
// never appear as null images among the good ones, whose order and paths are kept.
TEST_F(ImagePickerTest, ReportsFilesThatDoNotDecode)
{
    const QString first = picture("first.png", QSize(20, 10));
    const QString garbage = file("broken.jpg", QByteArray("\xff\xd8\xff\xe0 not really a jpeg"));
    const QString empty = file("empty.png", QByteArray());
    const QString gone = dir.filePath("gone.png");
    const QString last = picture("last.jpg", QSize(5, 5));
    chosen = {first, garbage, empty, gone, last};
    picker.setMaximumCount(9);
    const support::ExpectWarning jpegDecoder("JPEG datastream");
    picker.pickMultiple();
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->pictures.size(), 2);
    EXPECT_EQ(result->pictures[0].filePath, first);
    EXPECT_EQ(result->pictures[0].image.size(), QSize(20, 10));
    EXPECT_EQ(result->pictures[1].filePath, last);
    for (const auto &picture : result->pictures)
        EXPECT_FALSE(picture.image.isNull());
    ASSERT_EQ(result->undecodable.size(), 3);
    EXPECT_EQ(result->undecodable[0].first, garbage);
    EXPECT_EQ(result->undecodable[1].first, empty);
    EXPECT_EQ(result->undecodable[2].first, gone);
    EXPECT_FALSE(result->undecodable[0].second.isEmpty());
}

// Single pick, cancel, camera and the screen-size option: the camera reports that it is missing
// without showing any dialog; a cancelled dialog is a cancel, not an empty success; a large picture
// comes back scaled to fit, proportions kept.
TEST_F(ImagePickerTest, SourcesCancelAndFitting)
{
    EXPECT_TRUE(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::PhotoLibrary));
    EXPECT_FALSE(ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera));
    picker.setSourceType(ImagePicker::SourceType::Camera);
    picker.pick();
    EXPECT_EQ(failures, QList<ImagePicker::Failure>{ImagePicker::Failure::SourceUnavailable});
    EXPECT_TRUE(chooserCalls.isEmpty());

    picker.setSourceType(ImagePicker::SourceType::PhotoLibrary);
    picker.pick();
    EXPECT_EQ(cancelled, 1);
    EXPECT_FALSE(result.has_value());

    chosen = {picture("wide.png", QSize(1600, 400)), picture("other.png", QSize(4, 4))};
    picker.setFittingSize(QSize(800, 800));
    picker.pick();
    EXPECT_EQ(chooserCalls, (QList<bool>{false, false}));
    ASSERT_TRUE(result.has_value());
    ASSERT_EQ(result->pictures.size(), 1);
    EXPECT_EQ(result->pictures[0].image.size(), QSize(800, 200));
}

// A handler may throw the picker away (the screen that owned it closes); the picker touches nothing
// of itself afterwards.
TEST_F(ImagePickerTest, HandlerMayDeleteThePicker)
{
    auto owned = std::make_unique<ImagePicker>();
    owned->setChooser([this](bool) { return QStringList{picture("a.png", QSize(2, 2))}; });
    int calls = 0;
    owned->setFinishedHandler([&](const ImagePicker::Result &) {
        ++calls;
        owned.reset();
    });
    owned->pick();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(owned, nullptr);
}

// The movie mode hands out the chosen videos by reference URL, in the order chosen, each ending in
// "ext=" and the file's extension in capitals and naming the file the photo library serves; nothing is
// decoded, a path that is no file is reported, pictures chosen meanwhile carry their URL too, and the
// maximum holds for videos as for pictures. Would catch videos decoded as pictures (and dropped),
// URLs whose extension the upload queue cannot read, or a mode that ignores the limit.
TEST_F(ImagePickerTest, MovieModeHandsOutVideosByReferenceUrl)
{
    const QString first = file("IMG_0001.MOV", QByteArray(64, 'm'));
    const QString second = file("clip.mp4", QByteArray(32, 'p'));
    chosen = {first, dir.filePath("gone.mp4"), second};
    picker.setMediaType(ImagePicker::MediaType::Movie);
    picker.setMaximumCount(9);
    picker.pickMultiple();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->pictures.isEmpty());
    ASSERT_EQ(result->videos.size(), 2);
    EXPECT_TRUE(result->videos.at(0).toString().endsWith(QStringLiteral("ext=MOV")));
    EXPECT_TRUE(result->videos.at(1).toString().endsWith(QStringLiteral("ext=MP4")));
    EXPECT_EQ(platform::PhotoLibrary::extensionOf(result->videos.at(0)), QStringLiteral("MOV"));
    EXPECT_EQ(platform::PhotoLibrary::filePathOf(result->videos.at(0)), QFileInfo(first).absoluteFilePath());
    EXPECT_EQ(platform::PhotoLibrary::filePathOf(result->videos.at(1)), QFileInfo(second).absoluteFilePath());
    ASSERT_EQ(result->undecodable.size(), 1);
    EXPECT_EQ(result->undecodable.first().first, dir.filePath("gone.mp4"));

    result.reset();
    picker.setMaximumCount(2);
    picker.pickMultiple();
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(failures, QList<ImagePicker::Failure>{ImagePicker::Failure::TooManyPictures});

    const QString photo = picture("a.png", QSize(3, 2));
    chosen = {photo};
    picker.setMediaType(ImagePicker::MediaType::Image);
    picker.pickMultiple();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(result->videos.isEmpty());
    ASSERT_EQ(result->pictures.size(), 1);
    EXPECT_EQ(platform::PhotoLibrary::filePathOf(result->pictures.first().referenceUrl),
              QFileInfo(photo).absoluteFilePath());
}
