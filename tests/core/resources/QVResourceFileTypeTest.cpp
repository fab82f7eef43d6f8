#include <gtest/gtest.h>

#include "core/resources/QVDownloadHndler.h"
#include "core/resources/QVResourceFileType.h"

namespace {

// What a resource row shows (its name and its type's icon) against the suffix the answer gives.
struct SavedSuffixCase
{
    const char *name;
    QString shownName;
    QString shownType;
    QVariant answeredSuffix;
    QString localName; // the file the download is kept as
    bool opens;        // whether a touch hands it to the desktop's opener
};

void PrintTo(const SavedSuffixCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVResourceSavedSuffixTest : public ::testing::TestWithParam<SavedSuffixCase>
{
};

// The answer's suffix alone used to name the file, and so the program the desktop opens it with: a row
// showing "成绩单.pdf" with a PDF icon was kept as 2_99001.desktop and launched. The suffix now comes
// from the row's own name and type, which must agree on a document, picture, sound or movie; anything
// else is kept without a suffix and never opened.
TEST_P(QVResourceSavedSuffixTest, KeepsTheFileAsTheRowShowsIt)
{
    const SavedSuffixCase &c = GetParam();
    const QVariantMap item{{"resourceId", 99001},
                           {"attachment", QVariantMap{{"attachmentName", c.shownName},
                                                      {"attachmentContentType", c.shownType},
                                                      {"attachmentSuffix", c.answeredSuffix}}}};
    const std::optional<QString> name = QVDownloadHndler::localFileName(2, item);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, c.localName);
    EXPECT_EQ(QVResourceFileType::mayOpen(QStringLiteral("Download/") + *name), c.opens);
    ASSERT_TRUE(QVDownloadHndler::resourceTransfer(2, item).has_value());
    EXPECT_TRUE(QVDownloadHndler::resourceTransfer(2, item)->finalPath.endsWith(c.localName));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QVResourceSavedSuffixTest,
    ::testing::Values(
        SavedSuffixCase{"Pdf", "成绩单.pdf", "pdf", "pdf", "2_99001.pdf", true},
        SavedSuffixCase{"DesktopAnswerForAPdfRow", "成绩单.pdf", "pdf", "desktop", "2_99001.pdf", true},
        SavedSuffixCase{"ShellAnswerForAPictureRow", "春游.jpg", "image", "sh", "2_99001.jpg", true},
        SavedSuffixCase{"DesktopName", "成绩单.desktop", "pdf", "pdf", "2_99001", false},
        SavedSuffixCase{"Script", "setup.sh", "file", "sh", "2_99001", false},
        SavedSuffixCase{"ScriptShownAsDocument", "setup.sh", "doc", "sh", "2_99001", false},
        SavedSuffixCase{"Program", "setup.exe", "other", "exe", "2_99001", false},
        SavedSuffixCase{"AppImageShownAsMovie", "tool.AppImage", "video", "AppImage", "2_99001", false},
        SavedSuffixCase{"DoubleExtensionEndingInALauncher", "x.pdf.desktop", "pdf", "pdf", "2_99001", false},
        SavedSuffixCase{"DoubleExtensionEndingInAPdf", "x.desktop.pdf", "pdf", "desktop", "2_99001.pdf",
                        true},
        SavedSuffixCase{"NameAndTypeDisagree", "成绩单.pdf", "image", "pdf", "2_99001", false},
        SavedSuffixCase{"UnknownType", "成绩单.pdf", "script", "pdf", "2_99001", false},
        SavedSuffixCase{"NoType", "成绩单.pdf", "", "pdf", "2_99001", false},
        SavedSuffixCase{"UpperCase", "成绩单.PDF", "pdf", "PDF", "2_99001.pdf", true},
        SavedSuffixCase{"MixedCaseMovie", "四季.Mp4", "video", "MP4", "2_99001.mp4", true},
        SavedSuffixCase{"WordOfTheDocumentFamily", "课件.docx", "doc", "docx", "2_99001.docx", true},
        SavedSuffixCase{"SheetUnderAnotherDocumentType", "课件.xlsx", "doc", "xlsx", "2_99001", false},
        SavedSuffixCase{"Sound", "朗读.amr", "audio", "amr", "2_99001.amr", true},
        SavedSuffixCase{"Archive", "习题.zip", "zip", "zip", "2_99001", false},
        SavedSuffixCase{"PlainFile", "试卷.txt", "file", "txt", "2_99001", false},
        SavedSuffixCase{"NameWithoutExtension", "成绩单", "pdf", "pdf", "2_99001.pdf", true},
        SavedSuffixCase{"NameWithoutExtensionLauncherAnswer", "成绩单", "pdf", "desktop", "2_99001", false},
        SavedSuffixCase{"NameWithoutExtensionPathAnswer", "成绩单", "pdf", "pdf/../../x", "2_99001", false},
        SavedSuffixCase{"NameWithoutExtensionNumberAnswer", "成绩单", "pdf", 7, "2_99001", false},
        SavedSuffixCase{"NameEndingInADot", "成绩单.", "pdf", "pdf", "2_99001", false},
        SavedSuffixCase{"Empty", "", "", "", "2_99001", false}),
    [](const auto &info) { return std::string(info.param.name); });

struct MayOpenCase
{
    const char *name;
    QString path;
    bool opens;
};

void PrintTo(const MayOpenCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVResourceMayOpenTest : public ::testing::TestWithParam<MayOpenCase>
{
};

// Every file the app hands to the desktop's opener passes here, a cloud disk's copy named by the
// server among them: a launcher, a script or a program would be run, not shown.
TEST_P(QVResourceMayOpenTest, OpensOnlyDocumentsPicturesSoundsAndMovies)
{
    EXPECT_EQ(QVResourceFileType::mayOpen(GetParam().path), GetParam().opens);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QVResourceMayOpenTest,
    ::testing::Values(
        MayOpenCase{"Pdf", "/d/成绩单.pdf", true}, MayOpenCase{"UpperCase", "/d/成绩单.PDF", true},
        MayOpenCase{"Picture", "/d/a.png", true}, MayOpenCase{"Movie", "/d/a.mov", true},
        MayOpenCase{"Launcher", "/d/a.desktop", false}, MayOpenCase{"Script", "/d/a.sh", false},
        MayOpenCase{"Program", "/d/a.exe", false}, MayOpenCase{"AppImage", "/d/a.AppImage", false},
        MayOpenCase{"PdfThenLauncher", "/d/a.pdf.desktop", false},
        MayOpenCase{"NoSuffix", "/d/2_99001", false}, MayOpenCase{"TrailingDot", "/d/a.pdf.", false},
        MayOpenCase{"FolderWithADot", "/d/x.pdf/run", false}, MayOpenCase{"Empty", "", false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
