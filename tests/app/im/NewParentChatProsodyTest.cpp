// A parent new to the bureau, end to end against the real Prosody: registered from the welcome pages,
// signed in, with a child added in class 1011, the app signs in to instant messaging with the credential
// of its bureau session and chats with the class's teacher 王丽 (2001). Nobody provisioned the account:
// Prosody makes it once the bureau server vouches for its credential. Prosody took only the accounts
// provisioned from the seed before, so a new parent's stream was dropped right after TLS and the app
// never chatted. Once the class's teacher approves the child, the parent talks in the class's room as
// the seeded parents do: the bureau server names the account's class rooms with each check of its
// credential, and Prosody makes it a member at the next check.
#include <algorithm>

#include <QJsonObject>
#include <QPointer>
#include <QTcpServer>
#include <QUuid>

#include <gtest/gtest.h>

#include "../AddChildWalk.h"
#include "AppProsodyFixture.h"
#include "ChatRowInView.h"
#include "SimRequestAs.h"
#include "account/QVAddNewStudentViewController.h"
#include "account/QVLoginViewController.h"
#include "account/QVRegisterViewController.h"
#include "account/QVTopSelectRegionView.h"
#include "account/QVWelcomeViewController.h"
#include "chatViews/ChatViewController.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/messages/QVImBackend.h"
#include "messages/QVChatGroupViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/XmppImClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "routes/SimAccountRoutes.h"
#include "support/ProsodyClientSettings.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ImMessage;
using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;

const QString kNewParentPhone = QStringLiteral("13900000077");
const QString kClassTeacher = QStringLiteral("2001"); // 王丽, 13800000001
const QString kNewParentsRoom = QStringLiteral("142563001011");
const QString kNewParentsChild = QStringLiteral("孙浩然");

struct TeacherEar : platform::ImChatListener
{
    QList<ImMessage> received;
    int catchUps = 0;
    void didReceiveMessage(const ImMessage &message) override { received << message; }
    void didFinishedReceiveOfflineMessages(const QList<ImMessage> &) override { ++catchUps; }
};

class NewParentChatProsodyTest : public test::AppProsodyFixture
{
protected:
    void TearDown() override
    {
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        if (m_teacher)
            m_teacher->removeChatListener(&m_teacherEar);
        m_teacher.reset();
        m_delegate.reset();
        AppProsodyFixture::TearDown();
    }

    platform::XmppImClient &appClient()
    {
        return dynamic_cast<platform::XmppImClient &>(platform::ImClient::instance());
    }
    platform::ui::NavigationController *frame() const
    {
        return m_delegate->tabViewController()->navigationController();
    }
    platform::ui::NavigationController *signInStack() const
    {
        return qobject_cast<platform::ui::NavigationController *>(presented());
    }
    // Waits for an alert, checks its message and presses its button `button`.
    void answerAlert(const QString &message, int button)
    {
        QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
        AlertView *alert = AlertView::visibleAlerts().first();
        EXPECT_EQ(alert->message(), message);
        alert->clickButtonAtIndex(button);
        support::pumpEvents();
    }
    // The welcome pages' registration, with the code the server sent.
    void registerFromTheWelcomePages()
    {
        QVWelcomeViewController *pages = m_delegate->guidenIterface();
        ASSERT_NE(pages, nullptr);
        pages->registerButton()->sendActions(Control::TouchUpInside);
        auto *registration = qobject_cast<QVRegisterViewController *>(signInStack()->topViewController());
        ASSERT_NE(registration, nullptr);
        registration->loadViewIfNeeded();
        registration->phoneTextField()->setText(kNewParentPhone);
        registration->codeButton()->sendActions(Control::TouchUpInside);
        answerAlert(QStringLiteral("验证码已发送，请注意查收！"), 0);
        registration->codeTextField()->setText(
            sim::latestVerifyCode(simServer().data(), kNewParentPhone).value_or(QString()));
        registration->passwordTextField()->setText("abc123");
        registration->nameTextFiled()->setText("陈静");
        registration->sureButton()->sendActions(Control::TouchUpInside);
        answerAlert(QStringLiteral("注册成功"), 0);
        QINDRA_PUMP_UNTIL(presented() == nullptr);
    }

    // From the school tab: the sign-in it asks for, then the child its offer adds (孙浩然 of 一年级(1)班).
    void signInAndAddAChild()
    {
        m_delegate->setTabSelectAtIndex(1);
        QVLoginViewController *login = nullptr;
        QINDRA_PUMP_UNTIL((login = shownSignInScreen()) != nullptr);
        login->userNameField()->setText(kNewParentPhone);
        login->passwordField()->setText("abc123");
        login->loginButton()->sendActions(Control::TouchUpInside);
        QINDRA_PUMP_UNTIL(presented() == nullptr);

        m_delegate->setTabSelectAtIndex(1);
        QPointer<QVAddNewStudentViewController> alive;
        ASSERT_NO_FATAL_FAILURE(
            test::addAChildFromTheOffer(frame(), QStringLiteral("一年级(1)班"), kNewParentsChild, &alive));
        QINDRA_PUMP_UNTIL(!alive);
        for (AlertView *alert : AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        ASSERT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeParent);
    }

    // The class's teacher on a client of its own, signed in with the credential of a bureau session.
    void teacherSignsIn()
    {
        const QVariantMap session =
            sim().signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher, 101);
        m_teacherSession = session.value(QStringLiteral("rsessionid")).toString();
        const QString credential = session.value(QStringLiteral("imToken")).toString();
        ASSERT_FALSE(credential.isEmpty());
        m_teacher = std::make_unique<platform::XmppImClient>(support::prosodyClientSettings(*m_server));
        ASSERT_FALSE(m_teacher->registerWithAppKey(QStringLiteral("qindra#test"), QString(), {}));
        m_teacher->addChatListener(&m_teacherEar);
        bool done = false;
        platform::ImErrorOpt error;
        m_teacher->asyncLogin(kClassTeacher, credential,
                              [&](const QVariantMap &, const platform::ImErrorOpt &e) {
                                  done = true;
                                  error = e;
                              });
        QINDRA_PUMP_UNTIL(done);
        ASSERT_FALSE(error) << error->description.toStdString();
    }

    // The teacher approves the parent's link to the child, as member review does.
    void teacherApproves(const QString &parent)
    {
        const QList<QJsonObject> pupils = simServer().data().recordsWhere(
            QStringLiteral("students"), QStringLiteral("name"), kNewParentsChild);
        ASSERT_FALSE(pupils.isEmpty());
        const qint64 pupil = pupils.first().value(QStringLiteral("id")).toInteger();
        const QJsonObject answer =
            test::sendAsSession("PUT",
                                QUrl(QStringLiteral("%1/brell_spring/rest/studentParents/%2/%3")
                                         .arg(baseUrl(), parent)
                                         .arg(pupil)),
                                {{QStringLiteral("xx"), QStringLiteral("xx")}}, m_teacherSession);
        EXPECT_TRUE(answer.value(QStringLiteral("success")).toBool());
    }

    // A new parent registered from the welcome pages, signed in, with a child added and signed in to
    // instant messaging; `parent` is the account.
    void aNewParentWithAChild(QString *parent)
    {
        launch();
        ASSERT_NO_FATAL_FAILURE(registerFromTheWelcomePages());
        ASSERT_NO_FATAL_FAILURE(signInAndAddAChild());
        *parent = QString::number(QVUserTool::currentUserId());
        QINDRA_PUMP_UNTIL(appClient().isLoggedIn());
    }

    std::unique_ptr<platform::XmppImClient> m_teacher;
    TeacherEar m_teacherEar;
    QString m_teacherSession;
    // The Prosody the app and the teacher sign in to.
    support::ProsodyServer *m_server = &support::ProsodyServer::shared();
};

// Against the Prosody that asks about a signed-in stream's credential again every second: the parent's
// stream is checked again after the teacher's approval while the test runs (the shared one waits 30 s,
// and its streams answer the list of groups from the yes of the sign-in until then).
class NewParentApprovedProsodyTest : public NewParentChatProsodyTest
{
protected:
    void SetUp() override
    {
        NewParentChatProsodyTest::SetUp();
        m_server = &support::ProsodyServer::rechecking();
        ASSERT_TRUE(m_server->isRunning()) << m_server->error().toStdString();
        ASSERT_TRUE(test::configureAppForProsody(*m_server, simServer())) << m_server->error().toStdString();
        ASSERT_TRUE(QVImBackend::install());
    }
    void TearDown() override
    {
        NewParentChatProsodyTest::TearDown();
        test::releaseProsody(support::ProsodyServer::rechecking());
    }

    // The checks of a credential of `account` Prosody asked the bureau server.
    int checksOf(const QString &account)
    {
        int count = 0;
        for (const sim::SimLogEntry &check :
             sim().requests(QStringLiteral("POST"), QStringLiteral("brell_spring/rest/im/check")))
            count += check.value(QStringLiteral("account")) == account ? 1 : 0;
        return count;
    }
};

// Registered, signed in and with a child, the new parent's app signs in to instant messaging by itself
// and says nothing is wrong; the parent writes to the class's teacher from the chat screen, the teacher
// gets it from the parent's account and answers, and the answer shows in the parent's chat.
TEST_F(NewParentChatProsodyTest, ANewParentChatsWithTheClassTeacher)
{
    QString parent;
    ASSERT_NO_FATAL_FAILURE(aNewParentWithAChild(&parent));
    EXPECT_EQ(appClient().loginInfo().value("username").toString(), parent);
    QINDRA_PUMP_UNTIL(
        platform::UserDefaults::standardUserDefaults().boolForKey(QVDefaultsKeys::kImDidLoginKey));
    ASSERT_NO_FATAL_FAILURE(teacherSignsIn());

    const QString question =
        QStringLiteral("王老师好，孙浩然明天请假 %1").arg(QUuid::createUuid().toString(QUuid::Id128));
    auto *chat = new ChatViewController(kClassTeacher, false);
    frame()->pushViewController(chat, false);
    support::pumpEvents();
    chat->sendTextMessage(question);
    QINDRA_PUMP_UNTIL(!m_teacherEar.received.isEmpty());
    EXPECT_EQ(m_teacherEar.received.last().bodies.value(0).text, question);
    EXPECT_EQ(m_teacherEar.received.last().from, parent);

    const QString answer = QStringLiteral("好的，收到 %1").arg(QUuid::createUuid().toString(QUuid::Id128));
    m_teacher->asyncSendMessage(ImMessage::textMessage(QString(), parent, answer), {}, {});
    QINDRA_PUMP_UNTIL(
        chat_rows::rowWhere(chat, [&](const ChatRow &row) { return row.model->content == answer; }) >= 0);
}

// The teacher approves the new parent's child: once the parent's stream is checked again, the parent's
// class chat, opened from the screen the class's group opens, joins the class's room; the teacher's
// words in the room show there, and what the parent writes reaches the teacher from the parent's
// account. Only the seed's parents were members of the class rooms, so a new parent's room refused the
// join and everything said in it.
TEST_F(NewParentApprovedProsodyTest, ANewParentApprovedByTheTeacherTalksInTheClassRoom)
{
    QString parent;
    ASSERT_NO_FATAL_FAILURE(aNewParentWithAChild(&parent));
    ASSERT_NO_FATAL_FAILURE(teacherSignsIn());
    ASSERT_NO_FATAL_FAILURE(teacherApproves(parent));
    // A stream is asked about again only once the answer before was handled (its rooms joined): the
    // second check asked after the approval follows an answer that named the class's room.
    const int asked = checksOf(parent);
    QINDRA_PUMP_UNTIL(checksOf(parent) >= asked + 2);
    bool teacherInRooms = false;
    m_teacher->asyncFetchMyGroupsList(
        [&](const QList<platform::ImGroup> &, const platform::ImErrorOpt &) { teacherInRooms = true; });
    QINDRA_PUMP_UNTIL(teacherInRooms);

    auto *chat = new ChatViewController(kNewParentsRoom, true);
    frame()->pushViewController(chat, false);
    support::pumpEvents();
    // The room is joined a moment after the list names it: once the parent and the teacher are in, the
    // parent hears the teacher's first word.
    QINDRA_PUMP_UNTIL(appClient().isInRoom(kNewParentsRoom) && m_teacher->isInRoom(kNewParentsRoom));
    const QString notice = QStringLiteral("家长们好 %1").arg(QUuid::createUuid().toString(QUuid::Id128));
    m_teacher->asyncSendMessage(
        ImMessage::textMessage(kClassTeacher, kNewParentsRoom, notice, ImMessage::GroupChat), {}, {});
    QINDRA_PUMP_UNTIL(
        chat_rows::rowWhere(chat, [&](const ChatRow &row) { return row.model->content == notice; }) >= 0);

    const QString answer = QStringLiteral("王老师好 %1").arg(QUuid::createUuid().toString(QUuid::Id128));
    chat->sendTextMessage(answer);
    const auto teacherHears = [&] {
        return std::any_of(m_teacherEar.received.begin(), m_teacherEar.received.end(),
                           [&](const ImMessage &m) { return m.bodies.value(0).text == answer; });
    };
    QINDRA_PUMP_UNTIL(teacherHears());
    const auto heard = std::find_if(m_teacherEar.received.begin(), m_teacherEar.received.end(),
                                    [&](const ImMessage &m) { return m.bodies.value(0).text == answer; });
    EXPECT_EQ(heard->groupSenderName, parent);
    EXPECT_EQ(heard->conversationChatter, kNewParentsRoom);
}

// What the app's sign-ins to instant messaging ended with.
struct SignInResults : platform::ImChatListener
{
    QList<platform::ImErrorOpt> results;
    void didLoginWithInfo(const QVariantMap &, const platform::ImErrorOpt &error) override
    {
        results << error;
    }
};

struct RefusalCase
{
    const char *name;
    bool serverReached; // false: nothing listens where the app looks for the IM server
    const char *header;
};

void PrintTo(const RefusalCase &c, std::ostream *os)
{
    *os << c.name;
}

class ImSignInTroubleTest : public NewParentChatProsodyTest, public ::testing::WithParamInterface<RefusalCase>
{
};

// The message centre's header says why chat is not there: an IM server that refuses the account's
// sign-in (here one that asks another bureau server, which knows none of this one's credentials) is said
// apart from one that cannot be reached. A refusal showed the same "disconnected, tap to connect again"
// as a lost connection, and a tap could only be refused again.
TEST_P(ImSignInTroubleTest, TheMessageCentreSaysWhyChatIsAway)
{
    const RefusalCase &c = GetParam();
    support::ProsodyServer &server = support::ProsodyServer::shared();
    if (c.serverReached) {
        test::releaseProsody(server);
    } else {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        QVConfigrationTool::setValue(QVConfigrationTool::kImPort, QString::number(probe.serverPort()));
        ASSERT_TRUE(QVImBackend::install());
    }
    SignInResults signIns;
    appClient().addChatListener(&signIns);
    ASSERT_NO_FATAL_FAILURE(rememberSignIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent, 101));
    launch();
    m_delegate->applicationStateChanged(Qt::ApplicationActive);
    auto *list = new QVChatGroupViewController();
    frame()->pushViewController(list, false);
    QINDRA_PUMP_UNTIL(!signIns.results.isEmpty());
    appClient().removeChatListener(&signIns);
    ASSERT_TRUE(signIns.results.first());
    support::pumpEvents();
    EXPECT_EQ(list->myTableView()->tableHeaderView(), list->networkStateView());
    EXPECT_EQ(list->networkStateLabel()->text(), QString::fromUtf8(c.header));
}

INSTANTIATE_TEST_SUITE_P(Cases, ImSignInTroubleTest,
                         ::testing::Values(RefusalCase{"Refused", true, "聊天无法登录，服务器未接受此账号"},
                                           RefusalCase{"Unreachable", false, "聊天已断开，点此重新连接"}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
