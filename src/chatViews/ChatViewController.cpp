/*
 * Runs the screen of one conversation: it loads stored messages, takes in new ones from the IM
 * client, sends what the input bar and the more panel produce, and plays or opens the media in the
 * bubbles. Messages and the table rows made from them are held in m_rows; code here changes m_rows
 * first and then tells the table which rows to insert, reload or delete. Slower work is queued
 * with enqueue(), while answers from other objects reach the screen through a QPointer, as it may
 * have closed. The conversation should be set before viewDidLoad(), which registers the listeners
 * and queues the first page.
 */
#include "chatViews/ChatViewController.h"

#include <algorithm>
#include <utility>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMetaObject>
#include <QRandomGenerator>

#include "chatViews/ChatViewController_Category.h"
#include "chatViews/IMAlertView.h"
#include "chatViews/IMCDDeviceManager.h"
#include "chatViews/IMChatBaseBubbleView.h"
#include "chatViews/IMChatRouterEvents.h"
#include "chatViews/IMChatTimeCell.h"
#include "chatViews/IMChatViewCell.h"
#include "chatViews/LocationViewController.h"
#include "chatViews/MessageReadManager.h"
#include "chatViews/QVChatBarMoreView.h"
#include "chatViews/QVMessageToolBar.h"
#include "chatViews/QVRecordView.h"
#include "chatViews/UIViewController_HUD.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVLocalizedStrings.h"
#include "core/QVNotificationNames.h"
#include "core/QVsystemAuthTool.h"
#include "core/VariantValue.h"
#include "core/chat/ChatSendHelper.h"
#include "core/chat/MessageModelManager.h"
#include "core/messages/QVChatUserManager.h"
#include "core/messages/QVChatUserRefresh.h"
#include "platform/foundation/ApplicationNotifications.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/foundation/Scheduler.h"
#include "platform/foundation/UrlOpener.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/MovieExport.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/MoviePlayerViewController.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PullToRefreshControl.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/QVScreenRegistry.h"

using platform::ImMessage;
using platform::ImMessageBody;
using platform::ImMessageKey;
using platform::ui::IndexPath;
using platform::ui::TableView;

namespace {
// What the screen already tells the user (a recording or export that failed, a picture that would not
// read), with the reason, for whoever asks (QT_LOGGING_RULES="qindra.chat.media.info=true").
Q_LOGGING_CATEGORY(lcChatMedia, "qindra.chat.media", QtWarningMsg)

const QColor kChatScreenBackground(236, 236, 236);
const QColor kChatTableBackground(248, 248, 248);
constexpr double kChatLongPressSeconds = 0.5;
// hintOffset() takes the input bar's height from this.
constexpr qreal kChatHintBaseOffset = 50;
// How long the "too short" notice stays up; the record button is disabled for the same time.
constexpr qint64 kChatTooShortHintMSecs = 1000;
// Height left free at the bottom when the recording overlay is laid over the chat.
constexpr qreal kChatTabBarHeight = 44;
const QColor kChatMorePanelColor(240, 242, 247);

QString chatText(const char *key)
{
    return QVLocalizedStrings::text(QLatin1String(key));
}
} // namespace

// Starts without a conversation; setConversationType() and setChatter() supply it. client() can be
// called in the initializer list because it reads no member, just the shared instance.
ChatViewController::ChatViewController(QObject *parent) : ZRMyViewController(parent), m_rows(client()) {}

// Turns the flag into type 1 for a group and 0 otherwise. Another conversation type needs the
// constructor that takes the number.
ChatViewController::ChatViewController(const QString &chatter, bool isGroup)
    : ChatViewController(chatter, isGroup ? 1 : 0)
{
}

ChatViewController::ChatViewController(const QString &chatter, int conversationType)
    : ZRMyViewController(nullptr), m_chatter(chatter), m_conversationType(conversationType), m_rows(client())
{
    // Chatter and type are both in place by now, so the conversation is looked up once with the
    // right pair.
    takeConversation();
}

// Undoes the registrations of viewDidLoad() and leaves a chat room. Shared objects outlive the
// screen, so a registration left behind would call into a destroyed object.
ChatViewController::~ChatViewController()
{
    // The table and the toolbar call back through these pointers. They are cleared first so that
    // nothing that happens during the teardown reaches the half-destroyed screen.
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    if (m_chatToolBar)
        m_chatToolBar->setDelegate(nullptr);
    // Drops timed tasks registered with this screen as their owner, such as the one that enables
    // the record button again after a recording that was too short.
    platform::Scheduler::instance().cancelAll(this);
    IMCDDeviceManager &devices = IMCDDeviceManager::sharedInstance();
    if (m_isPlayingAudio)
        devices.stopPlaying();
    // The device manager has one delegate. A chat screen loaded after this one may have taken the
    // place, and its registration must stay.
    if (devices.delegate() == this)
        devices.setDelegate(nullptr);
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    if (m_listening) {
        client().removeChatListener(this);
        client().removeCallListener(this);
    }
    // A room is left when its screen goes. After a removal by the server (m_isKicked) the account
    // is already out, so no request is made.
    if (m_conversationType == ImMessage::ChatRoom && !m_isKicked && !m_chatter.isEmpty()) {
        platform::ImClient *im = &client();
        const QString room = m_chatter;
        // The answer comes after this object is gone, so the lambda holds the client and a copy of
        // the room's id and does not touch the screen.
        im->asyncLeaveChatroom(room, [im, room](const platform::ImChatroom &, const platform::ImErrorOpt &) {
            im->removeConversationByChatter(room, true);
        });
    }
}

platform::ImClient &ChatViewController::client() const
{
    return platform::ImClient::instance();
}

// Each of the two setters looks the conversation up again. Set the type first: while the chatter
// is empty takeConversation() does nothing, whereas a chatter set first is looked up, and marked
// as read, under the type held at that moment.
void ChatViewController::setChatter(const QString &chatter)
{
    m_chatter = chatter;
    takeConversation();
}

void ChatViewController::setConversationType(int type)
{
    m_conversationType = type;
    takeConversation();
}

// Fetches the conversation for the present chatter and type and marks it as read at once, before a
// row is shown. With an empty chatter the earlier m_conversation is kept.
void ChatViewController::takeConversation()
{
    if (m_chatter.isEmpty())
        return;
    m_conversation = client().conversationForChatter(m_chatter, m_conversationType);
    client().markAllMessagesAsRead(m_chatter, m_conversationType);
}

// The key of a message this account sent to the conversation on screen.
ImMessageKey ChatViewController::ownMessageKey(const QString &messageId) const
{
    return ImMessageKey{m_conversation.chatter, m_conversation.conversationType,
                        client().loginInfo().value(QStringLiteral("username")).toString(), messageId};
}

// Gathers what ChatReadRule needs: the account's name, whether the app is in the background and
// whether the chat is covered. It is put together afresh for each question, so a changed flag
// counts from the next message on.
ChatReadRule::Screen ChatViewController::readScreen() const
{
    return {client().loginInfo().value(QStringLiteral("username")).toString(), m_appInBackground,
            m_isInvisible};
}

// Runs the step from the event loop, after the current handler has returned, and in the order the
// steps were queued. A step is dropped if the screen is destroyed before its turn, which is why
// the steps passed in here may capture plain this.
void ChatViewController::enqueue(std::function<void()> step)
{
    QPointer<ChatViewController> self(this);
    QMetaObject::invokeMethod(
        this,
        [self, step = std::move(step)] {
            if (self)
                step();
        },
        Qt::QueuedConnection);
}

// Moves a hint by the difference between the base offset and the bar's height. A bar 46 high would
// give 50 - 46 = 4, and a bar higher than 50 gives a negative offset.
qreal ChatViewController::hintOffset() const
{
    return kChatHintBaseOffset - QVMessageToolBar::defaultHeight();
}

// ----- life cycle

void ChatViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    if (!title().isEmpty())
        setNaviBarTitle(title());
    setNaviBarRightBtnWithImage(QLatin1String(kRemoveAllImage), this, [this] { removeAllMessages(); });
    ChatViewController_Category::registerBecomeActive(this);
    view()->setBackgroundColor(kChatScreenBackground);

    // Removing before adding keeps one registration of each kind even if this method runs again.
    // Registered twice, the screen would add each incoming message twice.
    client().removeChatListener(this);
    client().addChatListener(this);
    client().removeCallListener(this);
    client().addCallListener(this);
    m_listening = true;
    // Makes this screen the one that hears about the proximity sensor. The place is shared, so the
    // chat screen loaded last holds it.
    IMCDDeviceManager::sharedInstance().setDelegate(this);

    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, QLatin1String(QVNotificationNames::kRemoveAllMessagesNotification),
                       [this](const platform::Notification &n) { removeAllMessagesForGroup(n.object); });
    center.addObserver(this, QLatin1String(QVNotificationNames::kExitGroupNotification),
                       [this](const platform::Notification &) { popScreen(true); });
    center.addObserver(this, QLatin1String(QVNotificationNames::kInsertCallMessageNotification),
                       [this](const platform::Notification &n) { insertCallMessage(n.object); });
    center.addObserver(this, QLatin1String(QVNotificationNames::kApplicationDidEnterBackgroundNotification),
                       [this](const platform::Notification &) { didInterruptionRecordAudio(); });
    // Whether the app is in the background, for the read rules.
    center.addObserver(this, QLatin1String(platform::ApplicationNotifications::kDidEnterBackground),
                       [this](const platform::Notification &) { m_appInBackground = true; });
    center.addObserver(this, QLatin1String(platform::ApplicationNotifications::kWillEnterForeground),
                       [this](const platform::Notification &) { m_appInBackground = false; });

    // Makes the first viewWillAppear() go to the end of the conversation.
    m_isScrollToBottom = true;
    buildTableView();
    view()->addSubview(m_tableView);
    // buildTableView() made the toolbar before the table was added to the view, so the table now
    // lies above it. Raising the bar puts it back on top.
    if (m_chatToolBar)
        m_chatToolBar->raise();

    auto *tap = new platform::ui::TapGestureRecognizer;
    // The tap closes the keyboard but must still reach the bubbles and buttons under it.
    tap->setCancelsTouchesInView(false);
    tap->addTarget(this, [this] { keyBoardHidden(); });
    platform::ui::addGestureRecognizer(view(), tap);

    // The store is asked for messages before the given time, so one millisecond is added to take
    // in a message stamped in this very millisecond.
    loadMoreMessagesFrom(platform::Clock::nowMSecsSinceEpoch() + 1, kPageSize, false);

    // Who the peer is comes from the bureau: asked now, shown in the title and the rows when it comes.
    center.addObserver(this, QLatin1String(QVNotificationNames::kChatUserDidChangeNotification),
                       [this](const platform::Notification &n) { senderRecordChanged(n.object.toString()); });
    // Only a one-to-one chat has a single peer to ask about, and the system chatter is not a
    // person with a record.
    if (m_conversationType == ImMessage::Chat && !isSystemChat())
        QVChatUserRefresh::sharedInstance().refreshUser(m_chatter);

    // Both call notifications go to one handler, which tells them apart by the kind of object they
    // carry.
    center.addObserver(this, QLatin1String(QVNotificationNames::kCallOutWithChatterNotification),
                       [this](const platform::Notification &n) { handleCallNotification(n.object); });
    center.addObserver(this, QLatin1String(QVNotificationNames::kCallControllerCloseNotification),
                       [this](const platform::Notification &n) { handleCallNotification(n.object); });
    if (m_conversationType == ImMessage::ChatRoom)
        joinChatroom(m_chatter);
    else if (m_conversationType == ImMessage::GroupChat)
        askForTheGroupWhenNotIn();
}

void ChatViewController::askForTheGroupWhenNotIn()
{
    // The groups are those of the account's list when it signed in: a class the account joined since (a
    // parent a teacher has just approved) is not among them. Asking for the list again joins its room.
    const QList<platform::ImGroup> groups = client().groupList();
    // Nothing is asked while signed out or when the group is already in the list. The empty
    // callback is enough, since nothing here waits for the answer.
    if (client().isLoggedIn() &&
        std::none_of(groups.begin(), groups.end(),
                     [this](const platform::ImGroup &group) { return group.groupId == m_chatter; }))
        client().asyncFetchMyGroupsList({});
}

// Takes a changed user record into the title, when the user is the peer of this one-to-one chat,
// and into the rows of messages that user sent. A record without a name leaves the title as it is.
void ChatViewController::senderRecordChanged(const QString &loginUser)
{
    if (m_conversationType == ImMessage::Chat && loginUser == m_chatter && !isSystemChat()) {
        const QString name = VariantValue::textValue(
            QVChatUserManager::sharedInstance().chatUserWithloginUser(loginUser).value(
                QStringLiteral("name")));
        if (!name.isEmpty()) {
            setTitle(name);
            setNaviBarTitle(name);
        }
    }
    // The models in m_rows are renewed even when there is no table yet; the result tells which
    // rows changed.
    const QList<int> rows = m_rows.refillSender(loginUser);
    if (!m_tableView)
        return;
    // A row in sight is redrawn in place (its height does not change): reloading it would take away a
    // menu open over it. Rows out of sight take the new model when they come into sight.
    for (int row : rows) {
        // A row without a message cell on screen gives null here and is passed over.
        auto *cell = qobject_cast<IMChatViewCell *>(m_tableView->cellForRowAtIndexPath(IndexPath(0, row)));
        if (cell)
            cell->setMessageModel(*m_rows.rows()[row].model);
    }
}

// The type is compared too, so a group or room whose id happens to equal the system chatter's name
// keeps its input bar.
bool ChatViewController::isSystemChat() const
{
    return m_conversationType == ImMessage::Chat && m_chatter == QLatin1String(kSystemChatter);
}

void ChatViewController::buildToolBar()
{
    // The system messages cannot be answered: they get no input bar.
    if (m_chatToolBar || isSystemChat())
        return;
    // The bar is placed along the lower edge of the view. Later height changes reach the table
    // through didChangeFrameToHeight().
    const qreal height = QVMessageToolBar::defaultHeight();
    m_chatToolBar =
        new QVMessageToolBar(QRectF(0, view()->height() - height, view()->width(), height), view());
    m_chatToolBar->setDelegate(this);
    // The panel's position is relative to the toolbar: y equal to the bar's height puts it just
    // below the bar. The last argument tells the panel whether the chat is a group.
    auto *more = new QVChatBarMoreView(QRectF(0, height, view()->width(), 80), isChatGroup() ? 1 : 0);
    more->setBackgroundColor(kChatMorePanelColor);
    more->setDelegate(this);
    m_chatToolBar->setMoreView(more);
}

// Builds the toolbar first, as the table's height depends on it. The caller adds the table to the
// view.
void ChatViewController::buildTableView()
{
    buildToolBar();
    // Without a toolbar, as in the system chat, the default bar height is still left free. In a
    // view 640 high, with a navigation bar of 64 and an input bar of 46, the table starts at 64
    // and is 640 - 46 - 64 = 530 high.
    const qreal toolBarHeight = m_chatToolBar ? m_chatToolBar->height() : QVMessageToolBar::defaultHeight();
    const qreal height = view()->height() - toolBarHeight - kNaviBarHeight;
    m_tableView = new TableView(QRectF(0, kNaviBarHeight, view()->width(), height), TableView::Style::Plain);
    m_tableView->setBackgroundColor(kChatTableBackground);
    m_tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    auto *press = new platform::ui::LongPressGestureRecognizer;
    press->setMinimumPressDuration(kChatLongPressSeconds);
    press->addTarget(this, [this](platform::ui::LongPressGestureRecognizer *sender) {
        // A long press reports several states; acting on Began opens one menu per press. The
        // location is relative to the visible part of the table, so the scroll offset is added: a
        // press at y 100 in a table scrolled by 400 is at 500 in the content.
        if (sender->state() == platform::ui::GestureRecognizer::State::Began)
            handleLongPressAt(sender->locationInView(m_tableView) + m_tableView->contentOffset());
    });
    platform::ui::addGestureRecognizer(m_tableView, press);
    // Pulling down loads the page before the oldest message held, using that message's time as the
    // upper bound. With no messages held there is no such bound and nothing is loaded.
    m_slimeView = m_tableView->addPullToRefresh([this] {
        m_rows.clearTimeMark();
        if (!m_rows.messages().isEmpty())
            loadMoreMessagesFrom(m_rows.messages().first().timestamp, kPageSize, true);
        // The spinner stops at once and does not wait for the page, which a queued step loads from
        // the client.
        m_slimeView->stopAnimating();
    });
}

// Scrolls to the end unless a picture, a movie or a location was opened from a bubble. Those set
// m_isScrollToBottom to false so that the reader returns to the same place; the flag holds for one
// return and is then set back.
void ChatViewController::viewWillAppear(bool animated)
{
    ZRMyViewController::viewWillAppear(animated);
    platform::UserDefaults::standardUserDefaults().setBool(false,
                                                           QLatin1String(QVDefaultsKeys::kIsShowPickerKey));
    if (m_isScrollToBottom)
        scrollViewToBottom(false);
    else
        m_isScrollToBottom = true;
    // Comes through the setter, not the plain field, so that messages received while the chat was
    // covered are acknowledged now.
    setIsInvisible(false);
}

// Messages that came in while the chat was open are marked as read on leaving, and the proximity
// sensor is released, since no voice bubble is at hand to need it.
void ChatViewController::viewWillDisappear(bool animated)
{
    ZRMyViewController::viewWillDisappear(animated);
    client().markAllMessagesAsRead(m_chatter, m_conversationType);
    IMCDDeviceManager::sharedInstance().disableProximitySensor();
    setIsInvisible(true);
}

// Becoming visible has an effect beyond the flag: the acknowledgements held back are sent.
// Becoming invisible just stores the flag, which readScreen() passes on.
void ChatViewController::setIsInvisible(bool isInvisible)
{
    m_isInvisible = isInvisible;
    if (!isInvisible)
        acknowledgeHeldMessages();
}

// Goes through the held messages and acknowledges those the read rule now allows. Calling it
// repeatedly does no harm, because sendHasReadResponseForMessages() flags the held copies at once
// and the rule sees that flag in the next pass.
void ChatViewController::acknowledgeHeldMessages()
{
    QList<ImMessage> unread;
    for (const ImMessage &message : m_rows.messages()) {
        if (shouldAckMessage(message, false))
            unread << message;
    }
    if (!unread.isEmpty())
        sendHasReadResponseForMessages(unread);
    client().markAllMessagesAsRead(m_chatter, m_conversationType);
}

// A request to call carries a map, for example chatter and type 0, and makes the chat invisible,
// as the call screen will cover it. An object of another kind means the call has closed and makes
// the chat visible again, which also sends the held acknowledgements.
void ChatViewController::handleCallNotification(const QVariant &object)
{
    setIsInvisible(object.metaType().id() == QMetaType::QVariantMap);
}

void ChatViewController::reloadData()
{
    // The rebuild makes the models anew from the held messages. The playing mark belongs to the
    // model and not to the message, so it has to be put back below.
    m_rows.rebuild();
    // The voice that plays keeps its mark through the rebuild.
    const int playing = m_rows.rowOfMessage(messageReadManager().playingMessageKey());
    if (playing >= 0) {
        MessageModel model = *m_rows.rows()[playing].model;
        model.isPlaying = true;
        m_rows.replaceModel(playing, model);
    }
    if (m_tableView)
        m_tableView->reloadData();
    // A reload while the chat is covered acknowledges nothing; setIsInvisible(false) does that
    // later.
    if (!m_isInvisible)
        acknowledgeHeldMessages();
}

void ChatViewController::popScreen(bool animated)
{
    platform::ui::NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    // First takes away screens lying above this one, such as a location screen, without animation.
    // The second call then pops this screen itself; without the first it would remove whatever is
    // on top.
    navigation->popToViewController(this, false);
    navigation->popViewControllerAnimated(animated);
}

// ----- the message pipeline

void ChatViewController::loadMoreMessagesFrom(qint64 from, int count, bool append)
{
    // Loads up to count messages older than from. With append they go in front of those held,
    // otherwise they replace them. The screen is not touched before the queued step runs.
    enqueue([this, from, count, append] {
        const QList<ImMessage> page = client().loadMessagesBefore(m_chatter, m_conversationType, from, count);
        // An empty page leaves the rows as they are: at the start of the history a pull changes
        // nothing, not even the scroll position.
        if (page.isEmpty())
            return;
        int held = 0;
        if (append)
            held = m_rows.prependPage(page);
        else
            m_rows.replaceWithPage(page);
        if (m_tableView) {
            m_tableView->reloadData();
            // Finds the row to scroll to. After a page is put in front, with 45 rows in total and
            // prependPage() giving 20, top is 45 - 20 - 1 = 24, the row just above the last 20, so
            // the reader stays near the place the pull began. After a replacement held is 0 and
            // top is the last row, the newest message.
            const int top = int(m_rows.rows().size()) - held - 1;
            if (top >= 0) {
                m_tableView->layoutIfNeeded();
                m_tableView->scrollToRowAtIndexPath(IndexPath(0, top), TableView::ScrollPosition::Top, false);
            }
        }
        // Started after the rows exist, because a finished download looks up its message's row to
        // refresh it.
        for (const ImMessage &message : page)
            downloadMessageAttachments(message);
        QList<ImMessage> unread;
        for (const ImMessage &message : page) {
            if (shouldAckMessage(message, false))
                unread << message;
        }
        if (!unread.isEmpty())
            sendHasReadResponseForMessages(unread);
    });
}

// The message is held at once, so a delivery report or read receipt that arrives now finds it; its
// row is made later, in the queued step.
void ChatViewController::addMessage(const ImMessage &message)
{
    m_rows.appendMessage(message);
    // Messages added before the step runs (a burst) are shown by the same step.
    if (m_appendDue)
        return;
    m_appendDue = true;
    enqueue([this] { appendRowsOfNewMessages(); });
}

void ChatViewController::appendRowsOfNewMessages()
{
    // Cleared before the rows are made, so a message added after this step queues a step of its
    // own.
    m_appendDue = false;
    // Formatted as they stand now (a delivery reported meanwhile is in the held copy); rows made again
    // meanwhile (the app became active, a catch-up's page came) hold theirs already.
    const int before = int(m_rows.rows().size());
    const int appended = m_rows.appendRowsOfNewMessages();
    if (appended == 0 || !m_tableView)
        return;
    // Only the new rows are measured and laid out: the rows above stay as they are.
    QList<IndexPath> inserted;
    // The new rows are at the end: with 10 rows before and 3 appended, the paths are 10, 11 and
    // 12. The table needs exactly these, as its row count comes from m_rows, which has grown
    // already.
    inserted.reserve(appended);
    for (int row = before; row < before + appended; ++row)
        inserted << IndexPath(0, row);
    m_tableView->insertRowsAtIndexPaths(inserted);
    m_tableView->layoutIfNeeded();
    m_tableView->scrollToRowAtIndexPath(IndexPath(0, int(m_rows.rows().size()) - 1),
                                        TableView::ScrollPosition::Bottom, true);
}

// The helper hands back the message it is sending, and the row appears without waiting for
// delivery. didSendMessage() or didFailToSendMessage() updates its state later.
void ChatViewController::sendTextMessage(const QString &text)
{
    addMessage(ChatSendHelper::sendTextMessageWithString(text, m_chatter, messageType(), false,
                                                         ChatSendHelper::extUsedInSend()));
}

// The layout is brought up to date first, since the content height is read right after. Content
// 1000 high in a table 600 high gives an offset of 400; content that fits is not moved.
void ChatViewController::scrollViewToBottom(bool animated)
{
    if (!m_tableView)
        return;
    m_tableView->layoutIfNeeded();
    const qreal content = m_tableView->contentSize().height();
    const qreal frame = m_tableView->frame().height();
    if (content > frame)
        m_tableView->setContentOffset(QPointF(0, content - frame), animated);
}

// Fetches what a row needs to be shown or played: the thumbnail, or else the voice clip. Full
// pictures and movies wait until the user taps them. The first body alone is looked at.
void ChatViewController::downloadMessageAttachments(const ImMessage &message)
{
    if (message.bodies.isEmpty())
        return;
    const ImMessageBody &body = message.bodies.first();
    // Nothing is fetched again when a download is running or done; a failed one gets another try.
    const auto pending = [](int status) {
        return status == ImMessageBody::DownloadFailed || status == ImMessageBody::NotStarted;
    };
    QPointer<ChatViewController> self(this);
    if (body.hasThumbnail() && pending(body.thumbnailDownloadStatus)) {
        // The application object, not the screen, is the context of the queued call, because the
        // screen may be gone when the answer comes. Whether it still exists is then tested on the
        // main thread, where it is also destroyed.
        client().asyncFetchMessageThumbnail(
            message, nullptr, [self](const ImMessage &fetched, const platform::ImErrorOpt &error) {
                // The completion may come on any thread: the screen's work goes to the main thread.
                QMetaObject::invokeMethod(
                    QCoreApplication::instance(),
                    [self, fetched, error] {
                        if (!self)
                            return;
                        if (error)
                            UIViewController_HUD::showHint(chatText("message.thumImageFail"));
                        else
                            self->reloadTableViewDataWithMessage(fetched);
                    },
                    Qt::QueuedConnection);
            });
    } else if (body.type == ImMessageBody::Voice && pending(body.attachmentDownloadStatus)) {
        // No completion is needed: didMessageAttachmentsStatusChanged() hears of the finished
        // download and refreshes the row.
        client().asyncFetchMessageAttachment(message, nullptr, nullptr);
    }
}

// Brings a message whose attachment has arrived into its row. Messages of other conversations are
// ignored, since the client reports downloads to its listeners whichever chat they belong to.
void ChatViewController::reloadTableViewDataWithMessage(const ImMessage &message)
{
    if (message.conversationChatter != m_conversation.chatter)
        return;
    // Queued, so that an append step queued earlier has made the message's row by the time it is
    // looked up.
    enqueue([this, message] {
        const int row = m_rows.rowOfMessage(ImMessageKey::of(message));
        // The message may have been deleted, or its row replaced by another page, while the
        // download ran.
        if (row < 0)
            return;
        ImMessage current = message;
        // A voice played since the download began keeps its played mark, and the one playing its
        // playing mark.
        const std::optional<ImMessage> held = m_rows.heldMessage(ImMessageKey::of(message));
        if (held && held->ext.value(QStringLiteral("isPlayed")).toBool())
            current.ext.insert(QStringLiteral("isPlayed"), true);
        MessageModel model = m_rows.modelWithMessage(current);
        model.isPlaying = model.key() == messageReadManager().playingMessageKey();
        // Both copies are replaced: the held message, from which a rebuild makes the rows, and the
        // model the row shows now. With one of them left out, the next rebuild would undo the
        // change or the row would stay old.
        m_rows.replaceHeldMessage(current);
        m_rows.replaceModel(row, model);
        if (m_tableView)
            m_tableView->reloadRowsAtIndexPaths({IndexPath(0, row)});
    });
}

// ----- read acknowledgements

bool ChatViewController::shouldAckMessage(const ImMessage &message, bool read) const
{
    return ChatReadRule::shouldAckMessage(message, read, readScreen());
}

bool ChatViewController::shouldMarkMessageAsRead() const
{
    return ChatReadRule::shouldMarkMessageAsRead(readScreen());
}

void ChatViewController::sendHasReadResponseForMessages(const QList<ImMessage> &messages)
{
    // The screen's own copies count as acknowledged at once, so that no later collection sends them
    // again before the queued step has run.
    for (const ImMessage &message : messages)
        m_rows.setReadAcked(ImMessageKey::of(message));
    // Those asked for before the step runs (a burst's, one by one) go with it.
    const bool stepDue = !m_readAcksDue.isEmpty();
    m_readAcksDue += messages;
    if (stepDue)
        return;
    enqueue([this] {
        // Takes the batch and leaves an empty list behind. The empty list is also the sign that no
        // step is due, so the next call queues a new one.
        const QList<ImMessage> due = std::exchange(m_readAcksDue, {});
        for (const ImMessage &message : due)
            client().sendReadAckForMessage(message);
    });
}

// Marks messages as read in the client's own store, in one queued step for a burst. The
// acknowledgement to the sender goes separately through sendHasReadResponseForMessages().
void ChatViewController::markMessagesAsRead(const QList<ImMessage> &messages)
{
    // Those asked for before the step runs (a burst's, one by one) go with it.
    const bool stepDue = !m_readMarksDue.isEmpty();
    m_readMarksDue += messages;
    if (stepDue)
        return;
    // Taken now and not in the step, so the batch is checked against the conversation that was
    // open when the step was queued. A message that does not fit it is dropped from the batch.
    const QString chatter = m_conversation.chatter;
    const int type = m_conversation.conversationType;
    enqueue([this, chatter, type] {
        const QList<ImMessage> messages = std::exchange(m_readMarksDue, {});
        for (const ImMessage &message : messages) {
            if (message.conversationChatter == chatter && message.messageType == type)
                client().markMessageAsRead(message);
        }
    });
}

// Answers whether the microphone may be used, asking the user if that has not been decided. The
// answer comes within this call when the status is known, and later on the main thread when the
// user is asked, so callers must cope with both. If the screen closes in between, no answer is
// given.
void ChatViewController::canRecord(std::function<void(bool)> answer)
{
    platform::PrivacyAuthorization &privacy = platform::PrivacyAuthorization::instance();
    switch (privacy.microphoneStatus()) {
    case platform::AuthorizationStatus::Authorized:
        answer(true);
        return;
    case platform::AuthorizationStatus::Denied:
    case platform::AuthorizationStatus::Restricted:
        answer(false);
        return;
    case platform::AuthorizationStatus::NotDetermined:
        break;
    }
    // Where the platform has no way to ask, an undecided status counts as a refusal.
    if (!privacy.canRequestRecordPermission()) {
        answer(false);
        return;
    }
    QPointer<ChatViewController> self(this);
    privacy.requestRecordPermission([self, answer](bool granted) {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, answer, granted] {
                if (self)
                    answer(granted);
            },
            Qt::QueuedConnection);
    });
}

// ----- menus and clearing

void ChatViewController::handleLongPressAt(const QPointF &pointInContent)
{
    if (m_rows.rows().isEmpty() || !m_tableView)
        return;
    const IndexPath indexPath = m_tableView->indexPathForRowAtPoint(pointInContent);
    const int row = indexPath.row();
    // A press below the last row or on a time row opens no menu. Time rows have no model, and the
    // code below reads the model of the row.
    if (indexPath.section() != 0 || row < 0 || row >= m_rows.rows().size() || m_rows.rows()[row].isTime())
        return;
    auto *cell = qobject_cast<IMChatViewCell *>(m_tableView->cellForRowAtIndexPath(indexPath));
    if (!cell || !cell->bubbleView())
        return;
    cell->setFocus();
    // The menu actions run later and find their row through this number. They set it back to -1,
    // so one press serves one action.
    m_longPressRow = row;
    showMenuViewController(cell->bubbleView(), row, int(m_rows.rows()[row].model->type));
}

// Offers copy for text messages and delete for each kind. The menu is shared by the app, so the
// items are set again for every press.
void ChatViewController::showMenuViewController(IMChatBaseBubbleView *bubble, int row, int messageType)
{
    Q_UNUSED(row)
    platform::ui::MenuController &menu = platform::ui::MenuController::sharedMenuController();
    QList<platform::ui::MenuController::MenuItem> items;
    QPointer<ChatViewController> self(this);
    if (messageType == ImMessageBody::Text) {
        items.append({chatText("copy"), [self] {
                          if (self)
                              self->copyMenuAction();
                      }});
    }
    items.append({chatText("delete"), [self] {
                      if (self)
                          self->deleteMenuAction();
                  }});
    menu.setMenuItems(items);
    // The bubble's frame is in the coordinates of its parent, which is therefore passed along as
    // the view the rectangle refers to.
    menu.setTargetRect(bubble->frame(), bubble->parentWidget());
    menu.setMenuVisible(true, true);
}

void ChatViewController::copyMenuAction()
{
    const int row = m_longPressRow;
    m_longPressRow = -1;
    // The rows may have changed between the press and the choice in the menu, so the number is
    // checked again before it is used.
    if (row <= 0 || row >= m_rows.rows().size() || m_rows.rows()[row].isTime())
        return;
    platform::ui::Pasteboard::general().setString(m_rows.rows()[row].model->content);
}

// Deletes in a fixed order: the client's store, then m_rows, then the table.
void ChatViewController::deleteMenuAction()
{
    const int row = m_longPressRow;
    m_longPressRow = -1;
    if (row <= 0 || row >= m_rows.rows().size() || m_rows.rows()[row].isTime())
        return;
    // A message the store did not delete keeps its row: it would come back with the next load.
    if (!client().removeMessage(m_rows.rows()[row].model->message))
        return;
    // One message can take more than its own row with it. The table is told to delete just the
    // rows reported here, so that its count agrees with tableViewNumberOfRowsInSection().
    const QList<int> removed = m_rows.removeMessageAt(row);
    if (!m_tableView || removed.isEmpty())
        return;
    QList<IndexPath> paths;
    for (int r : removed)
        paths << IndexPath(0, r);
    m_tableView->beginUpdates();
    m_tableView->deleteRowsAtIndexPaths(paths, TableView::RowAnimation::Fade);
    m_tableView->endUpdates();
}

void ChatViewController::removeAllMessages()
{
    if (m_rows.rows().isEmpty()) {
        UIViewController_HUD::showHint(chatText("message.noMessage"));
        return;
    }
    QPointer<ChatViewController> self(this);
    // Button 0 is cancel and button 1 is ok, the first of the other titles. Clearing cannot be
    // taken back, so nothing happens without that second button.
    IMAlertView::showAlertWithTitle(chatText("prompt"), chatText("sureToDelete"),
                                    [self](int buttonIndex, IMAlertView *) {
                                        if (self && buttonIndex == 1)
                                            self->clearConversation();
                                    },
                                    chatText("cancel"), {chatText("ok")});
}

// Serves the notification that asks to empty a group's messages. The notification's object is the
// group's id; another group's id, or a chat that is not a group, leaves the messages alone. No
// question is asked here.
void ChatViewController::removeAllMessagesForGroup(const QVariant &groupId)
{
    if (m_rows.rows().isEmpty()) {
        UIViewController_HUD::showHint(chatText("message.noMessage"));
        return;
    }
    if (!isChatGroup() || groupId.toString() != m_conversation.chatter)
        return;
    clearConversation();
    UIViewController_HUD::showHint(chatText("message.noMessage"));
}

// The client's store is emptied along with the rows, otherwise the messages would come back with
// the next page loaded.
void ChatViewController::clearConversation()
{
    client().removeAllMessages(m_conversation.chatter, m_conversation.conversationType);
    m_rows.clear();
    if (m_tableView)
        m_tableView->reloadData();
}

void ChatViewController::insertCallMessage(const QVariant &object)
{
    // The type is compared exactly, because value() on an object of another type would give an
    // empty message instead of failing.
    if (object.metaType() != QMetaType::fromType<ImMessage>())
        return;
    const ImMessage summary = object.value<ImMessage>();
    // The summary belongs to the call's peer; the call screen keeps it in the store itself.
    if (m_conversationType != ImMessage::Chat || summary.conversationChatter != m_chatter)
        return;
    // Just adds a row: the summary is neither sent nor stored from here.
    addMessage(summary);
}

// ----- chat rooms

void ChatViewController::joinChatroom(const QString &chatroomId)
{
    UIViewController_HUD::showHudInView(this, view(), chatText("chatroom.joining"));
    QPointer<ChatViewController> self(this);
    platform::ImClient *im = &client();
    // The lambda holds the client and the room's id by itself, since the branch for a closed
    // screen needs them when the screen is gone.
    im->asyncJoinChatroom(chatroomId, [self, im, chatroomId](const platform::ImChatroom &room,
                                                             const platform::ImErrorOpt &error) {
        // An account that is already in the room counts as joined, so opening the same room again
        // is no error.
        const bool joined = !error || error->code == platform::ImError::ChatroomAlreadyJoined;
        // The screen was closed before the join was answered. The request to leave made by the
        // destructor may have come too early, so the room is left now, and its conversation is
        // removed as the destructor does.
        if (!self) {
            if (joined) {
                im->asyncLeaveChatroom(
                    chatroomId, [im, chatroomId](const platform::ImChatroom &, const platform::ImErrorOpt &) {
                        im->removeConversationByChatter(chatroomId, true);
                    });
            }
            return;
        }
        UIViewController_HUD::hideHud(self);
        if (joined)
            self->saveChatroom(room);
        else
            UIViewController_HUD::showHint(chatText("chatroom.joinFailed").arg(chatroomId));
    });
}

// Keeps a list of rooms once joined, as a map from room id to subject, under a key that contains
// the account's name so that accounts on one machine do not share it. A room already listed keeps
// the subject stored first.
void ChatViewController::saveChatroom(const platform::ImChatroom &chatroom)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    const QString key = QString::fromLatin1(QVDefaultsKeys::kOnceJoinedChatroomsKeyPattern)
                            .arg(client().loginInfo().value(QStringLiteral("username")).toString());
    QVariantMap rooms = defaults.dictionaryForKey(key);
    if (rooms.contains(chatroom.chatroomId))
        return;
    rooms.insert(chatroom.chatroomId, chatroom.chatroomSubject);
    defaults.setObject(rooms, key);
    defaults.synchronize();
}

void ChatViewController::chatroomOccupantDidJoin(const platform::ImChatroom &chatroom,
                                                 const QString &username)
{
    // Both values go in through one arg() call. With two calls, a user name containing "%2" would
    // be taken for a place to fill in.
    UIViewController_HUD::showHint(chatText("chatroom.join").arg(username, chatroom.chatroomId),
                                   hintOffset());
}

void ChatViewController::chatroomOccupantDidLeave(const platform::ImChatroom &chatroom,
                                                  const QString &username)
{
    UIViewController_HUD::showHint(chatText("chatroom.leave").arg(username, chatroom.chatroomId),
                                   hintOffset());
}

void ChatViewController::didBeRemovedFromChatroom(const platform::ImChatroom &chatroom, int)
{
    if (chatroom.chatroomId != m_chatter)
        return;
    // Set before the screen is popped, so that the destructor does not ask to leave a room the
    // account is no longer in.
    m_isKicked = true;
    UIViewController_HUD::showHint(chatText("chatroom.remove").arg(chatroom.chatroomId), hintOffset());
    if (navigationController())
        navigationController()->popViewControllerAnimated(true);
}

// ----- IM events

void ChatViewController::didFetchingMessageAttachments(const ImMessage &, float) {}

// Stops a movie capture when the account signs in elsewhere. imagePicker() makes the picker if
// there is none, so the pointer can be used without a test.
void ChatViewController::didLoginFromOtherDevice()
{
    platform::ui::ImagePicker *picker = imagePicker();
    if (picker->mediaType() == platform::ui::ImagePicker::MediaType::Movie)
        picker->stopVideoCapture();
}

void ChatViewController::didRemovedFromServer()
{
    didLoginFromOtherDevice();
}

// A state changes the row of its message only (a burst of them must not rebuild the table each).
void ChatViewController::didSendMessage(const ImMessage &message, const platform::ImErrorOpt &)
{
    // The state comes from the message itself, so the error is not looked at. The row is reloaded
    // when setDeliveryState() reports a change to show.
    const ImMessageKey key = ImMessageKey::of(message);
    if (m_rows.setDeliveryState(key, message.deliveryState) && m_tableView)
        m_tableView->reloadRowsAtIndexPaths({IndexPath(0, m_rows.rowOfMessage(key))});
}

void ChatViewController::didReceiveHasReadResponse(const platform::ImReadReceipt &receipt)
{
    // A read mark is a peer's, on a message this account sent to that peer.
    if (m_conversation.conversationType != ImMessage::Chat || receipt.from != m_conversation.chatter)
        return;
    // The receipt names the message by its id alone. ownMessageKey() completes the key with this
    // account as the sender, so a message from the peer is not marked by mistake.
    const ImMessageKey key = ownMessageKey(receipt.chatId);
    if (m_rows.setReadAcked(key) && m_tableView)
        m_tableView->reloadRowsAtIndexPaths({IndexPath(0, m_rows.rowOfMessage(key))});
}

// Refreshes the row once a thumbnail or a voice clip is complete. Other states, such as a download
// still running, change nothing here, and the arrival of a full picture or movie is handled where
// it was asked for.
void ChatViewController::didMessageAttachmentsStatusChanged(const ImMessage &message,
                                                            const platform::ImErrorOpt &error)
{
    if (error || message.bodies.isEmpty())
        return;
    const ImMessageBody &body = message.bodies.first();
    if ((body.hasThumbnail() && body.thumbnailDownloadStatus == ImMessageBody::Downloaded) ||
        (body.type == ImMessageBody::Voice && body.attachmentDownloadStatus == ImMessageBody::Downloaded))
        reloadTableViewDataWithMessage(message);
}

void ChatViewController::didReceiveMessage(const ImMessage &message)
{
    if (message.conversationChatter != m_conversation.chatter)
        return;
    // Added before it is acknowledged, because sendHasReadResponseForMessages() flags the held
    // copy, which has to exist by then.
    addMessage(message);
    if (shouldAckMessage(message, false))
        sendHasReadResponseForMessages({message});
    // Asked separately from the acknowledgement: one tells the sender, the other updates this
    // account's unread count, and the rules for the two may differ.
    if (shouldMarkMessageAsRead())
        markMessagesAsRead({message});
}

void ChatViewController::didReceiveCmdMessage(const ImMessage &cmdMessage)
{
    if (cmdMessage.conversationChatter == m_conversation.chatter)
        UIViewController_HUD::showHint(chatText("receiveCmd"));
}

void ChatViewController::didFailToSendMessage(const QString &messageId, const QString &chatter,
                                              const platform::ImErrorOpt &error)
{
    // The report gives an id and a chatter but no message, so the key is built as for a message of
    // this account.
    const ImMessageKey key = ownMessageKey(messageId);
    // Reports without an error, about another conversation or about a message not held here are
    // left alone.
    if (!error || chatter != m_conversation.chatter || !m_rows.heldMessage(key))
        return;
    // A message whose row is still being formatted is formatted from its held copy, failed too.
    if (m_rows.setDeliveryState(key, ImMessage::Failure) && m_tableView)
        m_tableView->reloadRowsAtIndexPaths({IndexPath(0, m_rows.rowOfMessage(key))});
    if (error->code == platform::ImError::MessageContainsForbiddenWords)
        UIViewController_HUD::showHint(chatText("message.forbiddenWords"), hintOffset());
}

// After a catch-up the rows are loaded anew, as messages may belong between those already shown.
void ChatViewController::didFinishedReceiveOfflineMessages(const QList<ImMessage> &offlineMessages)
{
    if (offlineMessages.isEmpty())
        return;
    if (shouldMarkMessageAsRead())
        client().markAllMessagesAsRead(m_chatter, m_conversationType);
    m_rows.clearTimeMark();
    // Asks for as many messages as are held plus those that arrived: with 20 held and 5 received,
    // the newest 25. The 5 may include messages of other conversations, in which case the page
    // simply reaches further back than before. The page replaces what is held.
    loadMoreMessagesFrom(platform::Clock::nowMSecsSinceEpoch() + 1,
                         int(m_rows.messages().size() + offlineMessages.size()), false);
}

// Closes the screen without animation when its group is gone for this account, for whatever reason
// was given.
void ChatViewController::didLeaveGroup(const platform::ImGroup &group, int, const platform::ImErrorOpt &)
{
    if (isChatGroup() && group.groupId == m_chatter)
        popScreen(false);
}

void ChatViewController::groupDidUpdateInfo(const platform::ImGroup &group, const platform::ImErrorOpt &error)
{
    if (!error && isChatGroup() && group.groupId == m_chatter && naviBar())
        setNaviBarTitle(group.groupSubject);
}

// Bubbles and cells report taps as named events with a map of values, and this method passes each
// on to its action. It returns true for unknown names as well.
bool ChatViewController::routerEventWithName(const QString &eventName, const QVariantMap &userInfo)
{
    namespace Events = IMChatRouterEvents;
    // An event without a message gives a default model here. The link, resend and menu branches do
    // not use it.
    const MessageModel model = userInfo.value(QLatin1String(Events::kMessageKey)).value<MessageModel>();
    if (eventName == QLatin1String(Events::kRouterEventTextURLTapEventName))
        chatTextCellUrlPressed(userInfo.value(QLatin1String(Events::kUrlKey)).toUrl());
    else if (eventName == QLatin1String(Events::kRouterEventAudioBubbleTapEventName))
        chatAudioCellBubblePressed(model);
    else if (eventName == QLatin1String(Events::kRouterEventImageBubbleTapEventName))
        chatImageCellBubblePressed(model);
    else if (eventName == QLatin1String(Events::kRouterEventLocationBubbleTapEventName))
        chatLocationCellBubblePressed(model);
    else if (eventName == QLatin1String(Events::kResendButtonTapEventName))
        resendMessageOfCell(userInfo.value(QLatin1String(Events::kShouldResendCell)));
    else if (eventName == QLatin1String(Events::kRouterEventChatCellVideoTapEventName))
        chatVideoCellPressed(model);
    else if (eventName == QLatin1String(Events::kRouterEventMenuTapEventName))
        sendTextMessage(userInfo.value(QStringLiteral("text")).toString());
    else if (eventName == QLatin1String(Events::kRouterEventChatHeadImageTapEventName))
        chatHeadImagePressed(model);
    return true;
}

// ----- table

int ChatViewController::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_rows.rows().size());
}

// Gives the table a cell for one row, reusing one that has scrolled out of sight where possible. A
// number outside the rows gives null.
platform::ui::TableViewCell *ChatViewController::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                                                const IndexPath &indexPath)
{
    const int row = indexPath.row();
    if (row < 0 || row >= m_rows.rows().size())
        return nullptr;
    const ChatRow &chatRow = m_rows.rows()[row];
    if (chatRow.isTime()) {
        // The cast is unchecked and relies on this identifier being used for time cells alone. A
        // new cell class needs an identifier of its own.
        auto *cell = static_cast<IMChatTimeCell *>(
            tableView->dequeueReusableCellWithIdentifier(QLatin1String(IMChatTimeCell::kReuseIdentifier)));
        if (!cell) {
            cell = new IMChatTimeCell;
            cell->setBackgroundColor(Qt::transparent);
            cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
        }
        cell->placeTimeLabel(chatRow.timeText, tableView->width());
        return cell;
    }
    const MessageModel &model = *chatRow.model;
    // The identifier depends on the model, so a reused cell was built for the same kind of bubble.
    const QString identifier = IMChatViewCell::cellIdentifierForMessageModel(model);
    auto *cell = static_cast<IMChatViewCell *>(tableView->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = new IMChatViewCell(model, identifier);
        cell->setBackgroundColor(Qt::transparent);
        cell->setSelectionStyle(platform::ui::TableViewCell::SelectionStyle::None);
    }
    // Needed for new and reused cells alike: a reused cell still shows the message it had before.
    cell->setMessageModel(model);
    return cell;
}

// Heights are worked out from the model without making a cell, so the table can measure rows that
// are out of sight. A number outside the rows has height 0.
std::optional<qreal> ChatViewController::tableViewHeightForRowAtIndexPath(TableView *,
                                                                          const IndexPath &indexPath)
{
    const int row = indexPath.row();
    if (row < 0 || row >= m_rows.rows().size())
        return 0.0;
    const ChatRow &chatRow = m_rows.rows()[row];
    if (chatRow.isTime())
        return kTimeRowHeight;
    return IMChatViewCell::tableViewHeightForRowWithObject(*chatRow.model);
}

// ----- toolbar

void ChatViewController::didSendText(const QString &text)
{
    if (!text.isEmpty())
        sendTextMessage(text);
}

void ChatViewController::inputTextViewWillBeginEditing(QVMessageToolBar *)
{
    // The menu is shared by the app. Emptying it keeps the copy and delete items of a bubble from
    // turning up while text is being edited.
    platform::ui::MenuController::sharedMenuController().setMenuItems({});
}

// Fits the table to a toolbar that grew or shrank, for example when the more panel opens, and
// keeps the newest message in sight.
void ChatViewController::didChangeFrameToHeight(qreal toHeight)
{
    if (!m_tableView)
        return;
    QRectF frame = m_tableView->frame();
    // QRectF::setY() moves the top edge and leaves the bottom where it is, so it changes the
    // height too. The height must therefore be set after it. With a view of 640, a navigation bar
    // of 64 and a toolbar grown to 246, it becomes 640 - 246 - 64 = 330.
    frame.setY(kNaviBarHeight);
    frame.setHeight(view()->height() - toHeight - kNaviBarHeight);
    m_tableView->setFrame(frame);
    scrollViewToBottom(false);
}

// ----- sending

int ChatViewController::messageType() const
{
    // A type that is neither a group nor a room is sent as a one-to-one message.
    return m_conversationType == ImMessage::GroupChat  ? ImMessage::GroupChat
           : m_conversationType == ImMessage::ChatRoom ? ImMessage::ChatRoom
                                                       : ImMessage::Chat;
}

void ChatViewController::sendImageMessage(const QImage &image)
{
    addMessage(ChatSendHelper::sendImageMessageWithImage(image, m_chatter, messageType(), false,
                                                         ChatSendHelper::extUsedInSend()));
}

void ChatViewController::sendAudioMessage(const ImMessageBody &voice)
{
    addMessage(
        ChatSendHelper::sendVoice(voice, m_chatter, messageType(), false, ChatSendHelper::extUsedInSend()));
}

void ChatViewController::sendVideoMessage(const ImMessageBody &video)
{
    addMessage(
        ChatSendHelper::sendVideo(video, m_chatter, messageType(), false, ChatSendHelper::extUsedInSend()));
}

void ChatViewController::sendLocationLatitude(double latitude, double longitude, const QString &address)
{
    addMessage(ChatSendHelper::sendLocationLatitude(latitude, longitude, address, m_chatter, messageType(),
                                                    false, ChatSendHelper::extUsedInSend()));
}

void ChatViewController::keyBoardHidden()
{
    if (m_chatToolBar)
        m_chatToolBar->endEditing(true);
}

// ----- recording

void ChatViewController::endHoldThatRecordsNothing()
{
    // The button would go on reading "松开 发送" under the finger with nothing to send.
    if (m_chatToolBar)
        m_chatToolBar->cancelTouchRecord();
}

// Starts a recording when the record button is pressed. The permission may take a while to be
// answered, so the state of the button is looked at again before anything is recorded.
void ChatViewController::didStartRecordingVoiceAction(platform::ui::View *recordView)
{
    if (QVsystemAuthTool::systemMicrophoneNotAuth()) {
        endHoldThatRecordsNothing();
        return;
    }
    QPointer<ChatViewController> self(this);
    QPointer<platform::ui::View> overlay(recordView);
    canRecord([self, overlay](bool allowed) {
        // The finger may have been lifted while the user was being asked. A recording begun now
        // would have no release to end it.
        if (!self || !self->m_chatToolBar || !self->m_chatToolBar->recordButton()->isTracking())
            return;
        if (!allowed) {
            // A refusal has had its alert; a machine without a microphone has had nothing yet.
            if (platform::PrivacyAuthorization::instance().microphoneStatus() ==
                platform::AuthorizationStatus::Restricted)
                UIViewController_HUD::showHint(chatText("message.startRecordFail"));
            self->endHoldThatRecordsNothing();
            return;
        }
        // The overlay belongs to the caller and may have been destroyed meanwhile, in which case
        // the recording goes on without it.
        if (overlay) {
            // Covers the area between the two bars: in a view 640 high with a navigation bar of
            // 64, the overlay is 640 - 64 - 44 = 532 high.
            overlay->setFrame(QRectF(0, kNaviBarHeight, self->view()->width(),
                                     self->view()->height() - kNaviBarHeight - kChatTabBarHeight));
            self->view()->addSubview(overlay);
            overlay->show();
            overlay->raise();
        }
        // Joins the time in whole seconds and a random number from 0 to 99999, without a
        // separator: 9000 ms and 42 give "942". The random part keeps two recordings begun in the
        // same second apart.
        const QString fileName = QStringLiteral("%1%2")
                                     .arg(qint32(platform::Clock::nowMSecsSinceEpoch() / 1000))
                                     .arg(QRandomGenerator::global()->bounded(100000));
        IMCDDeviceManager::sharedInstance().asyncStartRecordingWithFileName(
            fileName, [self](const IMDeviceErrorOpt &error) {
                if (!error)
                    return;
                // Said, not only logged: held in silence, the button would leave the user guessing.
                qCInfo(lcChatMedia).noquote() << "recording did not start:" << error->key;
                UIViewController_HUD::showHint(chatText("message.startRecordFail"));
                if (self)
                    self->endHoldThatRecordsNothing();
            });
    });
}

void ChatViewController::didCancelRecordingVoiceAction(platform::ui::View *)
{
    IMCDDeviceManager::sharedInstance().cancelCurrentRecording();
}

void ChatViewController::didFinishRecoingVoiceAction(platform::ui::View *)
{
    IMCDDeviceManager &devices = IMCDDeviceManager::sharedInstance();
    // A hold that was refused or failed to start has nothing to stop, and so sends nothing.
    if (!devices.isRecording())
        return;
    QPointer<ChatViewController> self(this);
    devices.asyncStopRecordingWithCompletion(
        [self](const QString &amrPath, int duration, const IMDeviceErrorOpt &error) {
            if (!self)
                return;
            // An error at the end of a recording is shown as one that was too short. The button is
            // disabled until the notice goes, so that a new hold cannot begin under it.
            if (error) {
                UIViewController_HUD::showHudInView(self, self->view(), chatText("media.timeShort"));
                if (self->m_chatToolBar)
                    self->m_chatToolBar->recordButton()->setEnabled(false);
                // The screen is the owner of the timed task. The destructor cancels its tasks, so
                // the code inside can use the screen without testing it.
                platform::Scheduler::instance().after(self, kChatTooShortHintMSecs, [self] {
                    UIViewController_HUD::hideHud(self);
                    if (self->m_chatToolBar)
                        self->m_chatToolBar->recordButton()->setEnabled(true);
                });
                return;
            }
            ImMessageBody voice;
            voice.type = ImMessageBody::Voice;
            voice.localPath = amrPath;
            voice.displayName = QStringLiteral("audio");
            voice.duration = duration;
            // Read when the recording is complete, so that the size sent with the message is that
            // of the finished file.
            voice.fileLength = QFileInfo(amrPath).size();
            self->sendAudioMessage(voice);
        });
}

// Runs when the app goes into the background: a hold on the record button is given up without
// sending, and a voice that plays is stopped with the audio category changed back.
void ChatViewController::didInterruptionRecordAudio()
{
    if (m_chatToolBar)
        m_chatToolBar->cancelTouchRecord();
    client().markAllMessagesAsRead(m_chatter, m_conversationType);
    if (m_isPlayingAudio)
        stopAudioPlayingWithChangeCategory(true);
}

void ChatViewController::stopAudioPlayingWithChangeCategory(bool changeCategory)
{
    // The screen stays the device manager's delegate: the next voice it plays still follows the
    // proximity sensor.
    IMCDDeviceManager &devices = IMCDDeviceManager::sharedInstance();
    devices.stopPlayingWithChangeCategory(changeCategory);
    devices.disableProximitySensor();
    // The manager forgets the playing voice before the rows are marked. If it did not, the next
    // reloadData() would find its key and put the mark back.
    messageReadManager().stopMessageAudioModel();
    // Without a current voice, the mark is taken from every voice row.
    markVoiceRows(nullptr, nullptr);
    m_isPlayingAudio = false;
}

// A call that reports a state without an end reason silences a voice message being played. The
// device manager is asked, not m_isPlayingAudio, so playback begun elsewhere stops too. No change
// of audio category is requested here.
void ChatViewController::callSessionStatusChanged(const platform::ImCallSession &, int reason,
                                                  const platform::ImErrorOpt &)
{
    if (reason == platform::ImCallSession::NoReason && IMCDDeviceManager::sharedInstance().isPlaying())
        stopAudioPlayingWithChangeCategory(false);
}

// ----- the more panel

platform::ui::ImagePicker *ChatViewController::imagePicker()
{
    if (!m_imagePicker)
        m_imagePicker = std::make_unique<platform::ui::ImagePicker>(view());
    return m_imagePicker.get();
}

void ChatViewController::moreViewPhotoAction(QVChatBarMoreView *)
{
    if (QVsystemAuthTool::systemPhotoLibraryNotAuth())
        return;
    platform::UserDefaults::standardUserDefaults().setBool(true,
                                                           QLatin1String(QVDefaultsKeys::kIsShowPickerKey));
    keyBoardHidden();
    platform::ui::ImagePicker *picker = imagePicker();
    picker->setSourceType(platform::ui::ImagePicker::SourceType::PhotoLibrary);
    QPointer<ChatViewController> self(this);
    picker->setFinishedHandler([self](const platform::ui::ImagePicker::Result &result) {
        if (!self)
            return;
        // A result without pictures is treated as a cancel, so that the picker flag is reset and
        // the chat becomes visible again.
        if (result.pictures.isEmpty()) {
            self->imagePickerControllerDidCancel();
            return;
        }
        // Only the first picture is sent. The map has the form that
        // imagePickerDidFinishPickingMediaWithInfo() reads.
        self->imagePickerDidFinishPickingMediaWithInfo(
            {{QStringLiteral("mediaType"), QStringLiteral("public.image")},
             {QStringLiteral("originalImage"), result.pictures.first().image}});
    });
    picker->setCancelledHandler([self] {
        if (self)
            self->imagePickerControllerDidCancel();
    });
    // The picker covers the chat: acknowledgements wait until it goes.
    setIsInvisible(true);
    // Called last: the handlers and the invisible flag must be in place in case the picker
    // finishes before this call returns.
    picker->pick();
}

void ChatViewController::moreViewTakePicAction(QVChatBarMoreView *)
{
    if (QVsystemAuthTool::systemCameraNotAuth())
        return;
    // A desktop has no camera to take a picture or a movie with.
    if (!platform::ui::ImagePicker::isSourceTypeAvailable(platform::ui::ImagePicker::SourceType::Camera)) {
        UIViewController_HUD::showHint(chatText("message.cameraUnavailable"));
        return;
    }
    platform::UserDefaults::standardUserDefaults().setBool(true,
                                                           QLatin1String(QVDefaultsKeys::kIsShowPickerKey));
    keyBoardHidden();
    platform::ui::ImagePicker *picker = imagePicker();
    picker->setSourceType(platform::ui::ImagePicker::SourceType::Camera);
    setIsInvisible(true);
    picker->pick();
}

void ChatViewController::moreViewLocationAction(QVChatBarMoreView *)
{
    keyBoardHidden();
    ZRMyViewController *picker =
        QVScreenRegistry::createByClassName(QStringLiteral("LocationViewController"));
    // The registry gives null for a screen it cannot make.
    if (!picker)
        return;
    // The screen stays under the location screen on the stack, so it outlives its delegate use.
    if (auto *location = qobject_cast<LocationViewController *>(picker))
        location->setDelegate(this);
    // The navigation controller takes the new screen over. Without one nobody else would own it,
    // so it is deleted here.
    if (navigationController())
        navigationController()->pushViewController(picker, true);
    else
        delete picker;
}

void ChatViewController::moreViewAudioCallAction(QVChatBarMoreView *)
{
    if (QVsystemAuthTool::systemMicrophoneNotAuth())
        return;
    keyBoardHidden();
    // The call itself is started by whoever listens. This screen observes the same notification,
    // and the map makes handleCallNotification() treat the chat as covered. Type 0 asks for a
    // voice call, while moreViewVideoCallAction() sends 1.
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QLatin1String(QVNotificationNames::kCallOutWithChatterNotification),
        QVariantMap{{QStringLiteral("chatter"), m_chatter}, {QStringLiteral("type"), 0}});
}

void ChatViewController::moreViewVideoCallAction(QVChatBarMoreView *)
{
    if (QVsystemAuthTool::systemCameraNotAuth())
        return;
    keyBoardHidden();
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QLatin1String(QVNotificationNames::kCallOutWithChatterNotification),
        QVariantMap{{QStringLiteral("chatter"), m_chatter}, {QStringLiteral("type"), 1}});
}

void ChatViewController::imagePickerDidFinishPickingMediaWithInfo(const QVariantMap &info)
{
    platform::UserDefaults::standardUserDefaults().setBool(false,
                                                           QLatin1String(QVDefaultsKeys::kIsShowPickerKey));
    // A movie goes through an export and is sent later; anything else is taken as a picture and
    // sent now.
    if (info.value(QStringLiteral("mediaType")).toString() == QLatin1String("public.movie"))
        sendPickedMovie(info.value(QStringLiteral("mediaURL")).toUrl());
    else
        sendImageMessage(info.value(QStringLiteral("originalImage")).value<QImage>());
    // The picker is gone, so acknowledgements held back while it covered the chat are sent.
    setIsInvisible(false);
}

void ChatViewController::imagePickerControllerDidCancel()
{
    platform::UserDefaults::standardUserDefaults().setBool(false,
                                                           QLatin1String(QVDefaultsKeys::kIsShowPickerKey));
    setIsInvisible(false);
}

// Exports a movie to MP4 beside the original and reports through completion. An empty URL means
// failure, with the reason in error.
void ChatViewController::convert2Mp4(const QUrl &movieUrl,
                                     std::function<void(const QUrl &mp4Url, const QString &error)> completion)
{
    const QString input = movieUrl.toLocalFile();
    const QFileInfo info(input);
    // completeBaseName() drops just the last suffix: "/tmp/clip.1.mov" becomes "/tmp/clip.1.mp4".
    // For an input already ending in ".mp4" the output path is the same as the input path.
    const QString output = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".mp4");
    platform::media::MovieExport::exportToMp4Async(
        input, output, [completion, output](bool exported, const QString &error) {
            if (completion)
                completion(exported ? QUrl::fromLocalFile(output) : QUrl(), error);
        });
}

void ChatViewController::sendPickedMovie(const QUrl &movieUrl)
{
    QPointer<ChatViewController> self(this);
    convert2Mp4(movieUrl, [self, movieUrl](const QUrl &mp4Url, const QString &error) {
        if (mp4Url.isEmpty()) {
            // The picked movie stays where it is; nothing is sent.
            qCInfo(lcChatMedia).noquote() << "movie export failed:" << error;
            if (self)
                UIViewController_HUD::showHint(chatText("message.videoExportFail"));
            return;
        }
        const QString picked = movieUrl.toLocalFile();
        // The picked movie is removed once its MP4 exists, unless the two are the same file, which
        // would delete what is about to be sent. This is done before the screen is tested, so the
        // file goes even if the chat has closed. A failed removal is logged and the movie is still
        // sent.
        if (picked != mp4Url.toLocalFile() && QFileInfo::exists(picked) && !QFile::remove(picked))
            qCInfo(lcChatMedia).noquote() << QStringLiteral("failed to remove file, error:%1.").arg(picked);
        if (!self)
            return;
        ImMessageBody video;
        video.type = ImMessageBody::Video;
        video.localPath = mp4Url.toLocalFile();
        video.displayName = QStringLiteral("video.mp4");
        video.fileLength = QFileInfo(video.localPath).size();
        self->sendVideoMessage(video);
    });
}

// ----- bubble actions

MessageReadManager &ChatViewController::messageReadManager() const
{
    return MessageReadManager::defaultManager();
}

// Passes true to say that the user opened the message. The collecting passes use false, so the
// rule can treat content that must be opened, such as a voice, differently from content that is
// read on sight.
void ChatViewController::acknowledgeOpened(const ImMessage &message)
{
    if (shouldAckMessage(message, true))
        sendHasReadResponseForMessages({message});
}

void ChatViewController::chatTextCellUrlPressed(const QUrl &url)
{
    // Only web addresses leave the app; a tel:, sms: or app link in someone's text is not launched.
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return;
    platform::UrlOpener::openUrl(url);
}

// Plays a tapped voice, fetching it first if needed. While a download is running the tap gives a
// hint and starts no second one.
void ChatViewController::chatAudioCellBubblePressed(const MessageModel &model)
{
    if (model.message.bodies.isEmpty() || model.type != ImMessageBody::Voice)
        return;
    const ImMessageBody &body = model.message.bodies.first();
    if (body.attachmentDownloadStatus == ImMessageBody::Downloading) {
        UIViewController_HUD::showHint(chatText("message.downloadingAudio"));
        return;
    }
    // The file itself is looked for, since a message can name a path whose file has since been
    // deleted.
    const bool onDevice =
        !model.chatVoice.localPath.isEmpty() && QFileInfo::exists(model.chatVoice.localPath);
    if (onDevice && body.attachmentDownloadStatus != ImMessageBody::DownloadFailed) {
        playVoice(model);
        return;
    }
    // Not fetched yet, or the fetch failed: fetched now, then played.
    UIViewController_HUD::showHint(chatText("message.downloadingAudio"));
    QPointer<ChatViewController> self(this);
    client().asyncFetchMessageAttachment(
        model.message, nullptr, [self](const ImMessage &fetched, const platform::ImErrorOpt &error) {
            if (!self || error)
                return;
            // The held copy is replaced before the row is looked up, so the fetched state is kept
            // even if there is no row to show it. Without a row the voice is not played.
            self->m_rows.replaceHeldMessage(fetched);
            const int row = self->m_rows.rowOfMessage(ImMessageKey::of(fetched));
            if (row < 0)
                return;
            ImMessage current = fetched;
            MessageModel model = self->m_rows.modelWithMessage(current);
            const MessageModel &shown = *self->m_rows.rows()[row].model;
            // The name and photo are copied from the row on screen, so the new model does not
            // alter them. They must be read before replaceModel(), as shown refers to the model
            // being replaced.
            model.nickName = shown.nickName;
            model.headImageURL = shown.headImageURL;
            self->m_rows.replaceModel(row, model);
            self->playVoice(model);
        });
}

// Marks a voice as the playing one and starts it. The model is taken by value, because preparing
// it changes it and the result is written back to the held message and the row.
void ChatViewController::playVoice(MessageModel model)
{
    acknowledgeOpened(model.message);
    const int row = m_rows.rowOfMessage(model.key());
    // The caller's copy may be older than the row. Whether this voice is playing now is read from
    // the row before the manager decides if playback starts.
    if (row >= 0)
        model.isPlaying = m_rows.rows()[row].model->isPlaying;
    const bool starts = messageReadManager().prepareMessageAudioModel(
        model, [this](const MessageModel *previous, const MessageModel *current) {
            markVoiceRows(previous, current);
        });
    // The played mark goes into the held message too, so rows made again keep it.
    m_rows.replaceHeldMessage(model.message);
    if (row >= 0) {
        m_rows.replaceModel(row, model);
        if (m_tableView)
            m_tableView->reloadData();
    }
    if (!starts) {
        m_isPlayingAudio = false;
        IMCDDeviceManager::sharedInstance().disableProximitySensor();
        return;
    }
    m_isPlayingAudio = true;
    IMCDDeviceManager &devices = IMCDDeviceManager::sharedInstance();
    // The sensor is on just while a voice plays; its changes arrive in proximitySensorChanged()
    // and choose between speaker and earpiece.
    devices.enableProximitySensor();
    QPointer<ChatViewController> self(this);
    devices.asyncPlayingWithPath(model.chatVoice.localPath, [self](const IMDeviceErrorOpt &error) {
        // A clip that cannot be played (no audio output, say) is told, not left to silence.
        if (error)
            UIViewController_HUD::showHint(chatText("error.palyFail"));
        // Reached at the end of the clip and on failure alike. The shared manager is reset even if
        // the screen has closed, since another chat would otherwise find an old voice marked as
        // playing.
        MessageReadManager::defaultManager().stopMessageAudioModel();
        if (!self)
            return;
        self->markVoiceRows(nullptr, nullptr);
        self->m_isPlayingAudio = false;
        IMCDDeviceManager::sharedInstance().disableProximitySensor();
    });
}

// Walks through the voice rows and sets the playing mark on the current one alone. The previous
// voice needs no lookup of its own, as the walk clears it. A null current clears them all.
void ChatViewController::markVoiceRows(const MessageModel *, const MessageModel *current)
{
    // At most the current voice shows as playing.
    const ImMessageKey playing = current ? current->key() : ImMessageKey{};
    for (int row = 0; row < m_rows.rows().size(); ++row) {
        const ChatRow &chatRow = m_rows.rows()[row];
        if (chatRow.isTime() || chatRow.model->type != ImMessageBody::Voice)
            continue;
        // The test for an empty id keeps the default key, used when nothing plays, from matching a
        // message that has no id.
        const bool isPlaying = !playing.messageId.isEmpty() && chatRow.model->key() == playing;
        if (chatRow.model->isPlaying == isPlaying)
            continue;
        MessageModel model = *chatRow.model;
        model.isPlaying = isPlaying;
        m_rows.replaceModel(row, model);
    }
    if (m_tableView)
        m_tableView->reloadData();
}

// Opens a tapped picture in steps: without a thumbnail the tap fetches that and ends, otherwise
// the full picture is shown, after a download if it is not on the device.
void ChatViewController::chatImageCellBubblePressed(const MessageModel &model)
{
    const ImMessageBody &body = model.messageBody;
    if (body.type != ImMessageBody::Image && body.type != ImMessageBody::Video)
        return;
    QPointer<ChatViewController> self(this);
    // For a picture this account sent, the original file is still here, so no thumbnail is needed
    // to go on.
    const bool ownFile = !model.localPath.isEmpty() && QFileInfo::exists(model.localPath) && model.isSender;
    if (!ownFile && body.thumbnailDownloadStatus != ImMessageBody::Downloaded) {
        client().asyncFetchMessageThumbnail(
            model.message, nullptr, [self](const ImMessage &fetched, const platform::ImErrorOpt &error) {
                if (!self)
                    return;
                if (error)
                    UIViewController_HUD::showHint(chatText("message.thumImageFail"));
                else
                    self->reloadTableViewDataWithMessage(fetched);
            });
        return;
    }
    // A movie comes this far just to have its thumbnail fetched; chatVideoCellPressed() plays it.
    if (body.type != ImMessageBody::Image)
        return;
    const QString path =
        model.message.bodies.isEmpty() ? model.localPath : model.message.bodies.first().localPath;
    // Messages sent from here were never downloaded, so being the sender counts as having the
    // file. Its existence is checked next.
    const bool downloaded = body.attachmentDownloadStatus == ImMessageBody::Downloaded || model.isSender;
    if (downloaded && !path.isEmpty() && QFileInfo::exists(path)) {
        showImageAtPath(model, path);
        return;
    }
    UIViewController_HUD::showHudInView(this, view(), chatText("message.downloadingImage"));
    client().asyncFetchMessageAttachment(
        model.message, nullptr, [self, model](const ImMessage &fetched, const platform::ImErrorOpt &error) {
            if (!self)
                return;
            UIViewController_HUD::hideHud(self);
            // The fetched message names the file's place; the model's own path serves when it
            // comes without a body.
            const QString fetchedPath =
                fetched.bodies.isEmpty() ? model.localPath : fetched.bodies.first().localPath;
            if (error || fetchedPath.isEmpty()) {
                UIViewController_HUD::showHint(chatText("message.imageFail"));
                return;
            }
            self->showImageAtPath(model, fetchedPath);
        });
}

void ChatViewController::showImageAtPath(const MessageModel &model, const QString &path)
{
    acknowledgeOpened(model.message);
    const QImage image(path);
    // A file that does not decode as a picture is logged and no browser opens.
    if (image.isNull()) {
        qCInfo(lcChatMedia).noquote() << QStringLiteral("Read %1 failed!").arg(path);
        return;
    }
    // The browser covers the chat; on return viewWillAppear() leaves the scroll position as it
    // was.
    m_isScrollToBottom = false;
    messageReadManager().showBrowserWithImages({QVariant::fromValue(image)});
}

// Plays a tapped movie from the device, or downloads it first under a progress notice. The message
// is acknowledged in both cases before playing, and not when the download fails.
void ChatViewController::chatVideoCellPressed(const MessageModel &model)
{
    const QString path =
        model.message.bodies.isEmpty() ? model.localPath : model.message.bodies.first().localPath;
    const bool downloaded =
        model.messageBody.attachmentDownloadStatus == ImMessageBody::Downloaded || model.isSender;
    if (downloaded && !path.isEmpty() && QFileInfo::exists(path)) {
        acknowledgeOpened(model.message);
        playVideoWithVideoPath(path);
        return;
    }
    UIViewController_HUD::showHudInView(this, view(), chatText("message.downloadingVideo"));
    QPointer<ChatViewController> self(this);
    client().asyncFetchMessageAttachment(
        model.message, nullptr, [self, model](const ImMessage &fetched, const platform::ImErrorOpt &error) {
            if (!self)
                return;
            UIViewController_HUD::hideHud(self);
            if (error) {
                UIViewController_HUD::showHint(chatText("message.videoFail"));
                return;
            }
            // A fetched message without an id could not be matched to a held one, so the tapped
            // message is acknowledged in its place.
            self->acknowledgeOpened(fetched.messageId.isEmpty() ? model.message : fetched);
            const QString fetchedPath =
                fetched.bodies.isEmpty() ? model.localPath : fetched.bodies.first().localPath;
            if (!fetchedPath.isEmpty())
                self->playVideoWithVideoPath(fetchedPath);
        });
}

void ChatViewController::playVideoWithVideoPath(const QString &path)
{
    m_isScrollToBottom = false;
    presentMoviePlayer(path);
}

void ChatViewController::presentMoviePlayer(const QString &path)
{
    platform::ui::MoviePlayerViewController::presentMovie(QUrl::fromLocalFile(path), view());
}

// Opens the map screen at the coordinates of the message. As with the media bubbles, the scroll
// position is kept for the return.
void ChatViewController::chatLocationCellBubblePressed(const MessageModel &model)
{
    m_isScrollToBottom = false;
    ZRMyViewController *location = QVScreenRegistry::createByClassName(
        QStringLiteral("LocationViewController"),
        {{QStringLiteral("latitude"), model.latitude}, {QStringLiteral("longitude"), model.longitude}});
    if (!location)
        return;
    if (navigationController())
        navigationController()->pushViewController(location, true);
    else
        delete location;
}

void ChatViewController::chatHeadImagePressed(const MessageModel &model)
{
    const QVariantMap user = QVChatUserManager::sharedInstance().chatUserWithloginUser(model.username);
    // A sender without a stored record has no page to open.
    if (user.isEmpty())
        return;
    // The record's type 1 becomes page type 2 and other values become 3; a record without a type
    // reads as 0 and so gives 3.
    const int type = user.value(QStringLiteral("type")).toInt() == 1 ? 2 : 3;
    ZRMyViewController *page = QVScreenRegistry::createByClassName(
        QStringLiteral("QVUserWeiboViewController"),
        {{QStringLiteral("weiboUserId"), model.username},
         {QStringLiteral("userNickName"), user.value(QStringLiteral("name")).toString()},
         {QStringLiteral("weiboType"), type}});
    if (page)
        tabPushViewController(page);
}

// Sends a failed or pending message again when its button is tapped. Messages in other states are
// left alone, so one already delivered is not sent twice.
void ChatViewController::resendMessageOfCell(const QVariant &cellValue)
{
    auto *cell = cellValue.value<IMChatViewCell *>();
    if (!cell)
        return;
    // A reference into the cell, which is given a new model when its row is reloaded. It is
    // therefore not used after the resend below.
    const MessageModel &model = cell->messageModel();
    if (model.status() != ImMessage::Failure && model.status() != ImMessage::Pending)
        return;
    const ImMessage sending = client().asyncResendMessage(model.message, nullptr, nullptr);
    // The returned message carries the new state, which is put into m_rows first so that the
    // reload draws it. The final result arrives later through didSendMessage().
    m_rows.setDeliveryState(ImMessageKey::of(sending), sending.deliveryState);
    const int row = m_rows.rowOfMessage(ImMessageKey::of(sending));
    if (row < 0 || !m_tableView)
        return;
    m_tableView->beginUpdates();
    m_tableView->reloadRowsAtIndexPaths({IndexPath(0, row)});
    m_tableView->endUpdates();
}

// Held to the ear, the voice moves to the earpiece; taken away, it returns to the speaker.
// playVoice() switches the sensor on, and it is switched off when the voice ends or the screen is
// left.
void ChatViewController::proximitySensorChanged(bool isCloseToUser)
{
    IMCDDeviceManager::sharedInstance().routeSpeakerToEarpiece(isCloseToUser);
}
