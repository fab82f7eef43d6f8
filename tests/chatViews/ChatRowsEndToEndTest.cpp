// The chat rows in a window against the in-process server: the parent 13800000002 signed in with the
// local IM client, a conversation with the teacher 2002 of every kind, own and received, single and
// group, shown by a small screen that takes the router events as the chat screen will.
#include <algorithm>
#include <memory>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFontMetricsF>
#include <QImage>

#include <gtest/gtest.h>

#include "ChatRowsTestSupport.h"
#include "SimDemoSeed.h"
#include "app/QVAppWiring.h"
#include "chatViews/IMChatAudioBubbleView.h"
#include "chatViews/IMChatRowLayout.h"
#include "chatViews/IMChatTextBubbleView.h"
#include "chatViews/IMChatTimeCell.h"
#include "chatViews/IMChatVideoBubbleView.h"
#include "chatViews/IMChatViewCell.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/chat/MessageModelManager.h"
#include "core/messages/QVChatUserLookup.h"
#include "core/messages/QVChatUserManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioPlayer.h"
#include "platform/media/RecordingAudioOutput.h"
#include "platform/media/WavFile.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/AttributedLabel.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"
#include "support/SimServerFixture.h"

// The app's images live in the static app library and need registering once.
static void chatRowsEndToEndInitResources()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside the
    // anonymous one below.
    Q_INIT_RESOURCE(resources);
}

namespace {

using namespace sim::demo;
using platform::ImMessage;
using platform::ImMessageBody;
using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;
namespace Events = IMChatRouterEvents;

const QString kTeacher = QStringLiteral("2002"); // 陈志强
const QString kTeacherUserPath = QStringLiteral("brell_spring/rest/user/2002");
// Must name the same file as the remotePath that teacherMessages() gives its picture, or the route
// and the held fault miss the request.
const QString kPicturePath = QStringLiteral("brell_spring/file/chatprobe/picture.jpg");
const QString kGroup = QStringLiteral("room1011");

// Keeps a copy of each message in order of arrival; conversation() waits on the count and builds
// its models from these copies.
struct Inbox : platform::ImChatListener
{
    QList<ImMessage> received;
    void didReceiveMessage(const ImMessage &message) override { received << message; }
};

// A screen with a table of chat rows (a time row, then the messages) that fills in the senders from
// the chat-user cache, looking each unknown one up once, and takes every router event.
class ChatRowsScreen : public platform::ui::ViewController,
                       public UIResponder_Router::Responder,
                       public platform::ui::TableViewDataSource,
                       public platform::ui::TableViewDelegate
{
public:
    explicit ChatRowsScreen(QList<MessageModel> models) : m_models(std::move(models)) {}

    TableView *table() const { return m_table; }
    QList<chatrows::RoutedEvent> events;
    // Goes up once for each cell the table asks for, the time row included, so an unchanged count
    // shows that the table did not reload.
    int cellRequests = 0;

    // Row 0 is the time row, so the model at index i sits in row i + 1: the first model is row 1.
    // An unknown id gives -1, which is not a row that showRow() can use.
    int rowOf(const QString &messageId) const
    {
        for (int i = 0; i < m_models.size(); ++i)
            if (m_models[i].messageId() == messageId)
                return i + 1;
        return -1;
    }
    // Scrolls without animation and lays out at once, so the cell exists when it is asked for. The
    // result is null for the time row, which is another class. Cells are reused, so a pointer from
    // here may show another message after the next scroll or reload; fetch it again then.
    IMChatViewCell *showRow(int row)
    {
        m_table->scrollToRowAtIndexPath(IndexPath(0, row), TableView::ScrollPosition::Middle, false);
        m_table->layoutIfNeeded();
        return qobject_cast<IMChatViewCell *>(m_table->cellForRowAtIndexPath(IndexPath(0, row)));
    }
    // Takes a table row, not a model index, and must not be given row 0. The reload makes the
    // table ask for the row again, and that is how the new model reaches a cell.
    void setModel(int row, const MessageModel &model)
    {
        m_models[row - 1] = model;
        m_table->reloadRowsAtIndexPaths({IndexPath(0, row)});
    }
    const MessageModel &model(int row) const { return m_models.at(row - 1); }

    // Records the event and returns true, which takes it and ends its travel.
    bool routerEventWithName(const QString &name, const QVariantMap &userInfo) override
    {
        events.append({name, userInfo});
        return true;
    }

    // One more than the models, for the time row at the top.
    int tableViewNumberOfRowsInSection(TableView *, int) override { return int(m_models.size()) + 1; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        ++cellRequests;
        if (indexPath.row() == 0) {
            // The cast is unchecked; it holds because time cells are the ones made for this
            // identifier.
            auto *cell = static_cast<IMChatTimeCell *>(
                table->dequeueReusableCellWithIdentifier(QLatin1String(IMChatTimeCell::kReuseIdentifier)));
            if (!cell)
                cell = new IMChatTimeCell;
            cell->placeTimeLabel(QStringLiteral("今天 上午 9:30"), table->width());
            return cell;
        }
        const MessageModel &model = m_models.at(indexPath.row() - 1);
        // The identifier comes from the model, so a dequeued cell was built for a model with the
        // same identifier and its bubble fits this one.
        const QString identifier = IMChatViewCell::cellIdentifierForMessageModel(model);
        auto *cell = static_cast<IMChatViewCell *>(table->dequeueReusableCellWithIdentifier(identifier));
        if (!cell)
            cell = new IMChatViewCell(model, identifier);
        // Needed for new and reused cells alike: a reused cell still holds the message of the row
        // it showed before, and its taps would report that one.
        cell->setMessageModel(model);
        return cell;
    }
    // Works from the model alone, so the table can learn a row's height before it has a cell.
    std::optional<qreal> tableViewHeightForRowAtIndexPath(TableView *, const IndexPath &indexPath) override
    {
        if (indexPath.row() == 0)
            return IMChatRowLayout::kTimeRowHeight;
        return IMChatViewCell::tableViewHeightForRowWithObject(m_models.at(indexPath.row() - 1));
    }

protected:
    void viewDidLoad() override
    {
        // Leaves 64 points free at the top and takes them off the height: a view of 375 by 667
        // gets a table of 375 by 603 whose bottom edge still meets the view's.
        m_table = new TableView(QRectF(QPointF(0, 64), view()->frame().size() - QSizeF(0, 64)),
                                TableView::Style::Plain);
        m_table->setSeparatorStyle(TableView::SeparatorStyle::None);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
        view()->addSubview(m_table);
        // Comes last because a lookup's answer reloads m_table, which must exist by then.
        fillSenders();
    }

private:
    // Names and head photos from the cache; an unknown sender is looked up once and the rows redrawn.
    void fillSenders()
    {
        QVChatUserManager &cache = QVChatUserManager::sharedInstance();
        for (MessageModel &model : m_models) {
            // Runs again for all models after each answer, so one answer fills every row of that
            // sender.
            const QVariantMap record = cache.chatUserWithloginUser(model.username);
            if (!record.isEmpty()) {
                model.nickName = record.value(QStringLiteral("name")).toString();
                model.headImageURL = QUrl(QVChatUserManager::headImageUrlWithUserInfo(record));
            } else if (!model.username.isEmpty() && !m_lookups.contains(model.username)) {
                // The map keeps the lookup alive until it answers and also marks the sender as
                // asked. It is filled before the request starts, and the entry stays, so a sender
                // whose answer leaves the cache empty is not asked for again.
                auto lookup = std::make_shared<QVChatUserLookup>();
                m_lookups.insert(model.username, lookup);
                // The answer's own data is ignored: the refill reads the cache again, so names and
                // photos have a single source.
                lookup->requestUserInfoWithUserId(model.username, [this](const QVariantMap &) {
                    fillSenders();
                    m_table->reloadData();
                });
            }
        }
    }

    QList<MessageModel> m_models;
    TableView *m_table = nullptr;
    QHash<QString, std::shared_ptr<QVChatUserLookup>> m_lookups;
};

// Each test starts with the parent signed in twice, to the school server and to the IM client, and
// with the picture route in place. showScreen() then puts the models from conversation() in a
// window, and tap() drives it.
class ChatRowsEndToEndTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        chatRowsEndToEndInitResources();
        QVAppWiring::install();
        m_doubles = std::make_unique<support::ServiceDoubles>();
        // A fatal failure inside actAs() would return from actAs() alone; the macro stops SetUp()
        // as well.
        ASSERT_NO_FATAL_FAILURE(actAs(kParentAccount, QVUserTool::kUserTypeParent, kSchoolA));
        platform::LocalImClient &im = m_doubles->im();
        // The call returns an error if there is one, so false means that the registration
        // succeeded.
        ASSERT_FALSE(
            im.registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {}));
        im.addAccount(QString::number(kParent), QStringLiteral("pw"));
        bool in = false;
        // The flag is set only by an answer without an error, so a refused login leaves the wait
        // below unsatisfied.
        im.asyncLogin(QString::number(kParent), QStringLiteral("pw"),
                      [&](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
        QINDRA_PUMP_UNTIL(in);
        // The client is given the address of a member of the fixture, so TearDown() must take it
        // out again before the client goes.
        im.addChatListener(&inbox);

        // The picture's file, served by the file area; a test may hold its answer.
        QImage jpeg(400, 300, QImage::Format_RGB32);
        jpeg.fill(QColor(32, 194, 219));
        // The JPEG is encoded into a member because the route reads it on every request, long
        // after SetUp() has returned.
        QBuffer buffer(&m_pictureBytes);
        buffer.open(QIODevice::WriteOnly);
        jpeg.save(&buffer, "JPG");
        simServer().addRoute(
            QStringLiteral("GET"), kPicturePath,
            [this](const sim::SimRequest &) { return sim::SimResponse::bytes("image/jpeg", m_pictureBytes); },
            sim::SimAccess::File);
    }

    void TearDown() override
    {
        m_doubles->im().removeChatListener(&inbox);
        // Objects passed to deleteLater() wait for an event loop that may not run again, so they
        // are deleted here while the window and the services still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The window goes before the service doubles, so views that are being destroyed can still
        // reach the services.
        window.reset();
        m_doubles.reset();
        SimServerFixture::TearDown();
    }

    platform::LocalImClient &im() { return m_doubles->im(); }

    // One received message of each kind from the teacher, in the single chat or the class group.
    QList<ImMessage> teacherMessages(int messageType)
    {
        // Ids are "t", the tag and the index in bodies: "ts1" is the single chat's picture and
        // "tg4" the group's voice message. The tests name rows by these ids, so the order of the
        // bodies below (text, picture, video, location, voice) must stay.
        const QString tag = messageType == ImMessage::Chat ? QStringLiteral("s") : QStringLiteral("g");
        QList<ImMessageBody> bodies;
        bodies << ImMessageBody::textBody(QStringLiteral("通知见 http://qindra.cn/n 请查收"));
        ImMessageBody picture;
        picture.type = ImMessageBody::Image;
        picture.width = 400;
        picture.height = 300;
        // The picture has a remote path and no local file, so its row has to download it. That is
        // what lets a test hold the answer and watch the picture arrive.
        picture.remotePath = QVConfigrationTool::schoolRoot() + QStringLiteral("file/chatprobe/picture.jpg");
        bodies << picture;
        ImMessageBody video;
        video.type = ImMessageBody::Video;
        video.width = 300;
        video.height = 400;
        // The video has its thumbnail on disk, so it adds no download of its own.
        video.thumbnailLocalPath = thumbnailFile();
        bodies << video;
        ImMessageBody place;
        place.type = ImMessageBody::Location;
        place.address = QStringLiteral("青川市文化路188号");
        place.latitude = 30.5;
        place.longitude = 104.1;
        bodies << place;
        ImMessageBody voice;
        voice.type = ImMessageBody::Voice;
        voice.duration = 5;
        bodies << voice;
        QList<ImMessage> messages;
        for (int i = 0; i < bodies.size(); ++i) {
            ImMessage message;
            message.messageId = QStringLiteral("t%1%2").arg(tag).arg(i);
            message.messageType = messageType;
            // In a group, from holds the group's id and the person is in groupSenderName; in a
            // single chat, from is the person.
            message.from = messageType == ImMessage::Chat ? kTeacher : kGroup;
            message.groupSenderName = messageType == ImMessage::Chat ? QString() : kTeacher;
            message.conversationChatter = messageType == ImMessage::Chat ? kTeacher : kGroup;
            message.to = QString::number(kParent);
            // One millisecond apart, which keeps the messages of one batch in order.
            message.timestamp = 1735862400000 + i;
            message.deliveryState = ImMessage::Delivered;
            message.bodies = {bodies.at(i)};
            messages << message;
        }
        return messages;
    }

    // The parent's own messages, one per kind, in the given delivery states.
    QList<ImMessage> ownMessages(int messageType)
    {
        // Starts from the teacher's messages so that both sides have the same kinds at the same
        // indexes.
        QList<ImMessage> messages = teacherMessages(messageType);
        // Indexed like the bodies, one state per kind: the picture at index 1 is the failed one,
        // so "os1" is the row with a retry button. A new kind in teacherMessages() needs a state
        // here too.
        const int states[] = {ImMessage::Delivered, ImMessage::Failure, ImMessage::Pending,
                              ImMessage::Delivered, ImMessage::Delivering};
        for (int i = 0; i < messages.size(); ++i) {
            ImMessage &message = messages[i];
            // Swaps the first letter, "ts1" to "os1", which keeps the ids unique across the
            // conversation.
            message.messageId.replace(0, 1, QStringLiteral("o"));
            message.from = messageType == ImMessage::Chat ? QString::number(kParent) : kGroup;
            message.groupSenderName = messageType == ImMessage::Chat ? QString() : QString::number(kParent);
            message.to = kTeacher;
            message.deliveryState = states[i];
            message.isReadAcked = i == 0;
            // An own picture gets a thumbnail file as well as its remote path, as a sender has the
            // picture at hand.
            if (message.bodies.first().type == ImMessageBody::Image)
                message.bodies.first().thumbnailLocalPath = thumbnailFile();
        }
        return messages;
    }

    // Written once per home directory and shared by later calls. At 90 by 120 it has the same 3:4
    // shape as the 300 by 400 video.
    QString thumbnailFile()
    {
        const QString path = homePath() + QStringLiteral("/thumb.jpg");
        if (!QFile::exists(path)) {
            QImage image(90, 120, QImage::Format_RGB32);
            image.fill(QColor(240, 120, 60));
            image.save(path, "JPG");
        }
        return path;
    }

    // Receives the teacher's messages through the client and makes every row model.
    QList<MessageModel> conversation()
    {
        // Five kinds in two conversations make 10 received messages; with the parent's 10 there
        // are 20 models, and 21 rows with the time row.
        QList<ImMessage> incoming = teacherMessages(ImMessage::Chat) + teacherMessages(ImMessage::GroupChat);
        for (const ImMessage &message : incoming)
            EXPECT_TRUE(im().simulateIncomingMessage(message));
        EXPECT_TRUE(support::pumpUntil([&] { return inbox.received.size() == incoming.size(); }));
        // The models are made from what the listener was given, not from the messages built above,
        // so the client's delivery is part of the test.
        QList<ImMessage> all = inbox.received;
        all += ownMessages(ImMessage::Chat) + ownMessages(ImMessage::GroupChat);
        QList<MessageModel> models;
        for (ImMessage &message : all)
            models << MessageModelManager::modelWithMessage(message, im());
        return models;
    }

    ChatRowsScreen *showScreen(QList<MessageModel> models)
    {
        window = std::make_unique<platform::ui::Window>(QSizeF(375, 667));
        auto *screen = new ChatRowsScreen(std::move(models));
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        support::pumpEvents();
        return screen;
    }

    // The point is in the widget's own coordinates and is rounded to whole pixels. The widget must
    // be inside the window and scrolled into view, so call showRow() first.
    void tap(QWidget *widget, const QPointF &point)
    {
        testing_ui::Finger finger(window.get());
        finger.tap(widget->mapTo(window.get(), point.toPoint()));
        support::pumpEvents();
    }

    std::unique_ptr<platform::ui::Window> window;
    Inbox inbox;

private:
    std::unique_ptr<support::ServiceDoubles> m_doubles;
    QByteArray m_pictureBytes;
};

struct TapExpectation
{
    const char *messageId;
    const char *event;
};

// Every row of the conversation: the teacher's name and photo come through one lookup of
// rest/user/2002 and show on the received group rows; a tap on each bubble (on the text's link, on
// the video's play button), on the failed row's retry button and on a head reaches the screen as the
// right event with that row's model. Would catch an event lost on its way up through the table, the
// wrong model (a reused row's old one), or a sender looked up once per row.
TEST_F(ChatRowsEndToEndTest, TapsReachTheScreenWithTheirRow)
{
    ChatRowsScreen *screen = showScreen(conversation());
    // The row is fetched anew at each check, because the lookup's answer reloads the table and may
    // put the message in another cell.
    QINDRA_PUMP_UNTIL(screen->showRow(screen->rowOf(QStringLiteral("tg0")))->nameLabel()->text() ==
                      QStringLiteral("陈志强"));
    IMChatViewCell *groupRow = screen->showRow(screen->rowOf(QStringLiteral("tg1")));
    EXPECT_EQ(groupRow->nameLabel()->text(), QStringLiteral("陈志强"));
    EXPECT_FALSE(groupRow->nameLabel()->isHidden());
    EXPECT_EQ(groupRow->headImageView()->imageUrl().toString(),
              QVConfigrationTool::schoolRoot() + "file/101/teacher/2002.jpg?time=1735862400000");
    EXPECT_TRUE(screen->showRow(screen->rowOf(QStringLiteral("ts1")))->nameLabel()->isHidden());
    // The teacher sent ten of the rows, yet the server saw a single request for the user.
    EXPECT_EQ(sim().requests(QStringLiteral("GET"), kTeacherUserPath).size(), 1);

    // Each kind is tapped twice: once as a received single-chat message, then in a row that
    // differs by side, by conversation or by both.
    const TapExpectation bubbles[] = {
        {"ts0", Events::kRouterEventTextURLTapEventName},
        {"ts1", Events::kRouterEventImageBubbleTapEventName},
        {"ts2", Events::kRouterEventChatCellVideoTapEventName},
        {"ts3", Events::kRouterEventLocationBubbleTapEventName},
        {"ts4", Events::kRouterEventAudioBubbleTapEventName},
        {"os0", Events::kRouterEventTextURLTapEventName},
        {"og1", Events::kRouterEventImageBubbleTapEventName},
        {"og2", Events::kRouterEventChatCellVideoTapEventName},
        {"tg3", Events::kRouterEventLocationBubbleTapEventName},
        {"og4", Events::kRouterEventAudioBubbleTapEventName},
    };
    // Uses the bubble's own label font, so the advance measured here matches where the link is
    // drawn.
    const QFontMetricsF metrics(IMChatTextBubbleView::textLabelFont());
    for (const TapExpectation &expected : bubbles) {
        SCOPED_TRACE(expected.messageId);
        const int row = screen->rowOf(QLatin1String(expected.messageId));
        IMChatViewCell *cell = screen->showRow(row);
        ASSERT_NE(cell, nullptr);
        IMChatBaseBubbleView *bubble = cell->bubbleView();
        QPointF point = QRectF(QPointF(), bubble->frame().size()).center();
        if (auto *text = qobject_cast<IMChatTextBubbleView *>(bubble)) {
            // The first character of the link, "通知见 " before it.
            const QString before = QStringLiteral("通知见 ");
            // Two points past the measured prefix lands inside the link's first character, and
            // half a line spacing down is the middle of the first line.
            point = text->textLabel()->frame().topLeft() +
                    QPointF(metrics.horizontalAdvance(before) + 2, metrics.lineSpacing() / 2);
        }
        const qsizetype before = screen->events.size();
        tap(bubble, point);
        // Fatal, because the checks below read events.last(), which needs an event to be there;
        // the exact count also catches a tap reported twice.
        ASSERT_EQ(screen->events.size(), before + 1);
        EXPECT_EQ(screen->events.last().name, QLatin1String(expected.event));
        EXPECT_EQ(screen->events.last().model().messageId(), QLatin1String(expected.messageId));
        // The link ends at the space, so the words after it must not be part of the URL.
        if (QLatin1String(expected.event) == QLatin1String(Events::kRouterEventTextURLTapEventName)) {
            EXPECT_EQ(screen->events.last().userInfo.value(QLatin1String(Events::kUrlKey)).toUrl(),
                      QUrl(QStringLiteral("http://qindra.cn/n")));
        }
    }

    // The failed picture's retry button, then the teacher's head in the group.
    IMChatViewCell *failed = screen->showRow(screen->rowOf(QStringLiteral("os1")));
    ASSERT_FALSE(failed->retryButton()->isHidden());
    tap(failed->retryButton(), QPointF(10, 10));
    EXPECT_EQ(screen->events.last().name, QLatin1String(Events::kResendButtonTapEventName));
    // This event carries the cell itself instead of a model, so the check compares pointers.
    EXPECT_EQ(screen->events.last()
                  .userInfo.value(QLatin1String(Events::kShouldResendCell))
                  .value<IMChatViewCell *>(),
              failed);
    IMChatViewCell *head = screen->showRow(screen->rowOf(QStringLiteral("tg2")));
    tap(head->headImageView(), QPointF(30, 30));
    EXPECT_EQ(screen->events.last().name, QLatin1String(Events::kRouterEventChatHeadImageTapEventName));
    EXPECT_EQ(screen->events.last().model().messageId(), QStringLiteral("tg2"));
    // The name came from the lookup, so the event carries the model as filled in later, not the
    // one the screen was created with.
    EXPECT_EQ(screen->events.last().model().nickName, QStringLiteral("陈志强"));
}

// The voice bubble animates while the screen says its clip plays and rests once the player has
// finished it; a picture that arrives after the rows are shown repaints its own row and no other,
// without the table asking for rows again. Would catch an animation that never stops, or a
// thumbnail that reloads the table.
TEST_F(ChatRowsEndToEndTest, VoicePlaysAndPictureArrivesInTheirRows)
{
    // The fault has to be in place before the screen is shown, since showing the row starts the
    // download.
    sim::SimFault hold;
    hold.method = QStringLiteral("GET");
    hold.path = kPicturePath;
    hold.hold = true;
    const int held = sim().addFault(hold);
    ChatRowsScreen *screen = showScreen(conversation());
    const int pictureRow = screen->rowOf(QStringLiteral("ts1"));
    // Both senders looked up and every head photo in view arrived: nothing else redraws later.
    QINDRA_PUMP_UNTIL(
        !screen->model(pictureRow).nickName.isEmpty() &&
        !sim().requests(QStringLiteral("GET"), QStringLiteral("brell_spring/rest/user/3001")).isEmpty());
    support::pumpEvents();
    IMChatViewCell *pictureCell = screen->showRow(pictureRow);
    // Asks about visible cells only. The time row fails the cast and counts as not loading.
    const auto headsLoading = [screen] {
        const QList<TableViewCell *> cells = screen->table()->visibleCells();
        return std::any_of(cells.begin(), cells.end(), [](TableViewCell *cell) {
            auto *row = qobject_cast<IMChatViewCell *>(cell);
            return row && row->headImageView()->isLoadingUrl();
        });
    };
    QINDRA_PUMP_UNTIL(!headsLoading());
    auto *picture = qobject_cast<IMChatImageBubbleView *>(pictureCell->bubbleView());
    ASSERT_NE(picture, nullptr);
    // Still loading after the head photos are done shows that the hold works; without it the
    // picture could arrive before the counters are in place.
    QINDRA_PUMP_UNTIL(picture->imageView()->isLoadingUrl());
    const QImage placeholder = picture->imageView()->image();
    support::pumpEvents();

    // Counts paint events per watched object. Returning false passes each event on, so the rows
    // still draw as usual.
    struct PaintCounter : QObject
    {
        QHash<QObject *, int> paints;
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++paints[watched];
            return false;
        }
    } counter;
    const QList<TableViewCell *> visible = screen->table()->visibleCells();
    // With the time row and the picture row alone there would be no other message row to prove
    // untouched.
    ASSERT_GT(visible.size(), 2);
    for (TableViewCell *cell : visible)
        cell->installEventFilter(&counter);
    const int requestsBefore = screen->cellRequests;
    // The fault goes first, so that a request made after the release is not held in its turn.
    sim().server().removeFault(held);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(picture->imageView()->image() != placeholder);
    QINDRA_PUMP_UNTIL(counter.paints.value(pictureCell) > 0);
    // Gives late repaints of other rows the chance to happen before their counts are compared with
    // 0.
    support::pumpEvents();
    for (TableViewCell *cell : visible) {
        if (cell != pictureCell) {
            EXPECT_EQ(counter.paints.value(cell), 0) << cell->reuseIdentifier().toStdString();
        }
    }
    EXPECT_EQ(screen->cellRequests, requestsBefore);

    // The voice clip plays for its 5 s on the recording output.
    platform::media::RecordingAudioOutput *sink = nullptr;
    // The factory is static and outlasts this test, so it is set back to null at the end.
    platform::media::AudioPlayer::setOutputFactory([&sink] {
        auto output = std::make_unique<platform::media::RecordingAudioOutput>();
        sink = output.get();
        return output;
    });
    const int voiceRow = screen->rowOf(QStringLiteral("ts4"));
    // Works on a copy: model() returns a const reference, and the change has to go through
    // setModel() for the row to be redrawn.
    MessageModel playing = screen->model(voiceRow);
    playing.isPlaying = true;
    playing.isPlayed = true;
    screen->setModel(voiceRow, playing);
    // Fetched after setModel(), as the reload may have given the row another cell.
    auto *voice = qobject_cast<IMChatAudioBubbleView *>(screen->showRow(voiceRow)->bubbleView());
    ASSERT_NE(voice, nullptr);
    EXPECT_TRUE(voice->animationImageView()->isAnimating());
    EXPECT_TRUE(voice->isReadView()->isHidden());

    platform::media::AudioPlayer player;
    bool finished = false;
    // Does what a chat screen does when a clip ends: clears isPlaying and leaves isPlayed, so the
    // row rests but stays marked as heard.
    player.setFinishedHandler([&](bool) {
        finished = true;
        MessageModel stopped = screen->model(voiceRow);
        stopped.isPlaying = false;
        screen->setModel(voiceRow, stopped);
    });
    // At 8000 mono samples a second and 2 bytes each, a second takes 16000 bytes, so 5 * 16000 =
    // 80000 zero bytes are 5 s of silence.
    const QByteArray clip =
        platform::media::WavFile::header(8000, 1, 5 * 16000) + QByteArray(5 * 16000, '\0');
    QString error;
    ASSERT_TRUE(player.playData(clip, &error)) << error.toStdString();
    // Half of the clip: 2500 of 5000 ms, so the bubble must still be animating.
    advance(2500);
    EXPECT_FALSE(finished);
    EXPECT_TRUE(voice->animationImageView()->isAnimating());
    // Brings the total to 5100 ms, just past the end of the clip, so the finished handler has run.
    advance(2600);
    EXPECT_TRUE(finished);
    // The handler reloaded the row, so the earlier bubble pointer may no longer belong to it.
    voice = qobject_cast<IMChatAudioBubbleView *>(screen->showRow(voiceRow)->bubbleView());
    EXPECT_FALSE(voice->animationImageView()->isAnimating());
    platform::media::AudioPlayer::setOutputFactory(nullptr);
    Q_UNUSED(sink);
}

} // namespace
