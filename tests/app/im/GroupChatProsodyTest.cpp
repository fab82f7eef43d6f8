// The class group's chat on the XMPP client against a real Prosody, for a teacher and for a parent of
// the class room 142563001011 (the teacher 2001 and the parent 3001): the app's own user writes in the
// group's chat screen while the other member listens on a second client.
#include <algorithm>
#include <memory>

#include <QCoreApplication>
#include <QUuid>

#include <gtest/gtest.h>

#include "ChatRowInView.h"
#include "app/QVAppWiring.h"
#include "chatViews/ChatViewController.h"
#include "chatViews/IMChatViewCell.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/chat/ChatSendHelper.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/XmppImClient.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/CasePrinters.h"
#include "support/ProsodyClientSettings.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"
#include "widgets/ZRMyMainNavigationController.h"

namespace {

using scenario_cases::PrintTo;

using platform::ImMessage;
using platform::XmppImClient;

const QString kClassRoom = QStringLiteral("142563001011");

struct GroupProsodyEar : platform::ImChatListener
{
    QList<ImMessage> received;
    int catchUps = 0;
    void didReceiveMessage(const ImMessage &message) override { received << message; }
    void didFinishedReceiveOfflineMessages(const QList<ImMessage> &) override { ++catchUps; }
    bool heard(const QString &id) const
    {
        return std::any_of(received.begin(), received.end(),
                           [&](const ImMessage &m) { return m.messageId == id; });
    }
};

struct GroupMember
{
    const char *scenario;
    const char *user; // the app's own user
    int userType;     // teacher or parent
    const char *name;
    const char *other; // the member who listens
};

class GroupChatProsodyTest : public support::AppHomeFixture, public ::testing::WithParamInterface<GroupMember>
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        // No bureau server in these tests: the lookups of the members and their photos go to a closed
        // loopback port and fail unheard, not to the bureau's own host.
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress,
                                     QStringLiteral("http://127.0.0.1:9"));
        QVAppWiring::install();
        support::ProsodyServer &server = support::ProsodyServer::shared();
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        const GroupMember &member = GetParam();
        const QVariantMap record{{"id", QLatin1String(member.user)},
                                 {"name", QString::fromUtf8(member.name)},
                                 {"updateTime", "1735862400000"}};
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setObject(record, member.userType == QVUserTool::kUserTypeTeacher
                                       ? QVDefaultsKeys::kCurrentTeacherInfoKey
                                       : QVDefaultsKeys::kCurrentParentsInfoKey);
        defaults.setInteger(member.userType, QVDefaultsKeys::kCurrentUserTypeKey);

        auto own = support::makeProsodyClient();
        m_own = own.get();
        m_own->addChatListener(&m_ownEar);
        platform::ImClient::setInstance(std::move(own));
        ASSERT_NO_FATAL_FAILURE(support::signInToProsody(*m_own, m_ownEar, QLatin1String(member.user)));
        m_other = support::makeProsodyClient();
        m_other->addChatListener(&otherEar);
        ASSERT_NO_FATAL_FAILURE(support::signInToProsody(*m_other, otherEar, QLatin1String(member.other)));
        QINDRA_PUMP_UNTIL(!m_own->groupList().isEmpty() && !m_other->groupList().isEmpty());
        // The rooms are joined a moment after sign-in: once both are in, the app's user hears the other
        // member's first word.
        QINDRA_PUMP_UNTIL(m_own->isInRoom(kClassRoom) && m_other->isInRoom(kClassRoom));
        const ImMessage hello = ImMessage::textMessage(QLatin1String(member.other), kClassRoom,
                                                       QStringLiteral("大家好"), ImMessage::GroupChat);
        const QString id = m_other->asyncSendMessage(hello, {}, {}).messageId;
        QINDRA_PUMP_UNTIL(m_ownEar.heard(id));
    }

    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_other)
            m_other->removeChatListener(&otherEar);
        m_other.reset();
        if (m_own)
            m_own->removeChatListener(&m_ownEar);
        platform::ImClient::setInstance(nullptr);
        AppHomeFixture::TearDown();
    }

    ChatViewController *openGroupChat()
    {
        window = std::make_unique<platform::ui::Window>(QSizeF(375, 667));
        auto *root = new ZRMyMainNavigationController(new platform::ui::ViewController());
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        auto *screen = new ChatViewController(kClassRoom, true);
        root->pushViewController(screen, false);
        support::pumpEvents();
        return screen;
    }

    static int rowWith(ChatViewController *screen, const QString &text)
    {
        return chat_rows::rowWhere(screen, [&](const ChatRow &row) { return row.model->content == text; });
    }

    // The row of `text` as the app's own: on the right, with the own name and photo.
    void expectOwnRow(ChatViewController *screen, const QString &text)
    {
        const int row = rowWith(screen, text);
        ASSERT_GE(row, 0);
        IMChatViewCell *cell = chat_rows::cellInView(screen, row);
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->messageModel().isSender);
        EXPECT_EQ(cell->nameLabel()->text(), QString::fromUtf8(GetParam().name));
        EXPECT_TRUE(cell->headImageView()->imageUrl().toString().contains(
            QStringLiteral("/%1.jpg").arg(QLatin1String(GetParam().user))))
            << cell->headImageView()->imageUrl().toString().toStdString();
        EXPECT_GT(cell->headImageView()->frame().left(), cell->contentView()->width() / 2)
            << "the own photo stands on the left";
    }

    std::unique_ptr<platform::ui::Window> window;
    GroupProsodyEar otherEar;
    std::unique_ptr<XmppImClient> m_other;

private:
    XmppImClient *m_own = nullptr;
    GroupProsodyEar m_ownEar;
};

// What the app's user writes in the group stands on the right with the user's own name and photo,
// once the room has taken it and again when the chat is opened anew; the other member gets it named
// by the user. Would catch a room message whose sender is not known for the signed-in user: left,
// the blank photo and no name.
TEST_P(GroupChatProsodyTest, OwnMessagesStandOnTheRightWithTheOwnNameAndPhoto)
{
    const QString text = QStringLiteral("明天春游带水壶 %1").arg(QUuid::createUuid().toString(QUuid::Id128));
    ChatViewController *screen = openGroupChat();
    screen->sendTextMessage(text);
    QINDRA_PUMP_UNTIL(rowWith(screen, text) >= 0 &&
                      screen->dataSource().at(rowWith(screen, text)).model->status() == ImMessage::Delivered);
    ASSERT_NO_FATAL_FAILURE(expectOwnRow(screen, text));
    QINDRA_PUMP_UNTIL(!otherEar.received.isEmpty() && otherEar.received.last().bodies.value(0).text == text);
    EXPECT_EQ(otherEar.received.last().groupSenderName, QLatin1String(GetParam().user));

    screen = openGroupChat();
    QINDRA_PUMP_UNTIL(rowWith(screen, text) >= 0);
    ASSERT_NO_FATAL_FAILURE(expectOwnRow(screen, text));
}

INSTANTIATE_TEST_SUITE_P(
    Members, GroupChatProsodyTest,
    ::testing::Values(GroupMember{"teacher", "2001", QVUserTool::kUserTypeTeacher, "王丽", "3001"},
                      GroupMember{"parent", "3001", QVUserTool::kUserTypeParent, "张伟", "2001"}),
    [](const ::testing::TestParamInfo<GroupMember> &info) { return std::string(info.param.scenario); });

} // namespace
