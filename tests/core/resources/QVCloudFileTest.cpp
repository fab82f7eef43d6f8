#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "ResourceSession.h"
#include "core/resources/QVCloudFile.h"
#include "support/AppHomeFixture.h"

namespace {

struct CloudNameCase
{
    const char *name;
    QVariant nameFile;
    QString expected; // empty: no local name
};

void PrintTo(const CloudNameCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVCloudFileNameTest : public ::testing::TestWithParam<CloudNameCase>
{
};

struct CloudSizeCase
{
    double bytes;
    const char *text;
};

void PrintTo(const CloudSizeCase &c, std::ostream *os)
{
    *os << c.text;
}

class QVCloudFileSizeTest : public ::testing::TestWithParam<CloudSizeCase>
{
};

// The files a test leaves for a record: a copy, a part of some bytes, both or none.
struct CloudLocalCase
{
    const char *name;
    QVariant size;
    bool copy;
    int partBytes; // -1: no part
    bool downloaded;
    bool hasPart;
    double progress;
};

void PrintTo(const CloudLocalCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVCloudFileLocalTest : public support::AppHomeFixture,
                             public ::testing::WithParamInterface<CloudLocalCase>
{
};

void cloudWrite(const QString &path, int bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(bytes, 'x'));
}

class QVCloudFileTest : public support::AppHomeFixture
{
};

} // namespace

// A stored name from the server names a local file only by its last path segment, without control
// characters, and never as "." or ".."; a name that could climb out of the user's folder, or a value
// that is not text, shows here.
TEST_P(QVCloudFileNameTest, KeepsOnlyASafeBaseName)
{
    EXPECT_EQ(QVCloudFile::safeBaseName(GetParam().nameFile).value_or(QString()), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QVCloudFileNameTest,
    ::testing::Values(CloudNameCase{"Plain", "20260301_xiaoli.pdf", "20260301_xiaoli.pdf"},
                      CloudNameCase{"Chinese", "教学计划.docx", "教学计划.docx"},
                      CloudNameCase{"Folders", "2026/03/plan.pdf", "plan.pdf"},
                      CloudNameCase{"Climbing", "../../Library/qindra.conf", "qindra.conf"},
                      CloudNameCase{"Backslashes", "..\\..\\evil.exe", "evil.exe"},
                      CloudNameCase{"ControlCharacters", "a\nb\tc.pdf", "abc.pdf"},
                      CloudNameCase{"DotDot", "..", ""}, CloudNameCase{"TrailingSlash", "docs/../", ""},
                      CloudNameCase{"Empty", "", ""}, CloudNameCase{"NotText", 42, ""},
                      CloudNameCase{"TooLong", QString(300, QLatin1Char('a')), ""}),
    [](const auto &info) { return std::string(info.param.name); });

// Two decimals and strict bounds: exactly 1,048,576 bytes is still kilobytes.
TEST_P(QVCloudFileSizeTest, WritesTheSizeText)
{
    EXPECT_EQ(QVCloudFile::sizeText(GetParam().bytes), QString::fromLatin1(GetParam().text));
}

INSTANTIATE_TEST_SUITE_P(Cases, QVCloudFileSizeTest,
                         ::testing::Values(CloudSizeCase{0, "0.00KB"}, CloudSizeCase{1536, "1.50KB"},
                                           CloudSizeCase{1048576, "1024.00KB"},
                                           CloudSizeCase{1048577, "1.00MB"},
                                           CloudSizeCase{1073741824, "1024.00MB"},
                                           CloudSizeCase{1610612736, "1.50GB"}));

// What a row shows from the files on disk: a copy wins over a part; a part shows its share of the
// size, below 1 even when it has every byte (it is not in place yet); with no size a part shows 0 and
// never passes for a whole file.
TEST_P(QVCloudFileLocalTest, DerivesTheRowFromTheFiles)
{
    const CloudLocalCase &c = GetParam();
    resource_session::signInAs(0, 2001);
    const QVariantMap record{{"nameFile", "plan.pdf"}, {"size", c.size}};
    if (c.copy) {
        ASSERT_NO_FATAL_FAILURE(cloudWrite(QVCloudFile::copyPath("plan.pdf"), 10));
    }
    if (c.partBytes >= 0) {
        ASSERT_NO_FATAL_FAILURE(cloudWrite(QVCloudFile::partialPath("plan.pdf"), c.partBytes));
    }
    const QVCloudFile::LocalState state = QVCloudFile::localState(record);
    EXPECT_EQ(state.downloaded, c.downloaded);
    EXPECT_EQ(state.hasPart, c.hasPart);
    EXPECT_NEAR(state.progress, c.progress, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QVCloudFileLocalTest,
    ::testing::Values(CloudLocalCase{"Nothing", 100, false, -1, false, false, 0.0},
                      CloudLocalCase{"Part", 100, false, 25, false, true, 0.25},
                      CloudLocalCase{"WholePartNotInPlace", 100, false, 100, false, true, 0.999},
                      CloudLocalCase{"CopyBeatsPart", 100, true, 25, true, false, 1.0},
                      CloudLocalCase{"PartWithoutSize", 0, false, 40, false, true, 0.0},
                      CloudLocalCase{"PartWithNoSize", QVariant(), false, 40, false, true, 0.0}),
    [](const auto &info) { return std::string(info.param.name); });

// Each user's copies and parts lie in that user's folders: the copy under Documents, the part as
// "temp_<name>.rar" in the temporary download folder. The two disks have cache names of their own, so
// a school and a class with the same id never share a list, and only the class disk sends its class.
TEST_F(QVCloudFileTest, KeepsFilesAndListsApart)
{
    resource_session::signInAs(0, 2001);
    const QString copy = QVCloudFile::copyPath("plan.pdf");
    const QString part = QVCloudFile::partialPath("plan.pdf");
    EXPECT_TRUE(copy.endsWith("/Documents/CloudDisk/Folder_2001/plan.pdf")) << copy.toStdString();
    EXPECT_TRUE(part.endsWith("/Download/tempFolder_2001/temp_plan.pdf.rar")) << part.toStdString();
    resource_session::signInAs(1, 3001);
    EXPECT_NE(QVCloudFile::copyPath("plan.pdf"), copy);
    EXPECT_NE(QVCloudFile::partialPath("plan.pdf"), part);

    // A school and a class that share an id.
    resource_session::signInAs(0, 2001, 0, 1011);
    EXPECT_NE(QVCloudFile::cacheName(QVCloudFile::SchoolDisk),
              QVCloudFile::cacheName(QVCloudFile::ClassDisk));
    EXPECT_EQ(QVCloudFile::requestParameters(QVCloudFile::SchoolDisk),
              (QVariantMap{{"flag", 0}, {"page", 0}, {"rows", 1000}}));
    EXPECT_EQ(QVCloudFile::requestParameters(QVCloudFile::ClassDisk).value("flag"), 1);
    EXPECT_EQ(QVCloudFile::requestParameters(QVCloudFile::ClassDisk).value("classesId").toString(), "1011");
    EXPECT_TRUE(QVCloudFile::cacheName(2).isEmpty());

    const std::optional<QVDownloadHndler::Transfer> transfer =
        QVCloudFile::transfer({{"nameFile", "../计划 1.pdf"}, {"size", 2048}});
    ASSERT_TRUE(transfer);
    EXPECT_TRUE(
        transfer->url.toString(QUrl::FullyEncoded).endsWith("file/download/..%2F%E8%AE%A1%E5%88%92%201.pdf"))
        << transfer->url.toString(QUrl::FullyEncoded).toStdString();
    EXPECT_EQ(QFileInfo(transfer->finalPath).fileName(), "计划 1.pdf");
    EXPECT_EQ(transfer->expectedSize, 2048);
}
