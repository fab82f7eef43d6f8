/*
 * Runs the screen of one voice or video call. The constructor registers for the engine's reports
 * and for phone calls, viewDidLoad() builds the panels, and callSessionStatusChanged() then takes
 * the screen from waiting or connecting to the running call or its end. In a video call, camera
 * frames pass through handleFrame() to the engine and the small preview. m_callSession is the gate
 * for all of this: once its id is empty, reports, frames and figures are ignored. The ways of
 * ending a call lead to close(), which does its work once and leaves the dismissal to the event
 * loop.
 */
#include "chatViews/CallViewController.h"

#include <memory>

#include <QMetaObject>

#include "chatViews/UIViewController_HUD.h"
#include "core/QVLocalizedStrings.h"
#include "core/QVNotificationNames.h"
#include "core/chat/CallVideoFrames.h"
#include "core/chat/QVCallSummary.h"
#include "core/messages/QVChatUserManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImClient.h"
#include "platform/services/PhoneCallCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CallVideoView.h"
#include "platform/ui/CameraPreviewView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/View.h"
#include "widgets/QVLook.h"

using platform::ImCallSession;
using platform::media::AudioSession;
using namespace platform::ui;

namespace {

const QColor kCallButtonColor(191, 48, 49);

QString callText(const char *key)
{
    return QVLocalizedStrings::text(QLatin1String(key));
}

platform::ImClient &callClient()
{
    return platform::ImClient::instance();
}

// The phone-call watch of the screen that opened last, and that screen. The screen drops it when it
// closes or goes, so a phone call after that reaches no screen.
struct CallPhoneWatchSlot
{
    std::unique_ptr<platform::PhoneCallCenter::Watch> watch;
    // Only compared with a screen's address, never followed.
    const CallViewController *owner = nullptr;
};

CallPhoneWatchSlot &callPhoneWatchSlot()
{
    static CallPhoneWatchSlot slot;
    return slot;
}

// Drops the watch only if `screen` still holds it. When screen B opens while A is still there, B
// takes the slot over; A's later clean-up finds B as the owner and leaves B's watch alone.
void dropCallPhoneWatchOf(const CallViewController *screen)
{
    CallPhoneWatchSlot &slot = callPhoneWatchSlot();
    if (slot.owner != screen)
        return;
    slot.watch.reset();
    slot.owner = nullptr;
}

Label *callLabel(const QRectF &frame, qreal fontSize, const QString &text, QWidget *parent)
{
    auto *label = new Label(frame, parent);
    label->setBackgroundColor(Qt::transparent);
    label->setTextColor(Qt::white);
    label->setTextAlignment(Qt::AlignCenter);
    label->setFont(Label::systemFont(fontSize));
    label->setText(text);
    return label;
}

Button *callButton(const QRectF &frame, const QString &title, QWidget *parent)
{
    auto *button = new Button(frame, parent);
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setBackgroundColor(kCallButtonColor);
    return button;
}

} // namespace

// The other party's name is kept in m_chatter as well as in the session, so it is still there
// after m_callSession has been emptied.
CallViewController::CallViewController(const ImCallSession &session, bool isIncoming, QObject *parent)
    : ViewController(parent), m_callSession(session), m_isIncoming(isIncoming),
      m_chatter(session.sessionChatter)
{
    // The screen is dark teal from top to bottom: the clock and battery read in white over it.
    setPreferredStatusBarStyle(StatusBarStyle::LightContent);
    callClient().removeCallListener(this);
    callClient().addCallListener(this);

    // A new call screen takes the phone-call watch over from the one before.
    const QPointer<CallViewController> self(this);
    CallPhoneWatchSlot &slot = callPhoneWatchSlot();
    // The assignment destroys the watch of the screen before. The owner has to change along with
    // it, or the clean-up of that older screen would drop the new watch.
    slot.watch =
        platform::PhoneCallCenter::instance().watch([self](platform::PhoneCallCenter::CallState state) {
            if (state != platform::PhoneCallCenter::CallState::Incoming)
                return;
            // Reported on the system's thread; the screen acts on the main thread.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [self] {
                    // Tested here, on the thread that also destroys the screen, so the screen
                    // cannot go between the test and the call.
                    if (self)
                        self->phoneCallChanged();
                },
                Qt::QueuedConnection);
        });
    slot.owner = this;
}

// Covers a screen that is destroyed without close(). After close() the camera, timer and watch
// steps find nothing left to do, because each checks its own state first.
CallViewController::~CallViewController()
{
    stopCamera();
    stopTimers();
    platform::Scheduler::instance().cancelAll(this);
    callClient().removeCallListener(this);
    dropCallPhoneWatchOf(this);
}

// Tells whether the camera may be used, and tells the user when it may not. Any status other than
// Authorized counts as a refusal; permission is not asked for here. The alert has no delegate, so
// its button only dismisses it.
bool CallViewController::canVideo()
{
    platform::PrivacyAuthorization &privacy = platform::PrivacyAuthorization::instance();
    if (privacy.cameraStatus() == platform::AuthorizationStatus::Authorized)
        return true;
    AlertView::create(callText("setting.cameraNoAuthority"), callText("setting.cameraAuthority"), nullptr,
                      QString(), {callText("ok")})
        ->show();
    return false;
}

// Read from the settings at each call: once when the figures' view is built and again whenever the
// call connects, so a change in between affects only the later step.
bool CallViewController::isShowCallInfo()
{
    return platform::UserDefaults::standardUserDefaults().boolForKey(QLatin1String(kShowCallInfoKey));
}

// Made on first use and then reused, so there is one recognizer and one tap toggles the panels
// once.
TapGestureRecognizer *CallViewController::tapRecognizer()
{
    if (!m_tapRecognizer) {
        m_tapRecognizer = new TapGestureRecognizer(this);
        m_tapRecognizer->addTarget(this, [this] { viewTapAction(); });
    }
    return m_tapRecognizer;
}

// The entries are null until initializeCamera() has made the labels, which it does for video calls
// only.
QList<Label *> CallViewController::propertyLabels() const
{
    return {m_sizeLabel,    m_timedelayLabel,    m_framerateLabel,
            m_lostcntLabel, m_localBitrateLabel, m_remoteBitrateLabel};
}

// ----- view

void CallViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    setupSubviews();

    const QVariantMap user = QVChatUserManager::sharedInstance().chatUserWithloginUser(m_chatter);
    if (!user.isEmpty()) {
        m_headerImageView->setImageWithUrl(QUrl(QVChatUserManager::headImageUrlWithUserInfo(user)),
                                           Image::named(QStringLiteral("chatListCellHead")));
        m_nameLabel->setText(user.value(QStringLiteral("name")).toString());
    }

    // The video view is added after the panels and fills the screen, so both panels must be raised
    // above it again or their buttons would be covered.
    if (m_callSession.type == ImCallSession::Video) {
        initializeCamera();
        addGestureRecognizer(view(), tapRecognizer());
        view()->bringSubviewToFront(m_topView);
        view()->bringSubviewToFront(m_actionView);
    }

    // An incoming call offers answer and reject, an outgoing one only hang-up. The remaining
    // buttons appear in placeConnectedButtons().
    if (m_isIncoming) {
        m_statusLabel->setText(callText("call.waiting"));
        m_answerButton->setHidden(false);
        m_rejectButton->setHidden(false);
    } else {
        m_statusLabel->setText(callText("call.connecting"));
        m_hangupButton->setHidden(false);
    }
}

// Works out the frames once, from the size the view has at loading. Everything is created here,
// including buttons for later states, so the other methods only show, hide or fill what exists.
void CallViewController::setupSubviews()
{
    View *root = view();
    root->setBackgroundColor(Qt::white);
    const qreal width = root->width();
    const qreal height = root->height();

    auto *background = new ImageView(QRectF(0, 0, width, height), root);
    background->setContentMode(ImageView::ContentMode::ScaleToFill);
    background->setImageNamed(QStringLiteral("callBg"));

    m_topView = new View(QRectF(0, 0, width, kTopViewHeight), root);
    m_topView->setBackgroundColor(Qt::transparent);
    m_statusLabel = callLabel(QRectF(10, 20, width - 20, 20), 15, QString(), m_topView);
    // The lower edge of the status line, from which the rest of the upper panel is stacked: time
    // at 40 to 55, picture at 60 to 110, name at 115 to 135.
    const qreal statusBottom = 20 + 20;
    m_timeLabel = callLabel(QRectF(0, statusBottom, width, 15), 12, QString(), m_topView);
    m_headerImageView = new ImageView(QRectF((width - 50) / 2, statusBottom + 20, 50, 50), m_topView);
    m_headerImageView->setImageNamed(QStringLiteral("chatListCellHead"));
    m_nameLabel = callLabel(QRectF(0, statusBottom + 20 + 50 + 5, width, 20), 14, m_chatter, m_topView);

    m_actionView = new View(QRectF(0, height - kActionViewHeight, width, kActionViewHeight), root);
    m_actionView->setBackgroundColor(Qt::transparent);
    // The lower panel has two columns of this width, with each item centred in its column. On a
    // 320-point screen half is 160, so the silence button starts at (160 - 40) / 2 = 60 and the
    // speaker button at 160 + 60 = 220.
    const qreal half = width / 2;

    m_silenceButton = new Button(QRectF((half - 40) / 2, 20, 40, 40), m_actionView);
    m_silenceButton->setImage(Image::named(QStringLiteral("call_silence")), Button::StateNormal);
    m_silenceButton->setImage(Image::named(QStringLiteral("call_silence_h")), Button::StateSelected);
    m_silenceButton->addTarget(
        this, [this] { silenceAction(); }, Control::TouchUpInside);
    m_silenceLabel =
        callLabel(QRectF(30, 20 + 40 + 5, half - 60, 20), 13, callText("call.silence"), m_actionView);

    m_speakerOutButton = new Button(QRectF(half + (half - 40) / 2, 20, 40, 40), m_actionView);
    m_speakerOutButton->setImage(Image::named(QStringLiteral("call_out")), Button::StateNormal);
    m_speakerOutButton->setImage(Image::named(QStringLiteral("call_out_h")), Button::StateSelected);
    m_speakerOutButton->addTarget(
        this, [this] { speakerOutAction(); }, Control::TouchUpInside);
    m_speakerOutLabel =
        callLabel(QRectF(half + 30, 20 + 40 + 5, half - 60, 20), 13, callText("call.speaker"), m_actionView);

    // Top margin 20, icon 40, gap 5, caption 20 and gap 30 put the row at 115. The three buttons
    // share it: at 320 points reject spans 30 to 130, answer 190 to 290 and hang-up 60 to 260.
    // Hang-up overlaps the other two, so it must not be shown together with them.
    const qreal buttonsTop = 20 + 40 + 5 + 20 + 30;
    m_rejectButton =
        callButton(QRectF((half - 100) / 2, buttonsTop, 100, 40), callText("call.reject"), m_actionView);
    m_rejectButton->addTarget(
        this, [this] { rejectAction(); }, Control::TouchUpInside);
    m_answerButton = callButton(QRectF(half + (half - 100) / 2, buttonsTop, 100, 40), callText("call.answer"),
                                m_actionView);
    m_answerButton->addTarget(
        this, [this] { answerAction(); }, Control::TouchUpInside);
    m_hangupButton =
        callButton(QRectF((width - 200) / 2, buttonsTop, 200, 40), callText("call.hangup"), m_actionView);
    m_hangupButton->addTarget(
        this, [this] { hangupAction(); }, Control::TouchUpInside);

    // The panel shows its buttons only as the call's state puts them in.
    for (QWidget *part :
         {static_cast<QWidget *>(m_silenceButton.data()), static_cast<QWidget *>(m_silenceLabel.data()),
          static_cast<QWidget *>(m_speakerOutButton.data()), static_cast<QWidget *>(m_speakerOutLabel.data()),
          static_cast<QWidget *>(m_rejectButton.data()), static_cast<QWidget *>(m_answerButton.data()),
          static_cast<QWidget *>(m_hangupButton.data())})
        part->setHidden(true);
}

// Adds what only a video call has: the large picture, the preview, the camera and the figures. It
// needs setupSubviews() to have run, because it narrows labels made there and measures against its
// panels.
void CallViewController::initializeCamera()
{
    View *root = view();
    const qreal width = root->width();
    const qreal height = root->height();

    m_openGLView = new CallVideoView(QRectF(0, 0, width, height), root);
    m_openGLView->setBackgroundColor(Qt::transparent);
    m_openGLView->setCapturePreset(QSize(352, 288));
    m_openGLView->show();

    // Gives the preview the proportions of the large view: on a 320 by 480 screen it is 80 wide
    // and 80 * 480 / 320 = 120 high. It starts 90 points from the right edge, which leaves a
    // margin of 10.
    const qreal smallHeight = 80 * (m_openGLView->height() / m_openGLView->width());
    m_smallView = new View(QRectF(width - 90, 20 + 20, 80, smallHeight), root);
    m_smallView->setBackgroundColor(Qt::transparent);
    m_smallCaptureView = new CameraPreviewView(QRectF(0, 0, 80, smallHeight), m_smallView);
    m_smallView->show();
    // The running time and the name stay centred but stop short of the preview in the corner, so a
    // long name is cut off instead of being written over the camera's picture.
    const qreal clearance = width - m_smallView->frame().left();
    // Taking the same clearance off both sides keeps the text centred. At 320 points the preview
    // starts at 230, so the clearance is 90 and the labels run from 90 to 230, around the middle
    // at 160.
    for (Label *label : {m_timeLabel.data(), m_nameLabel.data()}) {
        QRectF frame = label->frame();
        frame.setLeft(clearance);
        frame.setRight(width - clearance);
        label->setFrame(frame);
    }

    platform::media::FrontCamera &camera = platform::media::FrontCamera::instance();
    if (!camera.isAvailable()) {
        // The call goes on without local video.
        AlertView::create(callText("error"), camera.unavailableReason(), nullptr, QString(), {callText("ok")})
            ->show();
    } else {
        const platform::ImVideoFormat format = m_openGLView->outputSettings();
        const QPointer<CallViewController> self(this);
        // The result is kept so that stopCamera() stops the shared camera only when this screen
        // started it. The callback holds the screen weakly, as a frame may still be delivered
        // after the screen has gone.
        m_capturing = camera.startCapture(QSize(format.width, format.height), kMaxFramesPerSecond,
                                          [self](const platform::media::CameraFrame &frame) {
                                              if (self)
                                                  self->handleFrame(frame);
                                          });
    }

    const qreal actionTop = height - kActionViewHeight;
    m_propertyView =
        new View(QRectF(10, actionTop - kPropertyViewHeight, width - 20, kPropertyViewHeight), root);
    m_propertyView->setBackgroundColor(Qt::transparent);
    // The view is built even when the figures are off, only hidden; placeVideoPicture() then
    // leaves it out of its sums.
    m_propertyView->setHidden(!isShowCallInfo());
    // Two columns with a gutter between them: at 320 points a figure of the left column otherwise ran
    // up against the right column's.
    constexpr qreal kGutter = 20;
    // At a screen width of 320 the view is 300 wide, so each column gets (300 - 20) / 2 = 140 and
    // the second one starts at 160.
    const qreal column = (m_propertyView->width() - kGutter) / 2;
    const qreal row = kPropertyViewHeight / 3;
    // Makes the label for column x (0 or 1) and row y (0 to 2). It has no text until
    // reloadPropertyData() fills it.
    const auto statistic = [&](int x, int y) {
        auto *label = new Label(QRectF(x * (column + kGutter), y * row, column, row), m_propertyView);
        label->setBackgroundColor(Qt::transparent);
        label->setTextColor(QVLook::alertRedColor());
        return label;
    };
    m_sizeLabel = statistic(0, 0);
    m_timedelayLabel = statistic(1, 0);
    m_framerateLabel = statistic(0, 1);
    m_lostcntLabel = statistic(1, 1);
    m_localBitrateLabel = statistic(0, 2);
    m_remoteBitrateLabel = statistic(1, 2);
    // Comes last because the margins depend on the frame and visibility of the figures' view made
    // above.
    placeVideoPicture();
}

// The "no video" picture keeps to the band the shown panels leave free: below the upper panel and above
// the figures, or above the lower panel when the figures are off. On a short screen the figures would
// otherwise be written across it.
void CallViewController::placeVideoPicture()
{
    if (!m_openGLView)
        return;
    const qreal height = view()->height();
    const qreal top = m_topView && !m_topView->isHidden() ? m_topView->frame().bottom() : 0;
    // Starts at the screen's lower edge and moves up to the top of the highest part shown. The
    // margin passed on is the distance from there to the edge, so it is 0 when both the lower
    // panel and the figures are hidden.
    qreal bottom = height;
    if (m_actionView && !m_actionView->isHidden())
        bottom = m_actionView->frame().top();
    if (m_propertyView && !m_propertyView->isHidden())
        bottom = qMin(bottom, m_propertyView->frame().top());
    m_openGLView->setPictureMargins(QMarginsF(0, top, 0, height - bottom));
}

// Camera frames: skipped until the call is connected; then converted and turned into the screen's own
// buffers, never into the camera's memory, and handed to the engine with the camera's width and height.
void CallViewController::handleFrame(const platform::media::CameraFrame &frame)
{
    // close() empties the session, so a frame that arrives during or after closing stops here.
    if (m_callSession.sessionId.isEmpty() || m_callSession.status != ImCallSession::Connected)
        return;
    if (!frame.luma || !frame.chroma || frame.width <= 0 || frame.height <= 0)
        return;
    const int bytes = planarFrameBytes(frame.width, frame.height);
    // The first accepted frame fixes the buffer size for the call; later frames reuse the memory
    // instead of allocating for each picture.
    if (m_imageDataBuffer.isEmpty()) {
        m_imageDataBuffer = QByteArray(bytes, Qt::Uninitialized);
        m_rotatedDataBuffer = QByteArray(bytes, Qt::Uninitialized);
    }
    if (m_imageDataBuffer.size() != bytes)
        return; // the camera changed its size within a call: not a frame of this call's format
    auto *planar = reinterpret_cast<std::uint8_t *>(m_imageDataBuffer.data());
    auto *rotated = reinterpret_cast<std::uint8_t *>(m_rotatedDataBuffer.data());
    // The strides go in separately from the width, since a row in the camera's memory can be
    // longer than its visible pixels.
    convertBiPlanarToPlanar(frame.luma, frame.lumaStride, frame.chroma, frame.chromaStride, frame.width,
                            frame.height, planar);
    // Turning needs a buffer of its own: written in place, it would overwrite pixels that are
    // still to be read.
    YUV420spRotate90(rotated, planar, frame.width, frame.height);
    // The engine reads the frame during the call only; no copy is made.
    callClient().processVideoFrame(m_callSession.sessionId,
                                   QByteArray::fromRawData(m_rotatedDataBuffer.constData(), bytes),
                                   frame.width, frame.height);
    ++m_framesSent;
    // The preview gets the camera's frame as it came, not the turned copy. It sits behind the same
    // checks, so it receives no picture before the call is connected.
    if (m_smallCaptureView)
        m_smallCaptureView->showFrame(frame);
}

void CallViewController::reloadPropertyData()
{
    // One label stands for all six: they are made together and are deleted together with
    // m_propertyView. An empty id means there is no call to ask the engine about.
    if (!m_sizeLabel || m_callSession.sessionId.isEmpty())
        return;
    const platform::ImVideoStatistics figures = callClient().videoStatistics(m_callSession.sessionId);
    const auto figure = [](const char *key, int value) {
        return QStringLiteral("%1%2").arg(callText(key)).arg(value);
    };
    m_sizeLabel->setText(QStringLiteral("%1%2/%3")
                             .arg(callText("call.videoSize"))
                             .arg(figures.videoWidth)
                             .arg(figures.videoHeight));
    m_timedelayLabel->setText(figure("call.videoTimedelay", figures.timeDelay));
    m_framerateLabel->setText(figure("call.videoFramerate", figures.frameRate));
    m_lostcntLabel->setText(figure("call.videoLostcnt", figures.lostCount));
    m_localBitrateLabel->setText(figure("call.videoLocalBitrate", figures.localBitrate));
    m_remoteBitrateLabel->setText(figure("call.videoRemoteBitrate", figures.remoteBitrate));
}

// A tap on a video call shows or hides both panels, then moves the figures to the space this
// leaves.
void CallViewController::viewTapAction()
{
    if (!m_topView || !m_actionView)
        return;
    m_topView->setHidden(!m_topView->isHidden());
    m_actionView->setHidden(!m_actionView->isHidden());
    if (!m_propertyView)
        return;
    QRectF frame = m_propertyView->frame();
    // With the lower panel hidden the figures rest on the screen's lower edge, otherwise on the
    // panel's top, so a tap shifts them by the panel's height.
    const qreal bottom = m_actionView->isHidden() ? view()->height() : m_actionView->frame().top();
    frame.moveTop(bottom - kPropertyViewHeight);
    m_propertyView->setFrame(frame);
    // Must follow the move, since it reads the new frame of the figures.
    placeVideoPicture();
}

// ----- the engine's reports

void CallViewController::callSessionStatusChanged(const ImCallSession &callSession, int reason,
                                                  const platform::ImErrorOpt &error)
{
    // The listener can hear of other calls too; only reports on this screen's own session count.
    // After close() the id is empty and every report is dropped.
    if (m_callSession.sessionId.isEmpty() || callSession.sessionId != m_callSession.sessionId)
        return;
    UIViewController_HUD::hideHud(this);
    // Only the two changing values are taken over; the id, type and other party stay as they were
    // when the screen opened.
    m_callSession.status = callSession.status;
    m_callSession.connectionType = callSession.connectionType;

    // A failure is handled before the status is looked at. The screen does not close here: it
    // stays until the user answers the alert, and alertViewClickedButtonAtIndex() then ends the
    // call. The tag is how that method recognises this alert.
    if (error) {
        m_statusLabel->setText(callText("call.connectFailed"));
        insertMessageWithStr(callText("call.failed"));
        AlertView *alert =
            AlertView::create(callText("error"), error->description, this, QString(), {callText("ok")});
        alert->setTag(kFailureAlertTag);
        alert->show();
        return;
    }
    if (callSession.status == ImCallSession::Disconnected) {
        m_statusLabel->setText(callText("call.suspended"));
        // The summary's wording depends on the reason and on the seconds counted so far, so a call
        // that was never connected can read differently from one that was.
        insertMessageWithStr(callText(QVCallSummary::summaryKey(reason, m_timeLength)));
        close();
        return;
    }
    if (callSession.status != ImCallSession::Connected)
        return;

    switch (callSession.connectionType) {
    case ImCallSession::Relayed:
        m_statusLabel->setText(callText("call.speak.relay"));
        break;
    case ImCallSession::Direct:
        m_statusLabel->setText(callText("call.speak.direct"));
        break;
    default:
        m_statusLabel->setText(callText("call.speak"));
        break;
    }
    // A further Connected report starts the count again from 0. The old timer must be cancelled
    // first, or two timers would each add to m_timeLength and the clock would run at double speed.
    m_timeLength = 0;
    if (m_timeTimer)
        platform::Scheduler::instance().cancel(m_timeTimer);
    m_timeTimer = platform::Scheduler::instance().every(this, kTimeTickMSecs, [this] { timeTimerAction(); });
    placeConnectedButtons();
    if (isShowCallInfo()) {
        // Read once straight away, so the figures are not blank until the first tick. Unlike the
        // clock, a figures timer that already runs is kept.
        reloadPropertyData();
        if (!m_propertyTimer)
            m_propertyTimer = platform::Scheduler::instance().every(this, kPropertyTickMSecs,
                                                                    [this] { reloadPropertyData(); });
    }
}

// Swaps answer and reject for hang-up in an incoming call; an outgoing call has shown hang-up
// since viewDidLoad(). The silence and speaker controls appear in both cases.
void CallViewController::placeConnectedButtons()
{
    if (m_isIncoming) {
        m_answerButton->setHidden(true);
        m_rejectButton->setHidden(true);
        m_hangupButton->setHidden(false);
    }
    m_silenceButton->setHidden(false);
    m_silenceLabel->setHidden(false);
    m_speakerOutButton->setHidden(false);
    m_speakerOutLabel->setHidden(false);
}

// The call's length is the number of ticks since it connected, and the same count goes into the
// summary.
void CallViewController::timeTimerAction()
{
    ++m_timeLength;
    if (m_timeLabel)
        m_timeLabel->setText(QVCallSummary::durationText(m_timeLength));
}

// ----- actions

void CallViewController::answerAction()
{
    UIViewController_HUD::showHint(callText("call.init"));
    AudioSession &audio = AudioSession::instance();
    // Remembered before it is changed, so that hangupAction() can put it back. An outgoing call
    // does not pass through here, so m_keptAudioCategory also tells whether there is anything to
    // restore.
    m_audioCategory = audio.category();
    m_keptAudioCategory = true;
    if (m_audioCategory != AudioSession::Category::PlayAndRecord) {
        audio.setCategory(AudioSession::Category::PlayAndRecord);
        audio.setActive(true);
    }
    // Only asks the engine to answer; the buttons and the clock change when its Connected report
    // arrives.
    callClient().answerCall(m_callSession.sessionId);
}

void CallViewController::rejectAction()
{
    stopTimers();
    UIViewController_HUD::showHint(callText("call.rejected"));
    // Closes only when the engine takes the request. If it reports the end while still inside
    // endCall(), the screen is already closing and m_closing turns this second close() into
    // nothing.
    if (callClient().endCall(m_callSession.sessionId, ImCallSession::Reject))
        close();
}

void CallViewController::hangupAction()
{
    // Hidden before the call is ended, so that no last picture stays on the screen meanwhile.
    if (m_openGLView)
        m_openGLView->setHidden(true);
    stopTimers();
    UIViewController_HUD::showHint(callText("call.dealloc"));
    AudioSession &audio = AudioSession::instance();
    if (m_keptAudioCategory)
        audio.setCategory(m_audioCategory);
    audio.setActive(true);
    if (callClient().endCall(m_callSession.sessionId, ImCallSession::Hangup))
        close();
}

void CallViewController::silenceAction()
{
    // The button's selected state is the only record of the silence setting, so it is switched
    // first and the new value is sent.
    m_silenceButton->setSelected(!m_silenceButton->isSelected());
    callClient().markCallSilence(m_callSession.sessionId, m_silenceButton->isSelected());
}

void CallViewController::speakerOutAction()
{
    AudioSession &audio = AudioSession::instance();
    // Reads the state from before the press: selected means the loudspeaker is in use, so this
    // press goes back to the earpiece. The button is switched only afterwards.
    audio.setRoute(m_speakerOutButton->isSelected() ? AudioSession::Route::Earpiece
                                                    : AudioSession::Route::Loudspeaker);
    audio.setActive(true);
    m_speakerOutButton->setSelected(!m_speakerOutButton->isSelected());
}

void CallViewController::alertViewClickedButtonAtIndex(AlertView *alertView, int)
{
    // Only the failure alert acts here. It has a single button, so the index is not looked at.
    if (!alertView || alertView->tag() != kFailureAlertTag)
        return;
    // The id is needed for this call, so the session is emptied only after it.
    callClient().endCall(m_callSession.sessionId, ImCallSession::NoReason);
    m_callSession = ImCallSession();
    close();
}

// An incoming phone call ends this call rather than pausing it. With no session left there is
// nothing to tell the engine, but the screen still closes.
void CallViewController::phoneCallChanged()
{
    stopTimers();
    if (!m_callSession.sessionId.isEmpty())
        callClient().endCall(m_callSession.sessionId, ImCallSession::Hangup);
    close();
}

// ----- summary and closing

// The summary is kept in the conversation with the other party here, once; an open chat only shows
// the posted copy.
void CallViewController::insertMessageWithStr(const QString &text)
{
    const QString me = callClient().loginInfo().value(QStringLiteral("username")).toString();
    const platform::ImMessage summary = QVCallSummary::summaryMessage(text, me, m_chatter);
    // Stored before the notification goes out, so whoever receives it finds the message already in
    // the conversation. Both get the same message object, so the shown copy matches the stored
    // one.
    callClient().insertMessageToConversation(summary);
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QLatin1String(QVNotificationNames::kInsertCallMessageNotification), QVariant::fromValue(summary));
}

void CallViewController::stopTimers()
{
    if (m_timeTimer)
        platform::Scheduler::instance().cancel(m_timeTimer);
    if (m_propertyTimer)
        platform::Scheduler::instance().cancel(m_propertyTimer);
    // Zero means no timer. Resetting the ids makes a repeated call do nothing and lets a later
    // Connected report start the figures timer anew.
    m_timeTimer = 0;
    m_propertyTimer = 0;
}

void CallViewController::stopCamera()
{
    // The camera is shared by the whole app, so it is stopped only if this screen's capture is
    // running.
    if (m_capturing)
        platform::media::FrontCamera::instance().stopCapture();
    m_capturing = false;
}

void CallViewController::close()
{
    if (m_closing)
        return;
    // Set before anything else, because several paths can end the same call and the steps below
    // must run once.
    m_closing = true;
    // Shuts the gate first: from here on handleFrame(), reloadPropertyData() and the engine's
    // reports return at once, while the views they would use are being taken away.
    m_callSession = ImCallSession();
    // deleteLater() takes effect only back in the event loop, so the picture is hidden now.
    if (m_openGLView)
        m_openGLView->setHidden(true);
    if (m_propertyView)
        m_propertyView->deleteLater();
    UIViewController_HUD::hideHud(this);
    stopTimers();
    stopCamera();
    if (m_smallView)
        m_smallView->deleteLater();
    if (m_openGLView)
        m_openGLView->deleteLater();
    // No phone call reaches this screen any more.
    dropCallPhoneWatchOf(this);

    const QPointer<CallViewController> self(this);
    // close() can be running inside a button's action or one of the engine's reports. Queueing
    // lets that caller return before the listener is removed and the screen dismissed. If the
    // screen is destroyed first, this step is skipped and the destructor removes the listener.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [self] {
            if (!self)
                return;
            AudioSession::instance().setActive(false);
            callClient().removeCallListener(self);
            platform::NotificationCenter::defaultCenter().postNotificationName(
                QLatin1String(QVNotificationNames::kCallControllerCloseNotification));
            // Last, because the dismissal may lead to the screen's deletion and the steps above
            // still need it.
            self->dismissViewControllerAnimated(true);
        },
        Qt::QueuedConnection);
}
