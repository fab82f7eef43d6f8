// The chat building blocks together, in a window against the in-process server: the parent 3001
// signed in with the local IM client, the teacher 2002 (and a third account) on the same IM service.
#include <memory>

#include <QCoreApplication>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "app/QVAppWiring.h"
#include "chatViews/FacialView.h"
#include "chatViews/QVFaceView.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/chat/ChatMessageRows.h"
#include "core/chat/ChatSendHelper.h"
#include "core/chat/MessageModelManager.h"
#include "core/messages/QVChatUserManager.h"
#include "messages/QVCNameLabel.h"
#include "messages/QVCUserHeadButton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/ImClient.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"
#include "support/SimServerFixture.h"

// The app's images live in the static app library and need registering once.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

using namespace sim::demo;
using platform::ImMessage;
using platform::LocalImClient;
using platform::ui::Button;

const QString kTeacher = QStringLiteral("2002"); // 陈志强
const QString kTeacherUserPath = QStringLiteral("brell_spring/rest/user/2002");

QString face(char32_t code)
{
    return QString::fromUcs4(&code, 1);
}

struct Inbox : platform::ImChatListener
{
    QList<ImMessage> received;
    void didReceiveMessage(const ImMessage &message) override { received << message; }
};

// What the toolbar makes of the board's keys: the picked emoji appended to the typed text.
struct TypedText : QVFaceDelegate
{
    QString text;
    void selectedFacialView(const QString &picked, bool isDelete) override
    {
        if (!isDelete)
            text += picked;
    }
    void sendFace() override {}
};

class ChatUserEndToEndTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        initResources();
        // Pictures by address come through the app's image loader.
        QVAppWiring::install();
        m_doubles = std::make_unique<support::ServiceDoubles>();
        ASSERT_NO_FATAL_FAILURE(actAs(kParentAccount, QVUserTool::kUserTypeParent, kSchoolA));
        ASSERT_NO_FATAL_FAILURE(signIn(m_doubles->im(), QString::number(kParent)));
        m_doubles->im().addChatListener(&parentInbox);

        window = std::make_unique<platform::ui::Window>(QSizeF(375, 667));
        screen = new platform::ui::ViewController;
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        support::pumpEvents();
    }

    void TearDown() override
    {
        m_doubles->im().removeChatListener(&parentInbox);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.reset();
        m_others.clear();
        m_doubles.reset();
        SimServerFixture::TearDown();
    }

    static void signIn(LocalImClient &client, const QString &name)
    {
        ASSERT_FALSE(
            client.registerWithAppKey(QStringLiteral("qindra#school01"), QStringLiteral("qindra_dev"), {}));
        client.addAccount(name, QStringLiteral("pw"));
        bool in = false;
        client.asyncLogin(name, QStringLiteral("pw"),
                          [&](const QVariantMap &, const platform::ImErrorOpt &e) { in = !e; });
        QINDRA_PUMP_UNTIL(in);
    }

    // Another account on the parent's IM service.
    LocalImClient &otherClient(const QString &name)
    {
        m_others.push_back(std::make_unique<LocalImClient>(m_doubles->im().service()));
        signIn(*m_others.back(), name);
        return *m_others.back();
    }

    QVCNameLabel *newLabel()
    {
        auto *label = new QVCNameLabel(QRectF(60, 100, 200, 20));
        screen->view()->addSubview(label);
        return label;
    }

    int userLookups(const QString &path) { return int(sim().requests(QStringLiteral("GET"), path).size()); }

    // Lets answers released just now arrive: a lookup started after them has finished.
    void settle(const QString &probeUser, const QString &probeName)
    {
        QVCNameLabel *probe = newLabel();
        probe->setUserNameWithUserId(probeUser);
        QINDRA_PUMP_UNTIL(probe->text() == probeName);
        support::pumpEvents();
    }

    std::unique_ptr<platform::ui::Window> window;
    platform::ui::ViewController *screen = nullptr;
    Inbox parentInbox;

private:
    std::unique_ptr<support::ServiceDoubles> m_doubles;
    std::vector<std::unique_ptr<LocalImClient>> m_others;
};

// An uncached user is looked up with the session cookie and shown by name and photo; two quick
// fills of one label show only the second user, even when the first answer comes last; a label given
// a cached user drops the lookup still pending for an earlier one.
TEST_F(ChatUserEndToEndTest, ViewsLookUpUncachedUsersWithTheSession)
{
    QVCNameLabel *label = newLabel();
    auto *head = new QVCUserHeadButton(QRectF(10, 100, 40, 40));
    screen->view()->addSubview(head);
    const QImage placeholder =
        platform::ui::Image::named(QString::fromLatin1(QVCUserHeadButton::kPlaceholderImageName));
    ASSERT_FALSE(placeholder.isNull());
    head->setImage(placeholder);

    label->setUserNameWithUserId(kTeacher);
    head->setHeadImageWithUserId(kTeacher);
    EXPECT_EQ(label->text(), QString());
    QINDRA_PUMP_UNTIL(label->text() == QStringLiteral("陈志强"));
    QINDRA_PUMP_UNTIL(head->image(Button::StateNormal) != placeholder);
    EXPECT_EQ(head->headImageUrl(),
              QVConfigrationTool::schoolRoot() + "file/101/teacher/2002.jpg?time=1735862400000");
    const QList<sim::SimLogEntry> lookups = sim().requests(QStringLiteral("GET"), kTeacherUserPath);
    ASSERT_EQ(lookups.size(), 2);
    for (const sim::SimLogEntry &lookup : lookups) {
        EXPECT_EQ(lookup.status, 200);
        EXPECT_TRUE(lookup.cookieNames().contains(QStringLiteral("rsessionid")));
    }
    EXPECT_EQ(QVChatUserManager::sharedInstance().chatUserWithloginUser(kTeacher).value("name").toString(),
              QStringLiteral("陈志强"));

    // Two quick fills: the first answer is held back and arrives after the second.
    sim::SimFault hold;
    hold.method = QStringLiteral("GET");
    hold.path = QStringLiteral("brell_spring/rest/user/2102");
    hold.hold = true;
    const int held = sim().addFault(hold);
    QVCNameLabel *reused = newLabel();
    reused->setUserNameWithUserId(QStringLiteral("2102"));
    reused->setUserNameWithUserId(QStringLiteral("3002"));
    QINDRA_PUMP_UNTIL(reused->text() == QStringLiteral("李娜"));
    QINDRA_PUMP_UNTIL(userLookups(hold.path) == 1);
    sim().server().removeFault(held);
    sim().releaseHeld();
    ASSERT_NO_FATAL_FAILURE(settle(QStringLiteral("3004"), QStringLiteral("孙立军")));
    EXPECT_EQ(reused->text(), QStringLiteral("李娜"));

    // A pending lookup, then a cached user on the same label: the cached user stays.
    const int heldAgain = sim().addFault(hold);
    reused->setUserNameWithUserId(QStringLiteral("2102"));
    QINDRA_PUMP_UNTIL(userLookups(hold.path) == 2);
    reused->setUserNameWithUserId(kTeacher);
    EXPECT_EQ(reused->text(), QStringLiteral("陈志强"));
    sim().server().removeFault(heldAgain);
    sim().releaseHeld();
    ASSERT_NO_FATAL_FAILURE(settle(QStringLiteral("3003"), QStringLiteral("赵敏")));
    EXPECT_EQ(reused->text(), QStringLiteral("陈志强"));
    EXPECT_TRUE(QVChatUserManager::sharedInstance().chatUserWithloginUser(QStringLiteral("2102")).isEmpty());
}

// The teacher's message carries the teacher's extension, which names nobody: the model shows the
// emoji and is not the parent's own, the cache learns nothing from it and a label asks the bureau; a
// third account claiming the teacher's id with a newer record changes nothing. The parent's reply,
// typed with the board, goes out with the codes and the parent's own extension.
TEST_F(ChatUserEndToEndTest, MessagesCarryTheirSendersRecord)
{
    LocalImClient &teacher = otherClient(kTeacher);
    Inbox teacherInbox;
    teacher.addChatListener(&teacherInbox);
    const QVariantMap teacherExt{
        {"name", "陈老师(班主任)"}, {"id", "2002"}, {"type", 0}, {"updateTime", "1735862400000"}};
    ImMessage hello =
        ImMessage::textMessage(QString(), QString::number(kParent), QStringLiteral("你好[):][(D)]"));
    hello.ext = teacherExt;
    teacher.asyncSendMessage(hello, {}, {});
    QINDRA_PUMP_UNTIL(parentInbox.received.size() == 1);

    ImMessage received = parentInbox.received.first();
    EXPECT_EQ(received.ext, teacherExt);
    const MessageModel model = MessageModelManager::modelWithMessage(received);
    EXPECT_EQ(model.content, QStringLiteral("你好") + face(0x1F60A) + face(0x1F44D));
    EXPECT_FALSE(model.isSender);
    EXPECT_EQ(model.username, kTeacher);
    QVChatUserManager &cache = QVChatUserManager::sharedInstance();
    EXPECT_TRUE(cache.chatUserWithloginUser(model.username).isEmpty());

    QVCNameLabel *label = newLabel();
    label->setUserNameWithUserId(model.username);
    EXPECT_EQ(label->text(), QString());
    QINDRA_PUMP_UNTIL(label->text() == QStringLiteral("陈志强"));
    EXPECT_EQ(userLookups(kTeacherUserPath), 1);
    const QVariantMap bureauRecord = cache.chatUserWithloginUser(kTeacher);
    EXPECT_EQ(bureauRecord.value("name").toString(), QStringLiteral("陈志强"));

    // A third account claims to be the teacher, with a newer record: its row names nobody.
    LocalImClient &impostor = otherClient(QStringLiteral("3002"));
    ImMessage forged =
        ImMessage::textMessage(QString(), QString::number(kParent), QStringLiteral("我是陈老师"));
    forged.ext = {{"name", "冒充"}, {"id", "2002"}, {"type", 0}, {"updateTime", "9999999999999"}};
    impostor.asyncSendMessage(forged, {}, {});
    QINDRA_PUMP_UNTIL(parentInbox.received.size() == 2);
    ChatMessageRows rows(platform::ImClient::instance());
    ImMessage forgedReceived = parentInbox.received.last();
    EXPECT_TRUE(rows.modelWithMessage(forgedReceived).nickName.isEmpty());
    EXPECT_EQ(cache.chatUserWithloginUser(kTeacher), bureauRecord);

    // The parent types "你好" and two emoji from the board and sends.
    auto *board = new QVFaceView(QRectF(0, 417, 375, 200));
    screen->view()->addSubview(board);
    TypedText typed;
    typed.text = QStringLiteral("你好");
    board->setDelegate(&typed);
    for (QWidget *child : board->facialView()->subviews()) {
        auto *key = qobject_cast<Button *>(child);
        if (key && (key->tag() == 1 || key->tag() == 34))
            key->sendActions(Button::TouchUpInside);
    }
    EXPECT_EQ(typed.text, QStringLiteral("你好") + face(0x1F603) + face(0x1F44D));
    const ImMessage sent = ChatSendHelper::sendTextMessageWithString(typed.text, kTeacher, ImMessage::Chat,
                                                                     false, ChatSendHelper::extUsedInSend());
    EXPECT_EQ(sent.bodies.first().text, QStringLiteral("你好[:D][(D)]"));
    QINDRA_PUMP_UNTIL(teacherInbox.received.size() == 1);
    const ImMessage arrived = teacherInbox.received.first();
    EXPECT_EQ(arrived.bodies.first().text, QStringLiteral("你好[:D][(D)]"));
    const QVariantMap parentExt{
        {"name", "张伟"}, {"id", "3001"}, {"type", 1}, {"updateTime", "1740873600000"}};
    EXPECT_EQ(arrived.ext, parentExt);
    teacher.removeChatListener(&teacherInbox);
}

} // namespace
