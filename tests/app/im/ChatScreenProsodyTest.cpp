// The chat screen on the XMPP client against a real Prosody: the parent 3001 reads a text of the
// teacher 2002, whose client gets the read acknowledgement.
#include <memory>

#include <QCoreApplication>
#include <QUuid>

#include <gtest/gtest.h>

#include "app/QVAppWiring.h"
#include "chatViews/ChatViewController.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/XmppImClient.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/ProsodyClientSettings.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"
#include "widgets/ZRMyMainNavigationController.h"

namespace {

using platform::ImMessage;
using platform::XmppImClient;

struct ChatProsodyEar : platform::ImChatListener
{
    QStringList receipts;
    int catchUps = 0;
    void didReceiveHasReadResponse(const platform::ImReadReceipt &receipt) override
    {
        receipts << receipt.chatId;
    }
    void didFinishedReceiveOfflineMessages(const QList<ImMessage> &) override { ++catchUps; }
};

class ChatScreenProsodyTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        QVAppWiring::install();
        support::ProsodyServer &server = support::ProsodyServer::shared();
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        auto parent = support::makeProsodyClient();
        m_parent = parent.get();
        m_parent->addChatListener(&m_parentEar);
        platform::ImClient::setInstance(std::move(parent));
        ASSERT_NO_FATAL_FAILURE(signIn(*m_parent, m_parentEar, QStringLiteral("3001")));
        m_teacher = support::makeProsodyClient();
        m_teacher->addChatListener(&teacherEar);
        ASSERT_NO_FATAL_FAILURE(signIn(*m_teacher, teacherEar, QStringLiteral("2002")));
    }

    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (m_teacher)
            m_teacher->removeChatListener(&teacherEar);
        m_teacher.reset();
        if (m_parent)
            m_parent->removeChatListener(&m_parentEar);
        platform::ImClient::setInstance(nullptr);
        AppHomeFixture::TearDown();
    }

    static void signIn(XmppImClient &im, ChatProsodyEar &ear, const QString &user)
    {
        support::signInToProsody(im, ear, user);
    }

    std::unique_ptr<platform::ui::Window> window;
    ChatProsodyEar teacherEar;
    std::unique_ptr<XmppImClient> m_teacher;

private:
    XmppImClient *m_parent = nullptr;
    ChatProsodyEar m_parentEar;
};

// A text from the teacher appears in the open chat and the teacher's client hears that it was read.
TEST_F(ChatScreenProsodyTest, TextAppearsAndIsAcknowledged)
{
    window = std::make_unique<platform::ui::Window>(QSizeF(375, 667));
    auto *root = new ZRMyMainNavigationController(new platform::ui::ViewController());
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto *screen = new ChatViewController(QStringLiteral("2002"), false);
    root->pushViewController(screen, false);
    support::pumpEvents();

    const QString text =
        QStringLiteral("明天带上美术用品 %1").arg(QUuid::createUuid().toString(QUuid::Id128));
    ImMessage message = ImMessage::textMessage(QStringLiteral("2002"), QStringLiteral("3001"), text);
    message.to = QStringLiteral("3001");
    const ImMessage sent = m_teacher->asyncSendMessage(message, nullptr, nullptr);
    QINDRA_PUMP_UNTIL(!screen->dataSource().isEmpty() && screen->dataSource().last().model &&
                      screen->dataSource().last().model->content == text);
    QINDRA_PUMP_UNTIL(teacherEar.receipts.contains(sent.messageId));
}

} // namespace
