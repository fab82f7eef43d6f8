// The app's IM client in a running app: the parent 13800000002 signs in through the sign-in screen
// against the simulated bureau server, then exchanges texts, a picture, a voice clip and a video call
// with a teacher played by a second local client on the same IM service; a restart over the same
// home finds everything in the store.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "account/QVLoginViewController.h"
#include "account/QVWelcomeViewController.h"
#include "core/QVConfigrationTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextField.h"
#include "support/LogCapture.h"
#include "support/Pump.h"

namespace {

using platform::ImCallListener;
using platform::ImCallSession;
using platform::ImChatListener;
using platform::ImErrorOpt;
using platform::ImMessage;
using platform::ImMessageBody;
using platform::ImReadReceipt;
using platform::LocalImClient;

const QString kParent = QStringLiteral("3001");  // the user id of 13800000002
const QString kTeacher = QStringLiteral("2001"); // 王丽

class Recorder : public ImChatListener, public ImCallListener
{
public:
    QList<ImMessage> received;
    QList<ImReadReceipt> receipts;
    QStringList callStates;
    ImCallSession call;

    void didReceiveMessage(const ImMessage &message) override { received << message; }
    void didReceiveHasReadResponse(const ImReadReceipt &receipt) override { receipts << receipt; }
    void callSessionStatusChanged(const ImCallSession &session, int reason, const ImErrorOpt &) override
    {
        callStates << QString("%1:%2").arg(session.status).arg(reason);
        call = session;
    }
};

class AppImExchangeTest : public test::AppDelegateFixture
{
protected:
    void signInParent()
    {
        ASSERT_NO_FATAL_FAILURE(
            signInFromTheWelcomePage(QStringLiteral("13800000002"), QStringLiteral("123456")));
        ASSERT_EQ(m_im->loginInfo().value("username").toString(), kParent);
    }

    static QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = platform::AppHome::tmpPath() + "/" + name;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    static ImMessage attachment(int type, const QString &to, const QString &path,
                                const QString &thumbnail = {})
    {
        ImMessage message;
        message.conversationChatter = to;
        ImMessageBody body;
        body.type = type;
        body.localPath = path;
        body.thumbnailLocalPath = thumbnail;
        body.duration = type == ImMessageBody::Voice ? 3 : 0;
        message.bodies = {body};
        return message;
    }

    QList<ImMessage> parentPage() const
    {
        return m_im->loadMessagesBefore(kTeacher, ImMessage::Chat, INT64_MAX, 20);
    }

    QStringList filesHolding(const QByteArray &text) const
    {
        QStringList found;
        QDirIterator it(homePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            if (f.open(QIODevice::ReadOnly) && f.readAll().contains(text))
                found << f.fileName();
        }
        return found;
    }
};

// A sign-in, with instant messaging, as the user does it, prints nothing nobody asked for: the steps of
// the IM sign-in, the session's user type and a keyring that does not answer are logged only where
// their categories are switched on. Would catch a category on by default that fills a newcomer's
// console at every start.
TEST_F(AppImExchangeTest, SigningInPrintsNothingUnasked)
{
    support::LogCapture console;
    ASSERT_NO_FATAL_FAILURE(signInParent());
    support::pumpEvents();
    // The machine's own noise (no sound server, no runtime folder) may be there; the app's lines not.
    for (const char *line : {"开始登录", "登录成功", "signed in as user type", "no keyring answers"})
        EXPECT_FALSE(console.text().contains(QString::fromUtf8(line))) << console.text().toStdString();
}

TEST_F(AppImExchangeTest, ParentAndTeacherExchangeMessagesAndACall)
{
    support::LogCapture console({"qindra.services.im", "qindra.messages.im"});
    const QString imPassword = QVConfigrationTool::value(QVConfigrationTool::kImPassword);
    ASSERT_EQ(imPassword, "Qindra#im2015") << "the shared IM password keeps its default";
    ASSERT_NO_FATAL_FAILURE(signInParent());
    Recorder parentHears;
    m_im->addChatListener(&parentHears);

    LocalImClient teacher(m_im->service());
    ASSERT_FALSE(teacher.registerWithAppKey("qindra#school01", "qindra_dev", {}));
    teacher.addAccount(kTeacher, imPassword);
    bool teacherIn = false;
    teacher.asyncLogin(kTeacher, imPassword,
                       [&](const QVariantMap &, const ImErrorOpt &e) { teacherIn = !e; });
    QINDRA_PUMP_UNTIL(teacherIn);
    Recorder teacherHears;
    teacher.addChatListener(&teacherHears);
    teacher.addCallListener(&teacherHears);

    // A text with the app's extension goes out; the teacher answers.
    ImMessage hello = ImMessage::textMessage(QString(), kTeacher, "王老师好");
    hello.ext = {{"name", "张伟"}, {"id", 3001}, {"type", 1}, {"updateTime", "1740873600000"}};
    const QString helloId = m_im->asyncSendMessage(hello, {}, {}).messageId;
    QINDRA_PUMP_UNTIL(teacherHears.received.size() == 1);
    EXPECT_EQ(teacherHears.received[0].ext.value("name").toString(), "张伟");
    advance(1000);
    teacher.asyncSendMessage(ImMessage::textMessage(QString(), kParent, "您好"), {}, {});
    QINDRA_PUMP_UNTIL(parentHears.received.size() == 1);

    // The teacher sends a picture with its thumbnail; the parent fetches the thumbnail.
    advance(1000);
    teacher.asyncSendMessage(attachment(ImMessageBody::Image, kParent, file("t/photo.jpg", "photo"),
                                        file("t/photo-thumb.jpg", "thumb")),
                             {}, {});
    QINDRA_PUMP_UNTIL(parentHears.received.size() == 2);
    bool fetched = false;
    m_im->asyncFetchMessageThumbnail(parentHears.received[1], {},
                                     [&](const ImMessage &, const ImErrorOpt &e) {
                                         EXPECT_FALSE(e);
                                         fetched = true;
                                     });
    QINDRA_PUMP_UNTIL(fetched);

    // The parent sends a voice clip; the teacher reads it and acknowledges.
    advance(1000);
    const QString voiceId =
        m_im->asyncSendMessage(attachment(ImMessageBody::Voice, kTeacher, file("p/clip.amr", "#!AMR\n")), {},
                               {})
            .messageId;
    QINDRA_PUMP_UNTIL(teacherHears.received.size() == 2);
    teacher.sendReadAckForMessage(teacherHears.received[1]);
    QINDRA_PUMP_UNTIL(parentHears.receipts.size() == 1);

    // The teacher calls by video; the parent answers, the teacher hangs up after a while and the
    // parent's side keeps the call summary. The parent answers on the client itself here, so the
    // delegate, which would open the call screen, does not hear the call.
    advance(1000);
    m_im->removeCallListener(m_delegate.get());
    const LocalImClient::CallStart call = teacher.makeVideoCall(kParent, 50);
    ASSERT_FALSE(call.error);
    Recorder parentCall;
    m_im->addCallListener(&parentCall);
    QINDRA_PUMP_UNTIL(parentCall.callStates.contains("5:0"));
    ASSERT_FALSE(m_im->answerCall(call.session.sessionId));
    QINDRA_PUMP_UNTIL(teacherHears.callStates.contains("6:0"));
    advance(65 * 1000);
    ASSERT_FALSE(teacher.endCall(call.session.sessionId, ImCallSession::Hangup));
    QINDRA_PUMP_UNTIL(parentCall.callStates == (QStringList{"5:0", "6:0", "0:3"}));
    m_im->removeCallListener(&parentCall);
    ImMessage summary = ImMessage::textMessage(kParent, kTeacher, "通话时长 1:5");
    summary.isRead = true;
    summary.deliveryState = ImMessage::Delivered;
    ASSERT_TRUE(m_im->insertMessageToConversation(summary));

    // What the parent's client holds: order, states, acknowledgements and the unread count.
    const auto check = [&](const QList<ImMessage> &page) {
        ASSERT_EQ(page.size(), 5);
        EXPECT_EQ(page[0].messageId, helloId);
        EXPECT_EQ(page[0].deliveryState, ImMessage::Delivered);
        EXPECT_TRUE(page[0].isDeliveryAcked);
        EXPECT_FALSE(page[0].isReadAcked);
        EXPECT_EQ(page[0].ext.value("id").toInt(), 3001);
        EXPECT_EQ(page[1].bodies[0].text, "您好");
        EXPECT_EQ(page[1].from, kTeacher);
        EXPECT_EQ(page[2].firstBodyType(), ImMessageBody::Image);
        EXPECT_EQ(page[2].bodies[0].thumbnailDownloadStatus, ImMessageBody::Downloaded);
        EXPECT_EQ(page[2].bodies[0].attachmentDownloadStatus, ImMessageBody::NotStarted);
        EXPECT_EQ(page[3].messageId, voiceId);
        EXPECT_TRUE(page[3].isReadAcked);
        EXPECT_EQ(page[4].bodies[0].text, "通话时长 1:5");
        for (int i = 1; i < page.size(); ++i)
            EXPECT_LT(page[i - 1].timestamp, page[i].timestamp) << i;
        const QList<platform::ImConversation> conversations = m_im->conversations();
        ASSERT_EQ(conversations.size(), 1);
        EXPECT_EQ(conversations[0].chatter, kTeacher);
        EXPECT_EQ(conversations[0].unreadMessagesCount, 2);
        ASSERT_TRUE(conversations[0].latestMessage);
        EXPECT_EQ(conversations[0].latestMessage->messageId, page[4].messageId);
    };
    check(parentPage());
    m_im->removeChatListener(&parentHears);

    // A restart over the same home: the new client signs the parent in again and finds the store.
    m_delegate.reset();
    support::pumpEvents();
    m_im = &m_services->restartIm();
    m_im->addAccount(kParent, imPassword);
    launch();
    QINDRA_PUMP_UNTIL(m_im->isLoggedIn());
    check(parentPage());

    // The shared IM password reached neither the console nor a file of the app home.
    EXPECT_FALSE(console.text().contains(imPassword));
    EXPECT_TRUE(console.text().contains("signed in as 3001")) << "the IM console lines were captured";
    EXPECT_EQ(filesHolding(imPassword.toUtf8()), QStringList());
}

} // namespace
