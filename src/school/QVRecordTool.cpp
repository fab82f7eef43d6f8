/*
 * Runs one recording from preparation to report. The constructor activates the audio session and
 * builds recorder and overlay; startRecord starts both, and finishRecord or stop ends them.
 * Whether m_recorder exists carries the state between these calls: a failed start clears it, and
 * the ending calls then only take the overlay away.
 */
#include "school/QVRecordTool.h"

#include "core/school/QVAddNoticeForm.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "school/QVRecordToolDelegate.h"

using platform::media::AudioRecorder;
using platform::media::AudioSession;
using namespace platform::ui;

QVRecordTool::QVRecordTool(QObject *parent)
    : QObject(parent), m_audioUrl(QVAddNoticeForm::recordFilePath()),
      m_tipString(QString::fromUtf8(kDefaultTipString))
{
    // Both calls read members set in the initialiser list: the recorder takes the address, the
    // overlay the tip text.
    createAudio();
    createTipShowView();
}

QVRecordTool::~QVRecordTool()
{
    // A recording still running is dropped with its unfinished file.
    m_recorder.reset();
    delete m_tipShowView.data();
}

void QVRecordTool::setAudioUrl(const QString &audioUrl)
{
    m_audioUrl = audioUrl;
    // A running recorder keeps writing to its old file; only the stored address changes then.
    // Otherwise a fresh recorder replaces the old one, even after a failed start had cleared it.
    if (!isRecording())
        m_recorder = std::make_unique<AudioRecorder>(
            m_audioUrl, AudioRecorder::Settings{AudioRecorder::Format::Aac, kSampleRate, kChannels});
}

void QVRecordTool::setTipString(const QString &tipString)
{
    m_tipString = tipString;
    if (m_tipLabel)
        m_tipLabel->setText(tipString);
}

void QVRecordTool::createAudio()
{
    AudioSession &session = AudioSession::instance();
    session.setCategory(AudioSession::Category::PlayAndRecord);
    session.setActive(true);
    m_recorder = std::make_unique<AudioRecorder>(
        m_audioUrl, AudioRecorder::Settings{AudioRecorder::Format::Aac, kSampleRate, kChannels});
}

void QVRecordTool::createTipShowView()
{
    auto *tip = new View(QRectF(0, 0, kTipWidth, kTipHeight));
    // Shown and hidden again for every recording; the tool deletes it.
    tip->setOwnedOutsideTree(true);
    tip->setBackgroundColor(rgb(0, 0, 0, 0.3));
    tip->setCornerRadius(5);
    tip->setClipsToBounds(true);
    m_volumeImageView = new ImageView(QRectF(0, 20, 100, 100));
    m_volumeImageView->setBackgroundColor(Qt::transparent);
    m_volumeImageView->setContentMode(ImageView::ContentMode::Top);
    m_volumeImageView->setImage(Image::named(QString::fromLatin1(kTipImageName)));
    tip->addSubview(m_volumeImageView);
    // Overlaps the lower part of the image view, which reaches from 20 to 120; added after it, the
    // label is drawn on top.
    m_tipLabel = new Label(QRectF(15, 80, 70, 40));
    m_tipLabel->setBackgroundColor(Qt::transparent);
    m_tipLabel->setTextAlignment(Qt::AlignCenter);
    // Zero means no limit on lines, which the default tip needs for its line break.
    m_tipLabel->setNumberOfLines(0);
    m_tipLabel->setLineBreakMode(Label::LineBreakMode::WordWrap);
    m_tipLabel->setFont(Label::systemFont(13));
    m_tipLabel->setTextColor(Qt::white);
    m_tipLabel->setText(m_tipString);
    tip->addSubview(m_tipLabel);
    m_tipShowView = tip;
}

bool QVRecordTool::startRecord()
{
    if (!m_recorder || !m_recorder->record()) {
        // The missing recorder is what later tells finishRecord that there is nothing to report.
        m_recorder.reset();
        AudioSession::instance().setActive(false);
        return false;
    }
    Window *window = Window::keyWindow();
    // Recording is already running here, so a missing window costs only the overlay and still
    // counts as a start.
    if (!window || !m_tipShowView)
        return true;
    m_tipShowView->setCenter(window->bounds().center());
    window->addSubview(m_tipShowView);
    m_tipShowView->show();
    return true;
}

void QVRecordTool::finishRecord()
{
    // A recording that never started has nothing to report.
    if (!m_recorder) {
        removeTipShowView();
        return;
    }
    // The length as recorded so far, before anything stops.
    const qint64 seconds = QVAddNoticeForm::wholeSeconds(m_recorder->currentTime());
    // Read before the session is released, since it decides below whether to report at once or
    // wait for the file to close.
    const bool recording = m_recorder->isRecording();
    AudioSession::instance().setActive(false);
    removeTipShowView();
    // The recorder may call back after the tool is gone; the guarded pointer then turns the report
    // into nothing.
    QPointer<QVRecordTool> self(this);
    auto report = [self, seconds] {
        if (self && self->m_delegate)
            self->m_delegate->recordToolFinishRecordWithTime(self, seconds);
    };
    if (!recording) {
        report();
        return;
    }
    // The delegate hears of the clip only once its file is closed under its own name.
    m_recorder->stop([report](bool, const QString &) { report(); });
}

void QVRecordTool::stop()
{
    if (m_recorder) {
        AudioSession::instance().setActive(false);
        // The empty callback keeps the delegate out of it. The recorder object stays, unlike after
        // a failed start.
        if (m_recorder->isRecording())
            m_recorder->stop({});
    }
    removeTipShowView();
}

void QVRecordTool::removeTipShowView()
{
    // Without a superview the overlay isn't showing, so ending twice or before any start does
    // nothing here.
    if (m_tipShowView && m_tipShowView->superview())
        m_tipShowView->removeFromSuperview();
}
