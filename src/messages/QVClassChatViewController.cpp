/*
 * Runs a chat page for a class or a single member: it polls the server for the message list, sends
 * text, pictures and voice, and plays and records clips. Answers are cached, reversed into
 * m_messageList and drawn by row. A successful send asks for the list again instead of adding a
 * row itself. The input bar stands on m_menuVieNowY, its bottom edge, which the keyboard and
 * picture panel move before layoutBar fits bar and table to it. Recording goes from touch down
 * through two timers to finishRecording, which sends or discards the clip.
 */
#include "messages/QVClassChatViewController.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <QUrl>

#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVLocalizedStrings.h"
#include "core/QVTextMeasurer.h"
#include "core/QVUserTool.h"
#include "core/QVsystemAuthTool.h"
#include "core/VariantValue.h"
#include "core/messages/HSMessageCellModel.h"
#include "core/messages/QVClassChatRecordRule.h"
#include "messages/HSMessageTableViewCell.h"
#include "messages/QVContactsViewController.h"
#include "messages/QVPasteImageView.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/AudioRecorder.h"
#include "platform/media/AudioSession.h"
#include "platform/media/ProximitySensor.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"
#include "widgets/QVLook.h"
#include "widgets/QVPhotoBrowserScreen.h"
#include "widgets/QVSavePicture.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVUserToolView.h"
#include "widgets/UIImage_QVSize.h"
#include "widgets/UIViewController_ZRPOP.h"
#include "widgets/UIView_QVLayer.h"

using namespace platform::ui;
using platform::Scheduler;
using platform::media::AudioPlayer;
using platform::media::AudioRecorder;
using platform::media::AudioSession;
using platform::media::ProximitySensor;
using RecordRule = QVClassChatRecordRule;

namespace {
// Shared by the bar, the picture panel and the speak button at rest; showSpeakButtonHeld returns
// to it on release.
const QColor kClassChatBarColor(235, 235, 235);
constexpr int kClassChatSpeakTag = 0;
} // namespace

// The poll timer only runs the callback given here. It is armed in viewWillAppear and again after
// each list answer, so constructing the page starts no traffic.
QVClassChatViewController::QVClassChatViewController(QObject *parent)
    : ZRMyViewController(parent), m_poll([this] { requestMessageList(); })
{
}

// Timers, observers and the voice request's handlers capture a plain `this`, so they are ended
// here before the members are destroyed. A recording still in progress is cancelled, not sent.
QVClassChatViewController::~QVClassChatViewController()
{
    m_poll.cancel();
    Scheduler::instance().cancelAll(this);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_proximityObserver)
        ProximitySensor::instance().removeObserver(m_proximityObserver);
    if (m_messageHttpClient)
        m_messageHttpClient->cancelHTTPRequest();
    for (const std::unique_ptr<HSHttpClient> &client : m_sendClients)
        client->cancelHTTPRequest();
    stopVoice();
    if (m_recorder)
        m_recorder->cancel();
}

// The two endings keep a class and a member with the same id apart: id 12 gives
// "12_get_class_message" or "12_get_privte_message". The spelling is part of the stored name, so
// correcting it would orphan the caches already written.
QString QVClassChatViewController::cacheName() const
{
    return QString::fromLatin1(isPrivateConversation() ? "%1_get_privte_message" : "%1_get_class_message")
        .arg(VariantValue::textValue(m_someoneId));
}

bool QVClassChatViewController::isPlayingVoice() const
{
    return m_audioPlayer && m_audioPlayer->isPlaying();
}

// ----- loading

void QVClassChatViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    // Without a name set by the opener, the page takes the current class's name and id. This has
    // to come before cacheName() and the first request, which both read m_someoneId.
    if (m_someoneName) {
        setNaviBarTitle(*m_someoneName);
    } else {
        setNaviBarTitle(VariantValue::textValue(QVUserTool::currentClassName()));
        m_someoneId = QVUserTool::currentClassId();
    }
    // The bar's standard slot reaches past the screen's edge, which suits an image, not three characters.
    const QRectF slot = CustomNaviBarView::rightBtnFrame();
    setNaviBarRightBtn(
        CustomNaviBarView::createNormalNaviBarBtnByTitle(QString::fromUtf8(QVContactsViewController::kTitle),
                                                         this, [this] { schoolmateButtonPress(); }),
        QRectF(slot.x() - 24, slot.y(), slot.width() + 16, slot.height()));
    const qreal width = Window::keyScreenSize().width();
    const qreal height = view()->bounds().height();
    view()->setBackgroundColor(QColor(245, 245, 245));
    // The table fills what is left between the navigation bar and the input bar; layoutBar later
    // recomputes the same area whenever the bar moves or grows.
    m_myTableView = new TableView(
        QRectF(0, QVLook::kNavigationBarHeight, width, height - QVLook::kNavigationBarHeight - kBarHeight),
        TableView::Style::Plain);
    m_myTableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_myTableView->setBackgroundColor(Qt::transparent);
    m_myTableView->setTableFooterView(new View(QRectF(0, 0, width, 10)));
    m_myTableView->setDataSource(this);
    m_myTableView->setDelegate(this);
    view()->insertSubviewAtIndex(m_myTableView, 0);

    // The last stored list fills the page before the network answers. m_lastMessageId is not
    // touched, so the first answer is still compared with the last id the table was reloaded for.
    const QVariant cached = cacheWithLocalCacheFileName(cacheName());
    if (cached.isValid())
        dealDataAfterLoadData(cached);

    // Must be set before the bar is built, because buildInputMenuView places the bar kBarHeight
    // above this edge. At the start it is the bottom of the view.
    m_menuVieNowY = height;
    buildInputMenuView();
    auto &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(
        this, QString::fromLatin1(kKeyboardWillShowNotification),
        [this](const platform::Notification &notification) {
            keyboardChanged(
                true,
                notification.userInfo.value(QString::fromLatin1(kKeyboardFrameEndUserInfoKey)).toRectF());
        });
    // Hiding passes an empty frame; keyboardChanged ignores it and uses the bottom of the view.
    center.addObserver(this, QString::fromLatin1(kKeyboardWillHideNotification),
                       [this](const platform::Notification &) { keyboardChanged(false, QRectF()); });
    auto *tap = new TapGestureRecognizer(m_myTableView);
    tap->addTarget(this, [this](TapGestureRecognizer *) { Keyboard::endEditing(view()); });
    addGestureRecognizer(m_myTableView, tap);
    auto *press = new LongPressGestureRecognizer(m_inputTextView);
    press->addTarget(this, [this](LongPressGestureRecognizer *recognizer) {
        // A long press reports several states while the finger stays down; acting on Began alone
        // opens the menu once per press.
        if (recognizer->state() == GestureRecognizer::State::Began)
            handleLongPress();
    });
    addGestureRecognizer(m_inputTextView, press);
    // The returned handle is kept because the destructor needs it to remove this observer.
    m_proximityObserver = ProximitySensor::instance().addObserver(
        [this](ProximitySensor::State state) { proximityChanged(state == ProximitySensor::State::Near); });
}

void QVClassChatViewController::viewWillAppear(bool animated)
{
    ZRMyViewController::viewWillAppear(animated);
    scrollToBottom();
    // Restarts the polling, which dies out while the page is out of sight because
    // requestMessageList then sends nothing and so no answer arms the timer again.
    m_poll.schedule(QVClassChatPollTimer::kAfterAppearMSecs);
}

void QVClassChatViewController::viewDidDisappear(bool animated)
{
    ZRMyViewController::viewDidDisappear(animated);
    ProximitySensor::instance().setMonitoringEnabled(false);
    // The player is tested before stopVoice(), which clears it; the other way round the audio
    // session would never be released here.
    if (m_audioPlayer)
        AudioSession::instance().setActive(false);
    stopVoice();
}

void QVClassChatViewController::requestMessageList()
{
    // A poll that falls due while the page is not in a window is dropped. viewWillAppear arms the
    // next one.
    if (isViewLoaded() && view()->isInWindow())
        requestMessageListCache(true);
}

void QVClassChatViewController::requestMessageListCache(bool silent)
{
    // Only one list request runs at a time: a newer one, for example after a send, replaces the
    // one under way, so an older answer does not overwrite a newer list.
    if (m_messageHttpClient) {
        m_messageHttpClient->cancelHTTPRequest();
        m_messageHttpClient.reset();
    }
    // A silent request, as used by polling and after sending, passes false for the client's
    // loading display; otherwise the text given here goes with it.
    m_messageHttpClient = std::make_unique<HSHttpClient>(view(), !silent, QStringLiteral("加载中..."));
    QVariantMap parameters{{QStringLiteral("page"), 0}, {QStringLiteral("rows"), kListRows}};
    QString resource;
    if (isPrivateConversation()) {
        resource = QStringLiteral("message");
        parameters.insert(QStringLiteral("userId"), m_someoneId);
    } else {
        resource = QStringLiteral("chat");
        parameters.insert(QStringLiteral("classesId"), m_someoneId);
    }
    QPointer<QVClassChatViewController> self(this);
    // The cache name is fixed when the request starts, so the answer is stored under the
    // conversation it was asked for.
    const QString name = cacheName();
    m_messageHttpClient->httpResqustSessionWithUrlString(
        QStringLiteral("rest/%1").arg(resource), QStringLiteral("GET"), parameters,
        [self, name](const QVariant &answer) {
            // The page may have been closed in the meantime, and an answer that is not a list must
            // not replace the cache or the rows.
            if (!self || answer.typeId() != QMetaType::QVariantList)
                return;
            self->creatCache(answer, name);
            self->dealDataAfterLoadData(answer);
            self->reloadTableData();
            QVUserTool::saveReadTimeWithContentDataType(6);
            // Counted from the answer and not from the request, so a slow server stretches the
            // interval instead of piling up requests.
            self->m_poll.schedule(QVClassChatPollTimer::kAfterAnswerMSecs);
        },
        [self](const platform::HttpError &) {
            if (self)
                self->showErrorMsgWithStyle(0);
        });
}

void QVClassChatViewController::dealDataAfterLoadData(const QVariant &answer)
{
    if (answer.typeId() != QMetaType::QVariantList)
        return;
    const QVariantList list = answer.toList();
    // Reverses the answer: ids 9, 8, 7 become 7, 8, 9. The server's first record ends on the
    // bottom row, which is where reloadTableData looks for the latest id.
    m_messageList = QVariantList(list.crbegin(), list.crend());
}

void QVClassChatViewController::reloadTableData()
{
    // Only the id of the last record decides. If it was 9 and is 9 again, the table is neither
    // reloaded nor scrolled, so polling does not pull a reader away from older messages; a 10
    // reloads and jumps to the bottom.
    const QVariant last =
        m_messageList.isEmpty() ? QVariant() : m_messageList.last().toMap().value(QStringLiteral("id"));
    if (VariantValue::integerValue(last) == VariantValue::integerValue(m_lastMessageId))
        return;
    m_myTableView->reloadData();
    scrollToBottom();
    m_lastMessageId = last;
}

// ----- the table

int QVClassChatViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_messageList.size());
}

TableViewCell *QVClassChatViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                         const IndexPath &indexPath)
{
    auto *cell = qobject_cast<HSMessageTableViewCell *>(tableView->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(HSMessageTableViewCell::kReuseIdentifier)));
    if (!cell) {
        cell = new HSMessageTableViewCell();
        // The delegate is set once, when the cell is made, and stays with it through reuse.
        cell->setDelegate(this);
    }
    const int row = indexPath.row();
    const QVariantMap record = m_messageList.value(row).toMap();
    // The cell is also given the record above it. Row 0 has none and passes a null pointer, which
    // differs from passing an empty record.
    const QVariantMap previous = row > 0 ? m_messageList.value(row - 1).toMap() : QVariantMap();
    if (isPrivateConversation())
        cell->setCellViewWithPrivteInfo(record, row > 0 ? &previous : nullptr, row);
    else
        cell->setCellViewWithInfo(record, row > 0 ? &previous : nullptr, row);
    cell->addTarget(this, [this](Button *button) { palyVoiceOrScanImage(button); });
    return cell;
}

std::optional<qreal> QVClassChatViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                                 const IndexPath &indexPath)
{
    // Takes the same record and predecessor as the cell builder. The two must stay in step, or the
    // height would be computed for other content than the cell draws.
    const int row = indexPath.row();
    const QVariantMap record = m_messageList.value(row).toMap();
    const QVariantMap previous = row > 0 ? m_messageList.value(row - 1).toMap() : QVariantMap();
    return HSMessageCellModel::rowHeight(record, row > 0 ? &previous : nullptr,
                                         Window::keyScreenSize().width(), QVLook::textFont(),
                                         QVTextMeasurer::current());
}

HSMessageTableViewCell *QVClassChatViewController::messageCell(int row)
{
    // Scrolled without animation so that the row is already in view when its cell is asked for on
    // the next step. The result is null if the table has no such cell.
    m_myTableView->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Middle, false);
    return qobject_cast<HSMessageTableViewCell *>(m_myTableView->cellForRowAtIndexPath(IndexPath(0, row)));
}

void QVClassChatViewController::scrollViewDidScroll(ScrollView *)
{
    // An open message menu belongs to a row's position, so it is hidden on each visible row as
    // soon as the table moves.
    for (TableViewCell *cell : m_myTableView->visibleCells())
        if (auto *row = qobject_cast<HSMessageTableViewCell *>(cell))
            row->hiddenMenu();
}

void QVClassChatViewController::scrollViewWillBeginDragging(ScrollView *)
{
    resignTextFirstResponder();
}

void QVClassChatViewController::scrollToBottom()
{
    // The rows the table shows: the list may hold newer records the table has not taken yet.
    const int rows = m_myTableView ? m_myTableView->numberOfRowsInSection(0) : 0;
    if (rows == 0)
        return;
    m_myTableView->scrollToRowAtIndexPath(IndexPath(0, rows - 1), TableView::ScrollPosition::Bottom, false);
}

// ----- sending

void QVClassChatViewController::sendMessageWith(const QVariant &content, int type, int voiceLength,
                                                const QVariant &toUserId)
{
    QVariantMap parameters{{QStringLiteral("type"), type}, {QStringLiteral("description"), content}};
    QString resource;
    // A valid toUserId wins over the page's own conversation. That is how a message forwarded from
    // the class chat leaves as a private one, while a plain send passes an invalid QVariant and
    // stays here.
    if (isPrivateConversation() || toUserId.isValid()) {
        resource = QStringLiteral("message");
        parameters.insert(QStringLiteral("toUserId"), toUserId.isValid() ? toUserId : m_someoneId);
    } else {
        resource = QStringLiteral("chat");
        parameters.insert(QStringLiteral("classesId"), QVUserTool::currentClassId());
    }
    if (type == HSMessageCellModel::Voice)
        parameters.insert(QStringLiteral("voiceLength"), voiceLength);

    // Every send keeps its own client until it reports, so a second send never cancels the first.
    m_sendClients.push_back(std::make_unique<HSHttpClient>(view(), false, QStringLiteral("发送中...")));
    // Kept only as a key to find the entry again. The clean-up compares this address and does not
    // dereference it, so it does not matter if the client is gone by then.
    HSHttpClient *client = m_sendClients.back().get();
    QPointer<QVClassChatViewController> self(this);
    // Run by both the success and the failure handler, so a client leaves m_sendClients whatever
    // the outcome.
    const auto finished = [self, client] {
        if (!self)
            return;
        // Dropped after the report returns: the client is still on the stack.
        QMetaObject::invokeMethod(
            self,
            [self, client] {
                if (!self)
                    return;
                std::erase_if(self->m_sendClients,
                              [client](const std::unique_ptr<HSHttpClient> &c) { return c.get() == client; });
            },
            Qt::QueuedConnection);
    };
    client->sendDataWithUrlString(
        QStringLiteral("rest/%1").arg(resource), parameters,
        [self, type, finished](const QVariant &) {
            finished();
            if (!self)
                return;
            // Only a text message clears the input; a picture or voice clip sent meanwhile leaves
            // a half-written text alone. textViewDidChange() then brings the bar back to its
            // one-line height.
            if (type == HSMessageCellModel::Text)
                Scheduler::instance().after(self, kAfterSendMSecs, [self] {
                    if (self && self->m_inputTextView) {
                        self->m_inputTextView->setText(QString());
                        self->textViewDidChange();
                    }
                });
            // The sent message gets its row from this fresh list, which also supplies the id that
            // reloadTableData compares.
            self->requestMessageListCache(true);
        },
        [self, finished](const platform::HttpError &) {
            finished();
            if (self)
                self->showErrorMsgWithStyle(0);
        });
}

void QVClassChatViewController::sendButtonPressed()
{
    // The text stays in the input while it is being sent and is cleared only on success, so a
    // failed send can be repeated. Pressing send with nothing typed just closes the keyboard.
    const QString text = m_inputTextView->text();
    if (text.isEmpty()) {
        Keyboard::endEditing(view());
        return;
    }
    sendMessageWith(text, HSMessageCellModel::Text, 0, QVariant());
}

void QVClassChatViewController::sendPicture(const QImage &image)
{
    // The picture is encoded to JPEG data first; sendMessageWith takes the raw content and its
    // type, the same way as for text and voice.
    sendMessageWith(HSMessageTableViewCell::jpegData(image), HSMessageCellModel::Picture, 0, QVariant());
}

void QVClassChatViewController::sendPasteImage(const QImage &image)
{
    sendPicture(image);
}

void QVClassChatViewController::sendMessageToOtherUserWithData(const QVariant &content, int type)
{
    // The address book in forward mode hands back the confirmed member's id; the message then goes
    // to that member as a private message, also from the class chat.
    ZRMyViewController *contacts = QVScreenRegistry::createByClassName(
        QStringLiteral("QVContactsViewController"), {{QStringLiteral("contactsType"), 1}});
    // The registry returns the general controller type. If it is not the address book it cannot
    // report a member, so it is deleted here, as nothing else owns it yet.
    auto *book = qobject_cast<QVContactsViewController *>(contacts);
    if (!book) {
        delete contacts;
        return;
    }
    QPointer<QVClassChatViewController> self(this);
    // The content is held by the handler until a member is confirmed, and nothing is sent before
    // that. The page is checked because the choice may come after it has closed.
    book->setBackWithUserId([self, content, type](const QVariant &userId) {
        if (self)
            self->sendMessageWith(content, type, 0, userId);
    });
    presentViewController(book, true);
}

void QVClassChatViewController::saveMessagePicture(const QImage &picture)
{
    QVSavePicture::saveToPhotoLibrary(picture, this);
}

// ----- media

void QVClassChatViewController::palyVoiceOrScanImage(Button *button)
{
    // The button's tag is used as the row of its record, so the cell has to keep it equal to the
    // row it shows.
    const QVariantMap record = m_messageList.value(button->tag()).toMap();
    const qint64 kind = VariantValue::integerValue(record.value(QStringLiteral("type")));
    const QString root = QVConfigrationTool::schoolRoot();
    if (kind == HSMessageCellModel::Picture) {
        const QUrl url(HSMessageCellModel::pictureUrl(root, QVUserTool::currentSchoolId(),
                                                      isPrivateConversation(),
                                                      record.value(QStringLiteral("id"))));
        auto *screen = new QVPhotoBrowserScreen([url](PhotoBrowser *browser) {
            browser->setZoomPhotosToFill(true);
            browser->setDisplaysNavigationArrows(true);
            QVPhotoBrowserScreen::useAppImageLoader(browser);
            browser->setPhotoUrls({url});
        });
        // The browser is presented inside a navigation controller of its own with the bar hidden,
        // leaving the chat's own navigation as it was.
        auto *navigation = new NavigationController(screen);
        navigation->setNavigationBarHidden(true);
        presentViewController(navigation, true);
        return;
    }
    if (kind != HSMessageCellModel::Voice)
        return;
    // While a clip is loading or playing, a tap on a voice button stops it and does nothing more.
    // Tapping clip B during clip A therefore silences A, and B needs a second tap.
    if (m_audioPlayer || m_voiceRequest) {
        button->imageView()->stopAnimating();
        stopVoice();
        return;
    }
    if (!record.contains(QStringLiteral("id")))
        return;
    // Fetched without blocking: the screen stays live while the clip is on its way.
    m_voiceRequest = platform::HttpRequest::create(QUrl(HSMessageCellModel::voiceUrl(
        root, QVUserTool::currentSchoolId(), isPrivateConversation(), record.value(QStringLiteral("id")))));
    m_voiceRequest->setMaxResponseBytes(AudioPlayer::kMaxClipBytes);
    m_voiceRequest->setDeadlineMSecs(kVoiceDeadlineMSecs);
    platform::HttpRequest *request = m_voiceRequest.get();
    // The button may be deleted while the clip loads, so it is held weakly and the clip is played
    // only if it still exists.
    QPointer<Button> tapped(button);
    request->setFinishedHandler([this, request, tapped] {
        // The data is copied out before m_voiceRequest is reset, since the reset destroys the
        // request that holds it. Any status other than 200 gives an empty clip, which is not
        // played.
        const QByteArray clip = request->responseStatusCode() == 200 ? request->responseData() : QByteArray();
        m_voiceRequest.reset();
        if (!clip.isEmpty() && tapped)
            playVoice(clip, tapped);
    });
    request->setFailedHandler([this] { m_voiceRequest.reset(); });
    request->start();
}

void QVClassChatViewController::playVoice(const QByteArray &clip, Button *button)
{
    m_audioPlayer = std::make_unique<AudioPlayer>();
    QPointer<QVClassChatViewController> self(this);
    // A clip that cannot be played here (no audio output, a clip that does not decode, an output that
    // breaks down) is told, not left to silence.
    const auto tellFailed = [self] {
        if (self)
            UIViewController_ZRPOP::popTipWithText(self,
                                                   QVLocalizedStrings::text(QLatin1String("error.palyFail")));
    };
    m_audioPlayer->setFinishedHandler([self, tellFailed](bool successfully) {
        if (!self)
            return;
        // Reached at a normal end as well as on a breakdown; only the latter shows the tip, while
        // both stop the animation and the proximity sensor.
        if (!successfully)
            tellFailed();
        if (self->m_currentPlayButton)
            self->m_currentPlayButton->imageView()->stopAnimating();
        ProximitySensor::instance().setMonitoringEnabled(false);
        // The player is the caller of this handler, so it is released on a later turn of the event
        // loop and not in the middle of its own call.
        QMetaObject::invokeMethod(
            self,
            [self] {
                if (self)
                    self->m_audioPlayer.reset();
            },
            Qt::QueuedConnection);
    });
    AudioSession &session = AudioSession::instance();
    // PlayAndRecord is kept when it is already set, as it is while the phone is held to the ear or
    // after a recording; any other category becomes Playback.
    if (session.category() != AudioSession::Category::PlayAndRecord)
        session.setCategory(AudioSession::Category::Playback);
    session.setActive(true);
    // If playback does not start, the player is dropped at once. A leftover one would make the
    // next tap count as a stop.
    if (!m_audioPlayer->playData(clip)) {
        m_audioPlayer.reset();
        tellFailed();
        return;
    }
    // The sensor and the animation start only once the clip is playing, so a failed start has
    // neither of them to undo.
    ProximitySensor::instance().setMonitoringEnabled(true);
    m_currentPlayButton = button;
    button->imageView()->startAnimating();
}

void QVClassChatViewController::stopVoice()
{
    // Ends a fetch as well as a playing clip, and may be called when there is neither: the request
    // reset does nothing on null, and the player is checked before it is stopped.
    m_voiceRequest.reset();
    if (m_currentPlayButton)
        m_currentPlayButton->imageView()->stopAnimating();
    if (!m_audioPlayer)
        return;
    m_audioPlayer->stop();
    m_audioPlayer.reset();
}

void QVClassChatViewController::proximityChanged(bool near)
{
    AudioSession &session = AudioSession::instance();
    // At the ear the sound moves to the earpiece, which goes with the PlayAndRecord category, so
    // the category is set before the route.
    if (near) {
        session.setCategory(AudioSession::Category::PlayAndRecord);
        session.setRoute(AudioSession::Route::Earpiece);
    } else {
        session.setCategory(AudioSession::Category::Playback);
        // When the phone leaves the ear after the clip has ended, nothing needs the sensor any
        // more. During a clip it stays on, so lifting the phone again is noticed.
        if (!m_audioPlayer)
            ProximitySensor::instance().setMonitoringEnabled(false);
    }
}

// ----- the input bar

void QVClassChatViewController::buildInputMenuView()
{
    const qreal width = Window::keyScreenSize().width();
    m_myMenuView = new View(QRectF(0, m_menuVieNowY - kBarHeight, width, kBarHeight));
    m_myMenuView->setBackgroundColor(kClassChatBarColor);
    m_myMenuView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 0, width, 0.5)));
    view()->addSubview(m_myMenuView);

    m_inputTextView = new TextView(QRectF(45, 5, width - 90, 35));
    m_inputTextView->setFont(QVLook::textFont());
    m_inputTextView->setReturnKeyType(ReturnKeyType::Send);
    UIView_QVLayer::layerToaBorderAndCornerRadius(m_inputTextView, 5);
    // The return key arrives as a replacement of exactly one newline: it sends, and returning
    // false keeps the newline out of the text. A pasted piece such as "a\nb" is not equal to it
    // and goes in unchanged.
    m_inputTextView->setShouldChangeText([this](const TextRange &, const QString &replacement) {
        if (replacement == QStringLiteral("\n")) {
            sendButtonPressed();
            return false;
        }
        return true;
    });
    connect(m_inputTextView, &TextView::textDidChange, this, [this] { textViewDidChange(); });
    m_myMenuView->addSubview(m_inputTextView);

    m_recordButton = new Button(QRectF(0, 0, 45, 45));
    m_recordButton->setImage(Image::named(QStringLiteral("message_ht.png")));
    m_recordButton->addTarget(
        this, [this] { recordButtonPressed(); }, Control::TouchUpInside);
    m_myMenuView->addSubview(m_recordButton);
    m_moreButton = new Button(QRectF(width - 45, 0, 45, 45));
    m_moreButton->setImage(Image::named(QStringLiteral("message_add.png")));
    m_moreButton->addTarget(
        this, [this] { moreButtonPressed(); }, Control::TouchUpInside);
    m_myMenuView->addSubview(m_moreButton);

    // Lies exactly over the text input and starts hidden; setSpeakModal shows one of the two at a
    // time.
    m_speakButton = new Button(m_inputTextView->frame());
    UIView_QVLayer::layerToaBorderAndCornerRadius(m_speakButton, 5);
    m_speakButton->setBackgroundColor(kClassChatBarColor);
    m_speakButton->setTitle(QStringLiteral("按住说话"));
    m_speakButton->titleLabel()->setFont(Label::systemFont(13));
    m_speakButton->setTitleColor(Qt::darkGray);
    m_speakButton->setTag(kClassChatSpeakTag);
    // Touch down starts the recording, release inside sends it, and release outside discards it.
    m_speakButton->addTarget(
        this, [this] { speakButtonTouchDown(); }, Control::TouchDown);
    m_speakButton->addTarget(
        this, [this] { speakButtonTouchUp(); }, Control::TouchUpInside);
    m_speakButton->addTarget(
        this, [this] { speakButtonTouchDragUp(); }, Control::TouchUpOutside);
    // The drag out of the button is recognised from the control's state: still tracked, but with
    // the finger no longer inside.
    connect(m_speakButton, &Control::stateChanged, this, [this] {
        if (m_speakButton->isTracking() && !m_speakButton->isTouchInside())
            speakButtonTouchDragOut();
    });
    m_speakButton->setHidden(true);
    m_myMenuView->addSubview(m_speakButton);
}

void QVClassChatViewController::layoutBar(qreal barHeight)
{
    const qreal width = m_myMenuView->width();
    // The bottom edge stays at m_menuVieNowY and the bar grows upwards: with the edge at 600 and a
    // height of 45 it starts at 555, and the table ends there too. Callers that move the edge must
    // set it before calling.
    m_myMenuView->setFrame(QRectF(0, m_menuVieNowY - barHeight, width, barHeight));
    m_myTableView->setFrame(QRectF(0, QVLook::kNavigationBarHeight, width,
                                   m_myMenuView->frame().y() - QVLook::kNavigationBarHeight));
    scrollToBottom();
}

qreal QVClassChatViewController::measureHeightOfInputText() const
{
    // The measured width leaves out the insets and the fragment padding on both sides, so the text
    // wraps here where it wraps on screen.
    const EdgeInsets inset = m_inputTextView->textContainerInset();
    const qreal padding = m_inputTextView->lineFragmentPadding();
    const qreal width = m_inputTextView->bounds().width() - inset.left - inset.right - 2 * padding;
    QString text = m_inputTextView->text();
    // A text ending in a newline has an empty last line with nothing on it to measure; the added
    // dash gives that line a height, so the bar grows as soon as the line is begun.
    if (text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('-');
    const qreal textHeight = QVTextMeasurer::current().heightOfText(text, m_inputTextView->font(), width,
                                                                    QVTextMeasurer::Wrap::Words);
    // Rounded up and then enlarged by a fortieth: text and insets of 39.5 become 40, and the
    // result is 41.
    const float height = std::ceil(float(textHeight + inset.top + inset.bottom));
    return qreal(height + height / 40.0f);
}

void QVClassChatViewController::textViewDidChange()
{
    // Kept between 35, the one-line height, and kTextMaxHeight, so a long text stops stretching
    // the bar. The extra 10 is the margin of 5 above and below: an input of 35 gives a bar of 45.
    const qreal height = qMin(qMax(measureHeightOfInputText(), qreal(35)), kTextMaxHeight);
    layoutBar(height + 10);
    const QRectF frame = m_inputTextView->frame();
    m_inputTextView->setFrame(QRectF(frame.x(), frame.y(), frame.width(), height));
}

void QVClassChatViewController::keyboardChanged(bool shown, const QRectF &endFrame)
{
    // Keyboard notifications go to every observer, so a page that is not on screen ignores those
    // caused by another one.
    if (!view()->isInWindow())
        return;
    m_showKeyBoard = shown;
    m_keyboardTop = shown ? endFrame.top() : view()->bounds().height();
    // While the picture panel is open the bar stays on top of the panel. The keyboard's edge is
    // still remembered in m_keyboardTop, for setImageModal to use when the panel closes.
    if (!m_imageModal)
        m_menuVieNowY = m_keyboardTop;
    layoutBar(m_myMenuView->height());
}

void QVClassChatViewController::recordButtonPressed()
{
    // Voice mode and the picture panel exclude each other, so the panel is closed first and the
    // bar is back on its lower edge before voice mode lays it out.
    if (!m_speakModal)
        setImageModal(false);
    setSpeakModal(!m_speakModal);
}

void QVClassChatViewController::moreButtonPressed()
{
    // Leaving voice mode hands the focus to the text input; setImageModal(true) then takes it away
    // again, so the panel and not the keyboard ends up below the bar.
    if (!m_imageModal)
        setSpeakModal(false);
    setImageModal(!m_imageModal);
}

void QVClassChatViewController::setSpeakModal(bool on)
{
    m_speakModal = on;
    if (on) {
        m_inputTextView->resignFirstResponder();
        m_inputTextView->setHidden(true);
        m_speakButton->setHidden(false);
        m_speakButton->setFrame(QRectF(45, 5, m_myMenuView->width() - 90, 35));
        // A text of several lines may have stretched the bar, and the speak button needs only the
        // basic height. The text itself is kept, and textViewDidChange() restores its height on
        // the way back.
        layoutBar(kBarHeight);
        m_recordButton->setImage(Image::named(QStringLiteral("Direct_keboard.png")));
    } else {
        m_inputTextView->setHidden(false);
        m_speakButton->setHidden(true);
        textViewDidChange();
        // The keyboard comes up on leaving voice mode unless the panel already fills its place.
        if (!m_imageModal)
            m_inputTextView->becomeFirstResponder();
        m_recordButton->setImage(Image::named(QStringLiteral("message_ht.png")));
    }
}

void QVClassChatViewController::setImageModal(bool on)
{
    // Nothing is done when the panel already has the state asked for. A call with false still goes
    // on while a panel view exists, so the view is removed.
    if (m_imageModal == on && (on || !m_textKeyBoardInputView)) {
        m_imageModal = on;
        return;
    }
    // Set before the input gives up the focus, because keyboardChanged reads it: the keyboard
    // hiding must not drag the bar to the bottom while the panel opens.
    m_imageModal = on;
    const qreal width = view()->bounds().width();
    const qreal height = view()->bounds().height();
    if (on) {
        // The panel takes the keyboard's place at the bottom of the screen.
        m_inputTextView->resignFirstResponder();
        m_textKeyBoardInputView = new View(QRectF(0, height - kPanelHeight, width, kPanelHeight));
        m_textKeyBoardInputView->setBackgroundColor(kClassChatBarColor);
        m_textKeyBoardInputView->addSubview(QVUserToolView::createLine216WithFrame(QRectF(0, 0, width, 0.5)));
        const auto addPick = [this, width](int tag, qreal x, const char *image, const char *title) {
            auto *button = new Button(QRectF(x, 10, 60, 60));
            button->setImage(Image::named(QString::fromLatin1(image)));
            button->imageView()->setContentMode(ImageView::ContentMode::ScaleAspectFit);
            button->setTag(tag);
            button->addTarget(
                this, [this, tag] { imagePickButtonPressed(tag); }, Control::TouchUpInside);
            m_textKeyBoardInputView->addSubview(button);
            auto *label = new Label(QRectF(x - 10, 72, 80, 18));
            label->setText(QString::fromUtf8(title));
            label->setFont(QVLook::captionFont());
            label->setTextColor(QVLook::mutedColor());
            label->setTextAlignment(Qt::AlignCenter);
            m_textKeyBoardInputView->addSubview(label);
            Q_UNUSED(width)
        };
        const bool camera = ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera);
        // Places the two buttons evenly about the middle: on a width of 375 they start at 97.5 and
        // 217.5, each 60 wide, which leaves 30 on either side of the centre line. Each label is 80
        // wide and starts 10 further left, so it is centred under its button.
        addPick(0, width / 2 - 60 - 30, "btn_camera", camera ? "拍照" : "无相机");
        addPick(1, width / 2 + 30, "btn_photo", "相册");
        view()->addSubview(m_textKeyBoardInputView);
        m_menuVieNowY = height - kPanelHeight;
        layoutBar(m_myMenuView->height());
        m_moreButton->setImage(Image::named(QStringLiteral("Direct_keboard.png")));
    } else {
        if (m_textKeyBoardInputView) {
            m_textKeyBoardInputView->removeFromSuperview();
            m_textKeyBoardInputView = nullptr;
        }
        // The bar goes back onto the keyboard if that is up, otherwise to the bottom of the view.
        m_menuVieNowY = m_showKeyBoard ? m_keyboardTop : height;
        layoutBar(m_myMenuView->height());
        m_moreButton->setImage(Image::named(QStringLiteral("message_add.png")));
    }
}

void QVClassChatViewController::resignTextFirstResponder()
{
    // Called when the user starts dragging the messages: whichever of the two covers the lower
    // screen, keyboard or panel, is put away.
    m_inputTextView->resignFirstResponder();
    if (m_imageModal)
        setImageModal(false);
}

void QVClassChatViewController::imagePickButtonPressed(int tag)
{
    // Tag 0 is the camera button, which stays tappable on a device without a camera and answers
    // with this alert; tag 1 goes straight to the photo library.
    if (tag == 0 && !ImagePicker::isSourceTypeAvailable(ImagePicker::SourceType::Camera)) {
        AlertView::create(QStringLiteral("提示"), QStringLiteral("设备无照相机！"), nullptr,
                          QStringLiteral("确定"))
            ->show();
        return;
    }
    ImagePicker picker(view());
    picker.setSourceType(tag == 0 ? ImagePicker::SourceType::Camera : ImagePicker::SourceType::PhotoLibrary);
    picker.setFittingSize(QSize(400, 400));
    if (m_chooser)
        picker.setChooser(m_chooser);
    QPointer<QVClassChatViewController> self(this);
    // A cancelled choice brings no pictures and sends nothing. Only the first picture is sent,
    // fitted into 400 by 400.
    picker.setFinishedHandler([self](const ImagePicker::Result &result) {
        if (self && !result.pictures.isEmpty())
            self->sendPicture(
                UIImage_QVSize::sizeToFitRectSize(result.pictures.first().image, QSizeF(400, 400)));
    });
    picker.pick();
}

// ----- the paste menu

void QVClassChatViewController::handleLongPress()
{
    MenuController &menu = MenuController::sharedMenuController();
    QPointer<QVClassChatViewController> self(this);
    QList<MenuController::MenuItem> items;
    if (canPasteImage())
        items.append({QStringLiteral("粘贴"), [self] {
                          if (self)
                              self->pasteImage();
                      }});
    // Without a picture there is nothing to offer, and the menu does not show.
    menu.setMenuItems(items);
    // The input takes the focus before the menu is shown on it.
    m_inputTextView->becomeFirstResponder();
    menu.setTargetRect(QRectF(5, 0, 0, 0), m_inputTextView);
    menu.setMenuVisible(true, true);
}

bool QVClassChatViewController::canPasteImage() const
{
    return Pasteboard::general().hasImages();
}

void QVClassChatViewController::pasteImage()
{
    Pasteboard &pasteboard = Pasteboard::general();
    // A picture takes precedence over text when the pasteboard holds both. It is shown in a
    // preview with this page as delegate and is not sent directly from here.
    if (pasteboard.hasImages()) {
        auto *preview = new QVPasteImageView();
        preview->setDelegate(this);
        preview->showWithImage(pasteboard.image());
        return;
    }
    if (!pasteboard.hasStrings())
        return;
    // The pasted text takes the place of the whole input.
    const QString pasted = pasteboard.string();
    m_inputTextView->setText(pasted);
    // Puts the caret behind the pasted text with nothing selected: five characters give position 5
    // and length 0.
    m_inputTextView->setSelectedRange(TextRange{int(pasted.size()), 0});
    textViewDidChange();
}

void QVClassChatViewController::schoolmateButtonPress()
{
    // Type 0 opens the address book for browsing, unlike the type 1 used for forwarding, and it is
    // pushed rather than presented.
    ZRMyViewController *book = QVScreenRegistry::createByClassName(QStringLiteral("QVContactsViewController"),
                                                                   {{QStringLiteral("contactsType"), 0}});
    if (!book)
        return;
    // The navigation controller takes the new page over; without one nobody would own it, so it is
    // deleted.
    if (navigationController())
        navigationController()->pushViewController(book, true);
    else
        delete book;
}

// ----- hold to talk

void QVClassChatViewController::speakButtonTouchDown()
{
    // Without permission for the microphone the press ends here, before the audio session or the
    // overlay is touched.
    if (QVsystemAuthTool::systemMicrophoneNotAuth())
        return;
    AudioSession::instance().setCategory(AudioSession::Category::PlayAndRecord);
    AudioSession::instance().setActive(true);
    // The counter gives each recording a file of its own, Audio1.aac, then Audio2.aac, so a new
    // press does not write over a clip whose recorder is still finishing.
    m_urlPath =
        QDir(platform::AppHome::tmpPath()).filePath(QStringLiteral("Audio%1.aac").arg(++m_recordings));
    m_recorder = std::make_unique<AudioRecorder>(
        m_urlPath, AudioRecorder::Settings{AudioRecorder::Format::Aac, 44100, 1});
    m_recorder->setMeteringEnabled(true);
    if (!m_recorder->record()) {
        // No microphone: said at once, as the chats say it, rather than an overlay that records nothing.
        m_recorder.reset();
        // The session was activated for this recording alone, so it is released when the recording
        // does not start.
        AudioSession::instance().setActive(false);
        UIViewController_ZRPOP::popTipWithText(
            this, QVLocalizedStrings::text(QLatin1String("message.startRecordFail")));
        return;
    }
    showSpeakButtonHeld(true);

    // An overlay left from an earlier press is taken away first, otherwise the member would lose
    // track of it and it would stay on screen.
    if (m_audioImageView)
        m_audioImageView->removeFromSuperview();
    m_audioImageView = new ImageView(QRectF(0, 0, 100, 150));
    m_audioImageView->setCornerRadius(5);
    m_audioImageView->setClipsToBounds(true);
    m_audioImageView->setBackgroundColor(rgb(0, 0, 0, 0.5));
    m_audioImageView->setContentMode(ImageView::ContentMode::Top);
    // At 15 points in 70 the prompt breaks after its comma, into two halves of four characters. Two lines
    // of the text font's spacing are a few points taller than the 40 given; their ink stands within it, so
    // both lines show rather than the first cut short.
    m_promptLabel = new Label(QRectF(15, 110, 70, 40));
    m_promptLabel->setTextAlignment(Qt::AlignCenter);
    m_promptLabel->setNumberOfLines(2);
    m_promptLabel->setFont(Label::systemFont(15));
    m_promptLabel->setTextColor(Qt::white);
    m_promptLabel->setText(QStringLiteral("手指上滑,取消发送"));
    m_audioImageView->addSubview(m_promptLabel);
    m_audioImageView->setCenter(view()->bounds().center());
    view()->addSubview(m_audioImageView);

    // Zero means that the countdown has not begun; detectionVoice sets it to 1 when it starts the
    // second timer.
    m_count = 0;
    m_timer =
        Scheduler::instance().every(this, RecordRule::kMeterIntervalMSecs, [this] { detectionVoice(); });
}

void QVClassChatViewController::showSpeakButtonHeld(bool held)
{
    // Held, the button turns the system blue; its title keeps its dark grey.
    m_speakButton->setBackgroundColor(held ? Appearance::systemBlueColor() : kClassChatBarColor);
}

void QVClassChatViewController::detectionVoice()
{
    if (!m_recorder || !m_audioImageView)
        return;
    // The meter tick repeats after the countdown point has been reached, and m_count, passed as
    // already started, keeps it from starting a second countdown timer.
    if (RecordRule::startsCountdown(m_recorder->currentTime(), m_count != 0)) {
        m_countdownTimer =
            Scheduler::instance().every(this, RecordRule::kCountdownIntervalMSecs, [this] { willTimeout(); });
        m_count = 1;
    }
    // The meters are refreshed first so that the level picture shows the current sound and not the
    // value of the previous tick.
    m_recorder->updateMeters();
    const double level = RecordRule::levelOfPeakPower(m_recorder->peakPower(0));
    m_audioImageView->setImage(Image::named(RecordRule::levelImageName(level)));
}

void QVClassChatViewController::willTimeout()
{
    if (!m_recorder || !m_promptLabel)
        return;
    // Read once, so that the text shown and the decision to end rest on the same moment.
    const double recorded = m_recorder->currentTime();
    m_promptLabel->setText(RecordRule::countdownText(recorded));
    // Running out of time counts as lifting the finger, so the clip is sent. When the finger
    // really lifts later, neither recorder nor overlay is left and that call returns at once.
    if (RecordRule::countdownEnds(recorded))
        speakButtonTouchUp();
}

void QVClassChatViewController::speakButtonTouchUp()
{
    // A press that recorded nothing (no microphone) has been answered already.
    if (!m_recorder && !m_audioImageView)
        return;
    showSpeakButtonHeld(false);
    // Decided while m_recorder still exists, since finishRecording moves it away. A clip that is
    // too short, or a recorder that has stopped, shows the warning and is discarded.
    const bool send =
        m_recorder && m_recorder->isRecording() && RecordRule::isLongEnough(m_recorder->currentTime());
    if (!send && m_audioImageView) {
        m_audioImageView->setImage(Image::named(QStringLiteral("warnning.png")));
        if (m_promptLabel)
            m_promptLabel->setText(QStringLiteral("录音时间太短"));
    }
    finishRecording(send);
}

void QVClassChatViewController::speakButtonTouchDragOut()
{
    // Only the picture and the prompt change here. The recording goes on, and the place where the
    // finger is lifted decides what becomes of it.
    if (!m_audioImageView)
        return;
    m_audioImageView->setImage(Image::named(QStringLiteral("Cancel.png")));
    if (m_promptLabel)
        m_promptLabel->setText(QStringLiteral("松开手指,取消发送"));
}

void QVClassChatViewController::speakButtonTouchDragUp()
{
    // The finger was lifted outside the button, so the clip is dropped whatever its length.
    showSpeakButtonHeld(false);
    finishRecording(false);
}

void QVClassChatViewController::finishRecording(bool send)
{
    // Both timers stop before the recorder is moved out, so no further tick is due for a recording
    // that has ended.
    Scheduler::instance().cancel(m_timer);
    Scheduler::instance().cancel(m_countdownTimer);
    m_timer = 0;
    m_countdownTimer = 0;
    m_count = 0;
    // Moving it out leaves m_recorder null, which tells the other handlers that no recording is
    // running and lets a new press start while this one is still being written.
    std::unique_ptr<AudioRecorder> recorder = std::move(m_recorder);
    if (send && recorder) {
        // The clip is read only once the recorder has finished its file; the file goes once read.
        const int seconds = RecordRule::voiceLength(recorder->currentTime());
        QPointer<QVClassChatViewController> self(this);
        AudioRecorder *stopping = recorder.get();
        // Stopping finishes later, through the handler. The list keeps the recorder alive until
        // then; left in the local variable it would be destroyed at the end of this method.
        m_stoppingRecorders.push_back(std::move(recorder));
        stopping->stop([self, stopping, seconds](bool successfully, const QString &path) {
            QFile file(path);
            QByteArray clip;
            if (successfully && file.open(QIODevice::ReadOnly))
                clip = file.readAll();
            file.close();
            // Removed before the page is checked, so the temporary file goes even if the page was
            // closed or the clip could not be read.
            QFile::remove(path);
            if (!self)
                return;
            // The handler is called by the recorder itself, so its entry is erased on a later turn
            // of the event loop.
            QMetaObject::invokeMethod(
                self,
                [self, stopping] {
                    if (self)
                        std::erase_if(self->m_stoppingRecorders,
                                      [stopping](const auto &r) { return r.get() == stopping; });
                },
                Qt::QueuedConnection);
            // An unfinished or unreadable recording leaves the clip empty, and nothing is sent.
            if (!clip.isEmpty())
                self->sendMessageWith(clip, HSMessageCellModel::Voice, seconds, QVariant());
        });
        if (m_audioImageView)
            m_audioImageView->removeFromSuperview();
        m_audioImageView = nullptr;
        m_promptLabel = nullptr;
        return;
    }
    if (recorder)
        recorder->cancel();
    QFile::remove(m_urlPath);
    // Disabled while the overlay lingers with its message, so a new press cannot put up an overlay
    // that the pending timer would then remove. removeAudioImageView enables it again.
    m_speakButton->setEnabled(false);
    Scheduler::instance().after(this, RecordRule::kOverlayLingerMSecs, [this] { removeAudioImageView(); });
}

void QVClassChatViewController::removeAudioImageView()
{
    // Ends the discard path of finishRecording. The label is a child of the overlay, so both
    // pointers are cleared together and late ticks find nothing to write to.
    m_speakButton->setEnabled(true);
    if (m_audioImageView)
        m_audioImageView->removeFromSuperview();
    m_audioImageView = nullptr;
    m_promptLabel = nullptr;
}
