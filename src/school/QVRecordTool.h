#pragma once

#include <memory>

#include <QObject>
#include <QPointer>
#include <QString>

#include "platform/media/AudioRecorder.h"

namespace platform::ui {
class ImageView;
class Label;
class View;
} // namespace platform::ui

class QVRecordToolDelegate;

// Records one press-to-talk clip: AAC at 44,100 Hz in two channels into the recording file, with a
// small overlay in the middle of the key window ("开始录音" over "松开结束") while the button is held.
// finishRecord reports the clip's whole seconds to the delegate, but only once the recorder has
// closed the file, so whoever reacts (listening, uploading) never reads a half-written clip. One tool
// serves one recording; the owner makes a new one for the next press and stops the old one first.
class QVRecordTool : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *kDefaultTipString = "开始录音\n松开结束";
    static constexpr const char *kTipImageName = "record_tip.png";
    static constexpr int kSampleRate = 44100;
    static constexpr int kChannels = 2;
    static constexpr qreal kTipWidth = 100;
    static constexpr qreal kTipHeight = 120;

    // Takes the audio session for recording (a refusal is ignored: nothing is recorded then) and
    // prepares the recorder for the recording file; the overlay is built but not shown.
    explicit QVRecordTool(QObject *parent = nullptr);
    ~QVRecordTool() override;

    QVRecordToolDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVRecordToolDelegate *delegate) { m_delegate = delegate; }
    QString audioUrl() const { return m_audioUrl; }
    // A new address before the recording starts makes the recorder write there.
    void setAudioUrl(const QString &audioUrl);
    QString tipString() const { return m_tipString; }
    void setTipString(const QString &tipString);

    platform::ui::View *tipShowView() const { return m_tipShowView; }
    platform::ui::ImageView *volumeImageView() const { return m_volumeImageView; }
    platform::ui::Label *tipLabel() const { return m_tipLabel; }
    bool isRecording() const { return m_recorder && m_recorder->isRecording(); }

    // Starts recording and shows the overlay over the key window; false, with no overlay, when the
    // recorder cannot start (no microphone), for the caller to say so. A later finishRecord then
    // reports nothing.
    bool startRecord();
    // Ends the recording and hides the overlay; the delegate hears the length once the file is closed.
    void finishRecord();
    // Ends the recording and hides the overlay without telling the delegate.
    void stop();

private:
    void createAudio();
    void createTipShowView();
    void removeTipShowView();

    QString m_audioUrl;
    QString m_tipString;
    QVRecordToolDelegate *m_delegate = nullptr;
    std::unique_ptr<platform::media::AudioRecorder> m_recorder;
    QPointer<platform::ui::View> m_tipShowView; // owned here while not in a window
    platform::ui::ImageView *m_volumeImageView = nullptr;
    platform::ui::Label *m_tipLabel = nullptr;
};
