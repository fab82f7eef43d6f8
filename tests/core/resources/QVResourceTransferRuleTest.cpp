#include <QFile>

#include <gtest/gtest.h>

#include "ResourceSession.h"
#include "core/resources/QVResourceTool.h"
#include "core/resources/QVResourceTransferRule.h"
#include "support/AppHomeFixture.h"

namespace {

using Rule = QVResourceTransferRule;
using Action = QVResourceTransferRule::Action;

struct RowFillCase
{
    const char *name;
    bool finalFile;
    qint64 partBytes; // -1: no part
    qint64 attachmentSize;
    bool queued;
    QVResourceTool::RowState state;
    double fraction;
    bool failed = false; // the item's last download failed
};

void PrintTo(const RowFillCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVResourceRowFillTest : public support::AppHomeFixture,
                              public ::testing::WithParamInterface<RowFillCase>
{
};

// A row's state from what lies in the user's folders and whether the queue holds the item's download,
// read from disk as the list reads it: the whole file wins over a stale part and a running download; a
// part without a download is paused at its fraction (never shown as whole, never divided by a size of
// 0); a download waiting in the queue before its first byte is already downloading, so a second touch
// pauses it instead of queuing it twice. A failed last download shows failed, with or without a part,
// until it runs again or the file is whole.
TEST_P(QVResourceRowFillTest, StateFromFilesAndQueue)
{
    const RowFillCase &c = GetParam();
    resource_session::signInAs(0, 2001);
    const QVariantMap item{
        {"resourceId", 345},
        {"attachment", QVariantMap{{"attachmentSuffix", "pdf"}, {"attachmentContentType", "pdf"}}}};
    if (c.finalFile) {
        QFile file(QVResourceTool::getResourcePathWithFileName("2_345.pdf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("whole");
    }
    if (c.partBytes >= 0) {
        QFile part(QVResourceTool::getResourceTempPathWithFileName("2_345.pdf"));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write(QByteArray(c.partBytes, 'p'));
    }
    const Rule::LocalFiles files = Rule::localFiles(2, item);
    // The files of the same resource in another kind of list are not this row's.
    EXPECT_FALSE(Rule::localFiles(0, item).finalExists || Rule::localFiles(0, item).partSize);
    const Rule::RowFill fill = Rule::rowFill(files, c.attachmentSize, c.queued, c.failed);
    EXPECT_EQ(fill.state, c.state);
    EXPECT_DOUBLE_EQ(fill.fraction, c.fraction);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QVResourceRowFillTest,
    ::testing::Values(
        RowFillCase{"Nothing", false, -1, 1000, false, QVResourceTool::NotDownloaded, 0},
        RowFillCase{"Whole", true, -1, 1000, false, QVResourceTool::Downloaded, 1},
        RowFillCase{"WholeBesidePartAndQueue", true, 400, 1000, true, QVResourceTool::Downloaded, 1},
        RowFillCase{"PartPaused", false, 400, 1000, false, QVResourceTool::Paused, 0.4},
        RowFillCase{"PartRunning", false, 250, 1000, true, QVResourceTool::Downloading, 0.25},
        RowFillCase{"QueuedBeforeFirstByte", false, -1, 1000, true, QVResourceTool::Downloading, 0},
        RowFillCase{"EmptyPartPaused", false, 0, 1000, false, QVResourceTool::Paused, 0},
        RowFillCase{"PartOfUnknownSize", false, 400, 0, false, QVResourceTool::Paused, 0},
        RowFillCase{"PartAsLongAsTheFile", false, 1000, 1000, false, QVResourceTool::Paused, 0.999},
        RowFillCase{"FailedWithPart", false, 400, 1000, false, QVResourceTool::Failed, 0.4, true},
        RowFillCase{"FailedWithoutPart", false, -1, 1000, false, QVResourceTool::Failed, 0, true},
        RowFillCase{"FailedAndTriedAgain", false, 400, 1000, true, QVResourceTool::Downloading, 0.4, true},
        RowFillCase{"FailedThenWhole", true, -1, 1000, false, QVResourceTool::Downloaded, 1, true}),
    [](const auto &info) { return std::string(info.param.name); });

struct TouchCase
{
    const char *name;
    int state;
    const char *contentType;
    Action rowTouch;
    Action downloadControl;
};

void PrintTo(const TouchCase &c, std::ostream *os)
{
    *os << c.name;
}

class QVResourceTouchTest : public ::testing::TestWithParam<TouchCase>
{
};

// What a touch does per state and content type: a video that is not downloaded streams when the row is
// touched but downloads (or pauses) from its control; once downloaded, a video plays its local copy and
// any other file opens in the viewer; a running download pauses, a paused one resumes and a failed
// one tries again.
TEST_P(QVResourceTouchTest, ActionPerStateAndType)
{
    EXPECT_EQ(Rule::touchAction(GetParam().state, QString::fromLatin1(GetParam().contentType)),
              GetParam().rowTouch);
    EXPECT_EQ(Rule::downloadAction(GetParam().state, QString::fromLatin1(GetParam().contentType)),
              GetParam().downloadControl);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, QVResourceTouchTest,
    ::testing::Values(TouchCase{"DocumentNotDownloaded", 0, "pdf", Action::Start, Action::Start},
                      TouchCase{"DocumentDownloading", 1, "pdf", Action::Pause, Action::Pause},
                      TouchCase{"DocumentPaused", 2, "doc", Action::Start, Action::Start},
                      TouchCase{"DocumentDownloaded", 3, "pdf", Action::OpenDocument, Action::OpenDocument},
                      TouchCase{"PictureDownloaded", 3, "image", Action::OpenDocument, Action::OpenDocument},
                      TouchCase{"VideoNotDownloaded", 0, "video", Action::Stream, Action::Start},
                      TouchCase{"VideoDownloading", 1, "video", Action::Stream, Action::Pause},
                      TouchCase{"VideoPaused", 2, "video", Action::Stream, Action::Start},
                      TouchCase{"VideoDownloaded", 3, "video", Action::PlayLocal, Action::PlayLocal},
                      TouchCase{"DocumentFailed", 4, "pdf", Action::Start, Action::Start},
                      TouchCase{"VideoFailed", 4, "video", Action::Stream, Action::Start},
                      TouchCase{"UnknownState", 5, "pdf", Action::Nothing, Action::Nothing}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
