#pragma once

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>

#include "platform/foundation/Scheduler.h"
#include "platform/media/AudioSession.h"
#include "platform/media/FrontCamera.h"
#include "platform/services/ImCallListener.h"
#include "platform/services/ImCallSession.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/CallVideoView.h"
#include "platform/ui/CameraPreviewView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

// The full-screen screen of one voice or video call through the IM client's call engine. It shows the
// other party's photo and name, the call's state and its running time, and offers answer and reject
// (an incoming call before it connects), hang-up, silence and the loudspeaker. It follows the engine's
// state reports for its own session only; when the call ends or fails it stores a one-line summary in
// the conversation with the other party, posts it ("insertCallMessage") for an open chat to show, posts
// "callControllerClose" and leaves. A phone call coming in on the cellular line ends the IM call; the
// screen stops watching for phone calls when it closes. The screen plays no ring tone.
//
// A video call adds the engine's video view under the panels, a small preview of the front camera,
// and, while "showCallInfo" is on, a panel of the connection's figures; a tap hides or shows the
// panels. Each camera frame, once the call is connected, is converted to planar 4:2:0 and turned a
// quarter clockwise into buffers of the screen's own (made with the first frame) and handed to the
// engine. Without a front camera an "error" alert says why and the call goes on without local video.
class CallViewController : public platform::ui::ViewController,
                           public platform::ImCallListener,
                           public platform::ui::AlertViewDelegate
{
    Q_OBJECT

public:
    static constexpr int kCallTimeoutSeconds = 50;
    static constexpr int kFailureAlertTag = 100;
    static constexpr qint64 kTimeTickMSecs = 1000;
    static constexpr qint64 kPropertyTickMSecs = 2000;
    static constexpr int kMaxFramesPerSecond = 15;
    static constexpr qreal kTopViewHeight = 150;
    static constexpr qreal kActionViewHeight = 180;
    static constexpr qreal kPropertyViewHeight = 90;
    static constexpr const char *kShowCallInfoKey = "showCallInfo";

    CallViewController(const platform::ImCallSession &session, bool isIncoming, QObject *parent = nullptr);
    ~CallViewController() override;

    // Whether a video call may use the camera: only when access is granted; otherwise an alert says
    // where to allow it (nothing is asked here).
    static bool canVideo();
    // The statistics switch, read from the user defaults ("showCallInfo", absent is off).
    static bool isShowCallInfo();

    void viewDidLoad() override;
    void callSessionStatusChanged(const platform::ImCallSession &callSession, int reason,
                                  const platform::ImErrorOpt &error) override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int buttonIndex) override;

    // The buttons' actions.
    void answerAction();
    void rejectAction();
    void hangupAction();
    void silenceAction();
    void speakerOutAction();
    // One tick of the duration.
    void timeTimerAction();
    // Hides or shows the upper and lower panels.
    void viewTapAction();

    // What the screen holds, for the app and for tests.
    QString chatter() const { return m_chatter; }
    bool isIncoming() const { return m_isIncoming; }
    // The running call; an empty id once the screen forgot it.
    platform::ImCallSession callSession() const { return m_callSession; }
    int timeLength() const { return m_timeLength; }
    bool isTimeTimerRunning() const { return m_timeTimer != 0; }
    bool isPropertyTimerRunning() const { return m_propertyTimer != 0; }
    platform::ui::Label *statusLabel() const { return m_statusLabel; }
    platform::ui::Label *timeLabel() const { return m_timeLabel; }
    platform::ui::Label *nameLabel() const { return m_nameLabel; }
    platform::ui::ImageView *headerImageView() const { return m_headerImageView; }
    platform::ui::View *topView() const { return m_topView; }
    platform::ui::View *actionView() const { return m_actionView; }
    platform::ui::Button *answerButton() const { return m_answerButton; }
    platform::ui::Button *rejectButton() const { return m_rejectButton; }
    platform::ui::Button *hangupButton() const { return m_hangupButton; }
    platform::ui::Button *silenceButton() const { return m_silenceButton; }
    platform::ui::Button *speakerOutButton() const { return m_speakerOutButton; }
    platform::ui::Label *silenceLabel() const { return m_silenceLabel; }
    platform::ui::Label *speakerOutLabel() const { return m_speakerOutLabel; }
    platform::ui::TapGestureRecognizer *tapRecognizer();
    // Video parts; none for a voice call.
    platform::ui::CallVideoView *openGLView() const { return m_openGLView; }
    platform::ui::View *smallView() const { return m_smallView; }
    platform::ui::CameraPreviewView *smallCaptureView() const { return m_smallCaptureView; }
    platform::ui::View *propertyView() const { return m_propertyView; }
    // The six statistics: size, time delay, frame rate, lost count, local and remote bitrate.
    QList<platform::ui::Label *> propertyLabels() const;
    // Frames handed to the engine.
    int framesSent() const { return m_framesSent; }
    // Where converted and turned frames go: made with the first frame, then kept.
    const QByteArray &imageDataBuffer() const { return m_imageDataBuffer; }
    const QByteArray &rotatedDataBuffer() const { return m_rotatedDataBuffer; }

private:
    void setupSubviews();
    void initializeCamera();
    void handleFrame(const platform::media::CameraFrame &frame);
    void reloadPropertyData();
    void insertMessageWithStr(const QString &text);
    void phoneCallChanged();
    void stopTimers();
    void stopCamera();
    void close();
    void placeConnectedButtons();
    void placeVideoPicture();

    platform::ImCallSession m_callSession;
    bool m_isIncoming = false;
    QString m_chatter;
    int m_timeLength = 0;
    platform::Scheduler::TaskId m_timeTimer = 0;
    platform::Scheduler::TaskId m_propertyTimer = 0;
    bool m_keptAudioCategory = false;
    platform::media::AudioSession::Category m_audioCategory =
        platform::media::AudioSession::Category::Ambient;
    bool m_closing = false;

    QPointer<platform::ui::View> m_topView;
    QPointer<platform::ui::Label> m_statusLabel;
    QPointer<platform::ui::Label> m_timeLabel;
    QPointer<platform::ui::ImageView> m_headerImageView;
    QPointer<platform::ui::Label> m_nameLabel;
    QPointer<platform::ui::View> m_actionView;
    QPointer<platform::ui::Button> m_silenceButton;
    QPointer<platform::ui::Label> m_silenceLabel;
    QPointer<platform::ui::Button> m_speakerOutButton;
    QPointer<platform::ui::Label> m_speakerOutLabel;
    QPointer<platform::ui::Button> m_answerButton;
    QPointer<platform::ui::Button> m_rejectButton;
    QPointer<platform::ui::Button> m_hangupButton;
    QPointer<platform::ui::TapGestureRecognizer> m_tapRecognizer;

    QPointer<platform::ui::CallVideoView> m_openGLView;
    QPointer<platform::ui::View> m_smallView;
    QPointer<platform::ui::CameraPreviewView> m_smallCaptureView;
    QPointer<platform::ui::View> m_propertyView;
    QPointer<platform::ui::Label> m_sizeLabel;
    QPointer<platform::ui::Label> m_timedelayLabel;
    QPointer<platform::ui::Label> m_framerateLabel;
    QPointer<platform::ui::Label> m_lostcntLabel;
    QPointer<platform::ui::Label> m_localBitrateLabel;
    QPointer<platform::ui::Label> m_remoteBitrateLabel;
    bool m_capturing = false;
    int m_framesSent = 0;
    QByteArray m_imageDataBuffer;
    QByteArray m_rotatedDataBuffer;
};
