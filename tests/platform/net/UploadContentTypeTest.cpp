#include <QBuffer>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include "platform/net/UploadContentType.h"
#include "support/AppHomeFixture.h"

using platform::UploadContentType;

namespace {
QByteArray encodedAs(const char *format)
{
    QImage image(5, 4, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The start of a zip archive: an office document, or anything else packed.
QByteArray zipBytes()
{
    return QByteArray("PK\x03\x04", 4) + QByteArray(26, '\0') + "[Content_Types].xml" + QByteArray(200, 'z');
}

struct ContentTypeCase
{
    const char *name;
    QByteArray bytes;
    const char *fileName;
    const char *type;
};

void PrintTo(const ContentTypeCase &c, std::ostream *os)
{
    *os << c.name;
}

class UploadContentTypeTest : public support::AppHomeFixture,
                              public ::testing::WithParamInterface<ContentTypeCase>
{
};
} // namespace

// The bytes decide; a name only narrows what they show, never names a type they do not show. A PNG
// named .jpg stays a PNG, a zip named .docx is the document (a kind of zip), a zip named .jpg stays a
// zip, text named .html stays text, and bytes of no kind are octet-stream whatever the name. The same
// from memory and from a file. Would catch a type taken from the name or the extension.
TEST_P(UploadContentTypeTest, FollowsTheBytes)
{
    const ContentTypeCase &c = GetParam();
    const QString fileName = QString::fromLatin1(c.fileName);
    EXPECT_EQ(UploadContentType::ofData(c.bytes, fileName), QLatin1String(c.type));
    const QString path = homePath() + QStringLiteral("/upload.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.bytes);
    file.close();
    EXPECT_EQ(UploadContentType::ofFile(path, fileName), QLatin1String(c.type));
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UploadContentTypeTest,
    ::testing::Values(
        ContentTypeCase{"PngNamedJpeg", encodedAs("PNG"), "photo.jpg", "image/png"},
        ContentTypeCase{"JpegWithoutName", encodedAs("JPEG"), "", "image/jpeg"},
        ContentTypeCase{"AmrVoice", QByteArray("#!AMR\n") + QByteArray(64, '\x3c'), "clip.mp4", "audio/AMR"},
        ContentTypeCase{"ZipNamedDocx", zipBytes(), "notes.docx",
                        "application/vnd.openxmlformats-officedocument.wordprocessingml.document"},
        ContentTypeCase{"ZipNamedJpeg", zipBytes(), "photo.jpg", "application/zip"},
        ContentTypeCase{"TextNamedHtml", "just words, no markup\n", "page.html", "text/plain"},
        ContentTypeCase{"UnknownNamedPng", QByteArray::fromHex("00ff00fe") + QByteArray(100, '\x01'),
                        "photo.png", "application/octet-stream"}),
    [](const auto &info) { return std::string(info.param.name); });

// A file that cannot be read goes up as bytes of no known kind rather than under its name's type.
TEST(UploadContentTypeFileTest, AMissingFileIsOfNoKnownType)
{
    EXPECT_EQ(
        UploadContentType::ofFile(QStringLiteral("/nonexistent/photo.png"), QStringLiteral("photo.png")),
        QStringLiteral("application/octet-stream"));
}
