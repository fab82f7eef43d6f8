/*
 * Composes a school notice or a class broadcast from a title, a text, pictures and a voice clip,
 * and posts it. m_addType picks the layout and the address, and has to be set before viewDidLoad()
 * runs. The clip lives in one file at QVAddNoticeForm::recordFilePath(), shared by recording,
 * listening and posting, while m_recordTime tells whether that file counts as a clip. Pressing and
 * releasing the record button drives a QVRecordTool, which reports the length back. post() gathers
 * the form, lets QVAddNoticeForm refuse it, and sends it once; m_posting blocks a second post
 * until the answer or an error arrives.
 */
#include "school/QVAddNoticeViewController.h"

#include <QFile>
#include <QPointer>

#include "core/HSHttpClient.h"
#include "core/QVChangeAnswer.h"
#include "core/QVLocalizedStrings.h"
#include "core/QVUserTool.h"
#include "core/QVsystemAuthTool.h"
#include "core/school/QVAddNoticeForm.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioSession.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "school/QVRecordTool.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVLook.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/ZRTextView.h"

using platform::media::AudioPlayer;
using platform::media::AudioSession;
using namespace platform::ui;

namespace {
constexpr qreal kMargin = 10;
constexpr qreal kFieldHeight = 45;
constexpr qreal kTextHeight = 100;
constexpr qreal kToggleHeight = 30;
constexpr qreal kRecordHeight = 40;
// Between the record strip and the screen's foot, and between the strip and the toggles.
constexpr qreal kFootMargin = 15;
constexpr qreal kListenGap = 30;
} // namespace

QVAddNoticeViewController::QVAddNoticeViewController(QObject *parent) : ZRMyViewController(parent) {}

QVAddNoticeViewController::~QVAddNoticeViewController()
{
    // A clip still playing stops with the screen, as the player's finished handler refers to this
    // object.
    if (m_audioPlayer)
        m_audioPlayer->stop();
}

// Makes one check button, adds it to the screen and returns it. The selected flag is the whole
// state of the choice: additionButtonPressed() flips it and post() reads it.
Button *QVAddNoticeViewController::makeToggle(const QString &title, const QRectF &frame, bool selected)
{
    auto *button = new Button(frame);
    button->setTitle(title);
    button->setTitleColor(QVLook::titleTextColor());
    button->titleLabel()->setFont(QVLook::bodyFont());
    button->setImage(Image::named(QStringLiteral("addNotice_check")));
    button->setImage(Image::named(QStringLiteral("addNotice_check_s")), Control::StateSelected);
    button->setTitleEdgeInsets(EdgeInsets{0, 4, 0, 0});
    button->setSelected(selected);
    // The three share the width of any screen and keep to its foot.
    button->setAutoresizingMask(View::FlexibleWidth | View::FlexibleLeftMargin | View::FlexibleRightMargin |
                                View::FlexibleTopMargin);
    button->addTarget(
        this, [this](Button *pressed) { additionButtonPressed(pressed); }, Control::TouchUpInside);
    view()->addSubview(button);
    return button;
}

void QVAddNoticeViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    const qreal width = view()->bounds().width();
    const qreal height = view()->bounds().height();
    view()->setBackgroundColor(QVLook::fieldColor());

    setNaviBarTitle(QString::fromUtf8(kTitle));
    m_postButton = CustomNaviBarView::createNormalNaviBarBtnByTitle(QString::fromUtf8(kTitle), this,
                                                                    [this] { surePost(); });
    setNaviBarRightBtn(m_postButton);

    // Title and text on one white card, a line between them.
    qreal y = QVLook::kNavigationBarHeight + kMargin;
    // The card is as high as its parts: 45 for the title, 1 for the line and 100 for the text, 146
    // in all.
    auto *container = new View(QRectF(0, y, width, kFieldHeight + 1 + kTextHeight));
    container->setTag(kContainerTag);
    container->setAutoresizingMask(View::FlexibleWidth);
    container->setBackgroundColor(Qt::white);
    view()->addSubview(container);
    m_titleTextField = new TextField(QRectF(kMargin, 0, width - 2 * kMargin, kFieldHeight));
    m_titleTextField->setPlaceholder(QString::fromUtf8(kTitlePlaceholder));
    m_titleTextField->setFont(QVLook::textFont());
    m_titleTextField->setAutoresizingMask(View::FlexibleWidth);
    m_titleTextField->setReturnKeyAction([](TextField *field) { field->resignFirstResponder(); });
    container->addSubview(m_titleTextField);
    m_contentTextView = new ZRTextView(QRectF(5, kFieldHeight + 1, width - 10, kTextHeight));
    m_contentTextView->setPlaceholder(QString::fromUtf8(QVAddNoticeForm::kNoContentText));
    m_contentTextView->setFont(QVLook::textFont());
    m_contentTextView->setAutoresizingMask(View::FlexibleWidth);
    // A typed line break closes the keyboard; every change is taken.
    m_contentTextView->setShouldChangeText([this](const TextRange &, const QString &replacement) {
        if (replacement == QLatin1String("\n"))
            m_contentTextView->resignFirstResponder();
        return true;
    });
    container->addSubview(m_contentTextView);
    // The line lies in the one-point gap between title and text. Its 45 is kFieldHeight written
    // out, so the two have to change together.
    container->addSubview(QVUserToolView::createLine216WithFrame(QRectF(10, 45, width, 0.5)));
    y += container->frame().height() + kMargin;

    // The record strip stands at the foot of the screen, the toggles above it and the pictures between
    // them and the text: the recording tip shows in the middle of the window, over the pictures, and
    // never over the button the finger holds or the toggles.
    const bool toggles = m_addType != QVAddNoticeForm::kClassBroadcast;
    // Positions are counted up from the foot. On a 667-point screen the strip starts at 667 - 15 -
    // 40 = 612 and the toggles at 612 - 15 - 30 = 567.
    const qreal recordTop = height - kFootMargin - kRecordHeight;
    const qreal toggleTop = recordTop - kFootMargin - kToggleHeight;

    // Who gets a school notice, and whether it asks for a receipt.
    const qreal toggleWidth = (width - 2 * kMargin) / 3;
    // The toggles are made for a class broadcast as well and hidden at the end of this method,
    // because post() reads all three whatever the type. Both audiences start selected, the receipt
    // does not.
    m_pushTeacherButton = makeToggle(QString::fromUtf8(kPushTeacherTitle),
                                     QRectF(kMargin, toggleTop, toggleWidth, kToggleHeight), true);
    m_pushParentButton =
        makeToggle(QString::fromUtf8(kPushParentTitle),
                   QRectF(kMargin + toggleWidth, toggleTop, toggleWidth, kToggleHeight), true);
    m_signInButton =
        makeToggle(QString::fromUtf8(kSignTitle),
                   QRectF(kMargin + 2 * toggleWidth, toggleTop, toggleWidth, kToggleHeight), false);

    // Press to talk, and listen to the clip.
    // The two buttons stand on a centred strip of the wide button's width.
    auto *recordBar = new View(
        QRectF((width - kRecordWidthWithoutClip) / 2, recordTop, kRecordWidthWithoutClip, kRecordHeight));
    recordBar->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin |
                                   View::FlexibleTopMargin);
    view()->addSubview(recordBar);
    m_recordButton = new Button(QRectF(0, 0, kRecordWidthWithoutClip, kRecordHeight));
    m_recordButton->setBackgroundColor(QVLook::tintColor());
    m_recordButton->setTitle(QString::fromUtf8(kRecordTitle));
    m_recordButton->setTitle(QString::fromUtf8(kRecordingTitle), Control::StateHighlighted);
    m_recordButton->setTitleColor(Qt::white);
    m_recordButton->titleLabel()->setFont(QVLook::actionFont());
    m_recordButton->addTarget(
        this, [this] { startRecordButtonPressed(); }, Control::TouchDown);
    // Each way a touch can end leads to the same handler. Without the outside and cancel events, a
    // finger that slid off the button or a touch the system took away would leave the recorder
    // running.
    m_recordButton->addTarget(
        this, [this] { finishRecordButtonPressed(); },
        Control::TouchUpInside | Control::TouchUpOutside | Control::TouchCancel);
    recordBar->addSubview(m_recordButton);
    // This frame is fixed and leaves room for the record button in its narrow form. Two narrow
    // widths and the gap must fit into kRecordWidthWithoutClip, or the button runs past the strip.
    m_listenButton =
        new Button(QRectF(kRecordWidthWithClip + kListenGap, 0, kRecordWidthWithClip, kRecordHeight));
    m_listenButton->setBackgroundColor(QVLook::tintColor());
    m_listenButton->setTitle(QString::fromUtf8(kListenTitle));
    m_listenButton->setTitleColor(Qt::white);
    m_listenButton->titleLabel()->setFont(QVLook::actionFont());
    m_listenButton->addTarget(
        this, [this] { listenButtonPressed(); }, Control::TouchUpInside);
    recordBar->addSubview(m_listenButton);
    m_recordButton->setCornerRadius(5);
    m_recordButton->setClipsToBounds(true);
    m_listenButton->setCornerRadius(5);
    m_listenButton->setClipsToBounds(true);
    // Called only now because it touches both buttons.
    setRecordButtonView();

    // The pictures; the strip scrolls when they do not fit.
    m_selectImages = std::make_shared<QList<QImage>>();
    // Without toggles the pictures may reach down to the record strip: on a 667-point screen they
    // end at 602 instead of 557. The height is kept at 85 or more however little room is left.
    const qreal picturesBottom = (toggles ? toggleTop : recordTop) - kMargin;
    m_imagesScrollView =
        new QVImageContentView(QRectF(kMargin, y, width - 2 * kMargin, qMax<qreal>(picturesBottom - y, 85)));
    m_imagesScrollView->setAutoresizingMask(View::FlexibleWidth | View::FlexibleHeight);
    m_imagesScrollView->setParentVC(this);
    m_imagesScrollView->setChangeDelegate(this);
    m_imagesScrollView->setCropFrameImage(false);
    m_imagesScrollView->setImages(m_selectImages);
    view()->addSubview(m_imagesScrollView);

    if (!toggles) {
        m_pushTeacherButton->setHidden(true);
        m_pushParentButton->setHidden(true);
        m_signInButton->setHidden(true);
    }
}

// Fits the record strip to m_recordTime: with a clip the record button shrinks and the listen
// button appears beside it, without one the record button takes the whole strip. It has to be
// called after each change of the clip that the user should see.
void QVAddNoticeViewController::setRecordButtonView()
{
    const bool clip = QVAddNoticeForm::hasClip(m_recordTime);
    QRectF frame = m_recordButton->frame();
    frame.setWidth(clip ? kRecordWidthWithClip : kRecordWidthWithoutClip);
    m_recordButton->setFrame(frame);
    m_listenButton->setHidden(!clip);
}

void QVAddNoticeViewController::additionButtonPressed(Button *button)
{
    button->setSelected(!button->isSelected());
}

void QVAddNoticeViewController::startRecordButtonPressed()
{
    // The check tells the user where to allow the microphone. The button goes back at once: held,
    // it would read "松开 结束" over nothing being recorded.
    if (QVsystemAuthTool::systemMicrophoneNotAuth()) {
        m_recordButton->cancelTracking();
        return;
    }
    // An earlier recorder is stopped and dropped before a new one is given the same file path.
    if (m_recordTool) {
        m_recordTool->stop();
        m_recordTool.reset();
    }
    // From here on the former clip no longer counts, even if the new recording fails to start.
    m_recordTime = 0;
    m_recordTool = std::make_unique<QVRecordTool>();
    // The delegate and the path are set before the start, so the recorder has both from its first
    // moment.
    m_recordTool->setDelegate(this);
    m_recordTool->setAudioUrl(QVAddNoticeForm::recordFilePath());
    if (!m_recordTool->startRecord()) {
        // No microphone: said at once, as the chats say it, rather than an overlay that records nothing.
        m_recordTool.reset();
        QFile::remove(QVAddNoticeForm::recordFilePath());
        setRecordButtonView();
        m_recordButton->cancelTracking();
        UIViewController_ZRPOP::popTipWithText(
            this, QVLocalizedStrings::text(QLatin1String("message.startRecordFail")));
    }
}

void QVAddNoticeViewController::finishRecordButtonPressed()
{
    // There is no recorder when the start was refused. Otherwise this only asks for the end; the
    // length comes through recordToolFinishRecordWithTime(), which decides whether there is a
    // clip.
    if (m_recordTool)
        m_recordTool->finishRecord();
}

void QVAddNoticeViewController::recordToolFinishRecordWithTime(QVRecordTool *recordTool, qint64 time)
{
    // A late report from a recorder that has been replaced must not set the length of the new
    // recording.
    if (recordTool != m_recordTool.get())
        return;
    m_recordTime = time;
    // A clip under the minimum is no clip: its file goes, so that nothing can listen to or send it.
    if (!QVAddNoticeForm::hasClip(time))
        QFile::remove(QVAddNoticeForm::recordFilePath());
    setRecordButtonView();
}

void QVAddNoticeViewController::listenButtonPressed()
{
    // The player is dropped on each press, whether it is still playing or ran to its end earlier.
    // stopListen() leaves it in place because it also runs as the player's own finished handler,
    // where destroying the player would destroy the handler being run.
    if (m_audioPlayer) {
        m_audioPlayer->stop();
        m_audioPlayer.reset();
    }
    // Selected means that a clip is playing, so this press was meant to stop it.
    if (m_listenButton->isSelected()) {
        stopListen();
        return;
    }
    AudioSession &session = AudioSession::instance();
    session.setCategory(AudioSession::Category::Playback);
    session.setActive(true);
    auto player = std::make_unique<AudioPlayer>();
    // Set before playback starts, so that even a very short clip finds its handler.
    player->setFinishedHandler([this](bool) { stopListen(); });
    if (!player->playFile(QVAddNoticeForm::recordFilePath())) {
        // Nothing plays, so the session is given back, and the buttons have not been changed yet.
        session.setActive(false);
        return;
    }
    m_audioPlayer = std::move(player);
    // Recording writes to the file that is being played, so it stays disabled until stopListen().
    m_recordButton->setEnabled(false);
    m_listenButton->setSelected(true);
    m_listenButton->setTitle(QString::fromUtf8(kStopListenTitle));
}

// Puts the session and both buttons back to rest, after a press on the stop title as well as after
// the clip's natural end.
void QVAddNoticeViewController::stopListen()
{
    AudioSession::instance().setActive(false);
    m_listenButton->setSelected(false);
    m_listenButton->setTitle(QString::fromUtf8(kListenTitle));
    m_recordButton->setEnabled(true);
}

void QVAddNoticeViewController::surePost()
{
    // One press, one post: a second press must not drop an upload the server may already hold.
    if (m_posting)
        return;
    // A type other than these two posts nothing.
    if (m_addType == QVAddNoticeForm::kSchoolNotice)
        postNotice();
    else if (m_addType == QVAddNoticeForm::kClassBroadcast)
        postBroadcast();
}

void QVAddNoticeViewController::postNotice()
{
    post();
}

void QVAddNoticeViewController::postBroadcast()
{
    post();
}

void QVAddNoticeViewController::post()
{
    QVAddNoticeForm::Input input;
    input.addType = m_addType;
    input.title = m_titleTextField->text();
    input.description = m_contentTextView->text();
    input.pushTeacher = m_pushTeacherButton->isSelected();
    input.pushParent = m_pushParentButton->isSelected();
    input.sign = m_signInButton->isSelected();
    input.recordTime = m_recordTime;
    input.classId = QVUserTool::currentClassId();
    // The form is checked before the clip is read and before m_posting is set, so after a refusal
    // the user can correct the input and press again at once.
    if (const std::optional<QString> refusal = QVAddNoticeForm::refusalText(input)) {
        UIViewController_ZRPOP::popAlertWithInfo(this, *refusal);
        return;
    }
    if (QVAddNoticeForm::hasClip(input.recordTime)) {
        // The recorder closed the file before it reported the clip's length.
        QFile clip(QVAddNoticeForm::recordFilePath());
        if (clip.open(QIODevice::ReadOnly))
            input.voice = clip.readAll();
        // A clip file that is missing, unreadable or empty does not hold up the post: it goes out
        // without sound, and the length is set to zero to match. Only this input changes;
        // m_recordTime keeps its value.
        if (input.voice.isEmpty())
            input.recordTime = 0;
    }
    // Set before the request leaves and cleared first in both handlers below. A path that forgot
    // to clear it would leave the post button without effect for as long as the screen is open.
    m_posting = true;
    HSHttpClient *client = httpClientshowHUD(true, QString::fromUtf8(QVAddNoticeForm::kSendingText));
    const QString failed = QString::fromUtf8(QVAddNoticeForm::kPostFailedText);
    client->uploadImageDataWithUrlString(
        QVAddNoticeForm::path(m_addType), QVAddNoticeForm::parameters(input), QStringLiteral("POST"),
        {{QStringLiteral("pic"), selectImages()}},
        [this, failed](const QVariant &answer) {
            m_posting = false;
            // An answer from the server can still be a refusal. The screen then stays open with
            // the form as it was, so the user can try again.
            if (const std::optional<QString> refusal = QVChangeAnswer::refusalMessage(answer, failed)) {
                UIViewController_ZRPOP::popAlertWithInfo(this, *refusal);
                return;
            }
            // The block is optional and runs before the screen goes back.
            if (m_didSuccessPost)
                m_didSuccessPost();
            // Openers that create the composer by class name hear of the post through the refresh block.
            refreshAndGoBack();
        },
        [this, failed](const platform::HttpError &error) {
            m_posting = false;
            UIViewController_ZRPOP::popAlertWithInfo(this, QVChangeAnswer::failureText(error, failed));
        });
}

void QVAddNoticeViewController::showKeyboard()
{
    // The field is made in viewDidLoad(), so the view must be loaded before this is called.
    m_titleTextField->becomeFirstResponder();
}

void QVAddNoticeViewController::imageContentView(QVImageContentView *,
                                                 const std::shared_ptr<QList<QImage>> &changeWithImages)
{
    // The view may hand over a different list from the one made in viewDidLoad(); keeping the old
    // pointer would lose the user's latest choice of pictures.
    m_selectImages = changeWithImages;
}
