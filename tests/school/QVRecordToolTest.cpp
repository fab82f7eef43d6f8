#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "SchoolScreenFixture.h"
#include "core/school/QVAddNoticeForm.h"
#include "platform/media/AudioContent.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/FedAudioInput.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "school/QVRecordTool.h"
#include "school/QVRecordToolDelegate.h"
#include "support/CasePrinters.h"
#include "support/ComposerDoubles.h"

namespace {

using platform::media::AudioContent;
using platform::media::AudioRecorder;
using platform::media::FedAudioInput;
using scenario_cases::PrintTo;

// Keeps every report, with what the recording file held at that moment.
struct Reports : QVRecordToolDelegate
{
    struct Report
    {
        qint64 time;
        QByteArray fileAtReport;
    };
    QList<Report> reports;

    void recordToolFinishRecordWithTime(QVRecordTool *tool, qint64 time) override
    {
        QFile file(tool->audioUrl());
        reports.append({time, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray()});
    }
};

// A key window and the fed tone in place of the microphone; time moves on the manual clock.
class QVRecordToolTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        initSchoolTestResources();
        platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(true));
        AudioRecorder::setInputFactory([] { return FedAudioInput::tone(440.0, 0.5); });
        window = std::make_unique<platform::ui::Window>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        window.reset();
        AudioRecorder::setInputFactory(nullptr);
        platform::PrivacyAuthorization::setInstance(nullptr);
        AppHomeFixture::TearDown();
    }

    // Records for `msecs` with a new tool and finishes; returns the tool after the report came.
    std::unique_ptr<QVRecordTool> record(qint64 msecs)
    {
        auto tool = std::make_unique<QVRecordTool>();
        tool->setDelegate(&delegate);
        const qsizetype before = delegate.reports.size();
        tool->startRecord();
        advance(msecs);
        tool->finishRecord();
        EXPECT_TRUE(support::pumpUntil([&] { return delegate.reports.size() > before; }));
        return tool;
    }

    std::unique_ptr<platform::ui::Window> window;
    Reports delegate;
};

struct LengthCase
{
    const char *scenario;
    qint64 pressMSecs;
    qint64 reportedSeconds;
};

class QVRecordToolLengthTest : public QVRecordToolTest, public ::testing::WithParamInterface<LengthCase>
{
};

// A press reports its whole seconds, truncated, exactly once, and only when the clip's file is whole:
// at the report the file is a complete AAC clip of 44,100 Hz in two channels as long as the press. A
// report sent before the recorder closed its file would find no file (or a partial one) here.
TEST_P(QVRecordToolLengthTest, ReportsWholeSecondsOfAClosedFile)
{
    const LengthCase &c = GetParam();
    std::unique_ptr<QVRecordTool> tool = record(c.pressMSecs);
    support::pumpEvents();
    ASSERT_EQ(delegate.reports.size(), 1);
    EXPECT_EQ(delegate.reports.first().time, c.reportedSeconds);

    const QByteArray clip = delegate.reports.first().fileAtReport;
    EXPECT_EQ(tool->audioUrl(), QVAddNoticeForm::recordFilePath());
    EXPECT_EQ(AudioContent::kindOf(clip), AudioContent::Kind::Aac);
    QString error;
    const std::optional<platform::media::PcmAudio> pcm = AudioContent::decode(clip, &error);
    ASSERT_TRUE(pcm.has_value()) << error.toStdString();
    EXPECT_EQ(pcm->sampleRate, 44100);
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_NEAR(double(pcm->durationMSecs()), double(c.pressMSecs), 50.0);
}

INSTANTIATE_TEST_SUITE_P(Presses, QVRecordToolLengthTest,
                         ::testing::Values(LengthCase{"under a second", 800, 0},
                                           LengthCase{"one second", 1000, 1},
                                           LengthCase{"almost six seconds", 5900, 5}));

// The overlay stands in the middle of the key window while the button is held, with the two-line tip
// until another text is set, and leaves when the recording ends.
TEST_F(QVRecordToolTest, OverlayShowsOnlyWhileRecording)
{
    QVRecordTool tool;
    tool.setDelegate(&delegate);
    ASSERT_NE(tool.tipShowView(), nullptr);
    EXPECT_EQ(tool.tipLabel()->text(), QStringLiteral("开始录音\n松开结束"));
    EXPECT_FALSE(tool.volumeImageView()->image().isNull());
    EXPECT_EQ(tool.tipShowView()->superview(), nullptr);

    tool.startRecord();
    EXPECT_TRUE(tool.isRecording());
    EXPECT_EQ(tool.tipShowView()->superview(), window.get());
    EXPECT_EQ(tool.tipShowView()->frame(), QRectF(137.5, 273.5, 100, 120));
    tool.setTipString(QStringLiteral("手指上滑\n取消发送"));
    EXPECT_EQ(tool.tipLabel()->text(), QStringLiteral("手指上滑\n取消发送"));

    advance(1200);
    tool.finishRecord();
    EXPECT_EQ(tool.tipShowView()->superview(), nullptr);
    EXPECT_TRUE(support::pumpUntil([&] { return !delegate.reports.isEmpty(); }));
}

// stop ends a recording without a word to the delegate, and a later recording overwrites the file.
TEST_F(QVRecordToolTest, StopNeverReportsAndTheNextRecordingOverwrites)
{
    {
        QVRecordTool stopped;
        stopped.setDelegate(&delegate);
        stopped.startRecord();
        advance(3000);
        stopped.stop();
        EXPECT_FALSE(stopped.isRecording());
        EXPECT_EQ(stopped.tipShowView()->superview(), nullptr);
        support::pumpEvents();
    }
    EXPECT_TRUE(delegate.reports.isEmpty());
    const qint64 longSize = QFileInfo(QVAddNoticeForm::recordFilePath()).size();

    record(1000);
    support::pumpEvents();
    ASSERT_EQ(delegate.reports.size(), 1);
    EXPECT_LT(QFileInfo(QVAddNoticeForm::recordFilePath()).size(), longSize / 2);
}

} // namespace
