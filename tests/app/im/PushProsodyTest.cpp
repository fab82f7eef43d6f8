// Pushes end to end: the simulated server sends what a teacher publishes through Prosody's push
// component, and the running app of the parent 13800000002 (张伟, child in class 1011) shows it. While the
// app is in use the banner shows and a tap opens the class notice; while it is not, a desktop notification
// does the same when clicked; a parent who switched pushes off gets nothing; one signed off from instant
// messaging gets the push once, at the next sign-in. The bureau's answer to the parent's question comes
// the same way and opens the question. An open list of the pushed record's kind shows it without a pull.
#include <memory>

#include <QFile>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTest>
#include <QUuid>

#include <gtest/gtest.h>

#include "../AppDelegateFixture.h"
#include "AppProsodySettings.h"
#include "SimPushSender.h"
#include "SimRequestAs.h"
#include "core/QVConfigrationTool.h"
#include "core/QVImCredential.h"
#include "core/QVUserTool.h"
#include "core/account/QVPushSettingTool.h"
#include "core/messages/QVImBackend.h"
#include "feed/QVClassBroadcastViewController.h"
#include "feed/QVClassWeiboViewController.h"
#include "homework/QVHomeworkViewController.h"
#include "platform/services/ImChatListener.h"
#include "platform/services/PushNotificationListener.h"
#include "platform/services/RecordingLocalNotificationService.h"
#include "platform/services/XmppImClient.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NotificationBanner.h"
#include "school/QVSchoolNoticeViewController.h"
#include "support/ProsodyServer.h"
#include "support/Pump.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ui::NotificationBanner;

struct PushAlerts : platform::PushNotificationListener, platform::ImChatListener
{
    QStringList alerts;
    int catchUps = 0;
    void didReceiveRemoteNotification(const QVariantMap &payload) override
    {
        alerts << payload.value("aps").toMap().value("alert").toString();
    }
    void didFinishedReceiveOfflineMessages(const QList<platform::ImMessage> &) override { ++catchUps; }
};

class PushProsodyTest : public test::AppDelegateFixture
{
protected:
    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        support::ProsodyServer &server = support::ProsodyServer::shared();
        ASSERT_TRUE(server.isRunning()) << server.error().toStdString();
        ASSERT_TRUE(test::configureAppForProsody(server, simServer())) << server.error().toStdString();
        QVConfigrationTool::setValue(QVConfigrationTool::kImPushService, server.pushDomain());
        ASSERT_TRUE(QVImBackend::install());
        m_im = nullptr; // the stand-ins are gone
        m_push = nullptr;
        platform::PushService::instance().addNotificationListener(&m_heard);
        platform::ImClient::instance().addChatListener(&m_heard);

        sim::SimPushSender::Settings push;
        push.port = server.componentPort();
        push.component = server.pushDomain();
        push.userDomain = server.domain();
        QFile secret(server.pushSecretFile());
        ASSERT_TRUE(secret.open(QIODevice::ReadOnly));
        push.secret = secret.readLine().trimmed();
        m_senderSettings = push;
        m_sender = std::make_unique<sim::SimPushSender>(push);
        simServer().setPushSink(
            [this](const QString &account, const QJsonObject &payload) { m_sender->send(account, payload); });
        m_sender->start();
        QINDRA_PUMP_UNTIL(m_sender->isReady());
        m_teacherSession = simServer().sessions().create(QStringLiteral("13800000004"), 0, 101, 2002).id;
    }
    void TearDown() override
    {
        if (NotificationBanner *banner = NotificationBanner::current())
            banner->dismiss(false);
        simServer().setPushSink({});
        m_sender.reset();
        platform::ImClient::instance().removeChatListener(&m_heard);
        platform::PushService::instance().removeNotificationListener(&m_heard);
        test::releaseProsody(support::ProsodyServer::shared());
        AppDelegateFixture::TearDown();
    }

    platform::XmppImClient &xmpp()
    {
        return dynamic_cast<platform::XmppImClient &>(platform::ImClient::instance());
    }
    QSet<QString> parentTags() { return simServer().pushRegistry().tagsOf(QStringLiteral("3001")); }

    // The parent's app, started in use: signed in again by itself, to instant messaging too, and its
    // tags registered with the provider.
    void launchParent()
    {
        ASSERT_NO_FATAL_FAILURE(
            rememberSignIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent, 101));
        launch();
        m_delegate->applicationStateChanged(Qt::ApplicationActive);
        QINDRA_PUMP_UNTIL(xmpp().isLoggedIn() && m_heard.catchUps > 0);
        QINDRA_PUMP_UNTIL(parentTags().contains(QStringLiteral("brell_classes_1011")));
    }

    // Posts `fields` to `path` with the session `session`, and an empty file part of each name of
    // `emptyFiles` (which makes the body multipart); answers the answer's JSON object.
    QJsonObject post(const QString &path, const QList<std::pair<QString, QString>> &fields,
                     const QString &session, const QStringList &emptyFiles = {})
    {
        return test::sendAsSession("POST", QUrl(baseUrl() + path), fields, session, emptyFiles);
    }

    // The teacher 陈志强 posts a class notice to class 1011; returns its id and the push's alert. The title
    // is unique to the test: the server's archive keeps the pushes of earlier tests.
    QPair<QString, QString> publish()
    {
        const QString title = QStringLiteral("春游") + QUuid::createUuid().toString(QUuid::Id128).left(8);
        const QJsonObject answer = post(QStringLiteral("/brell_spring/rest/broadcast"),
                                        {{"title", title},
                                         {"description", QStringLiteral("带水杯")},
                                         {"classesId", QStringLiteral("1011")},
                                         {"sign", QStringLiteral("0")},
                                         {"voiceLength", QStringLiteral("0")}},
                                        m_teacherSession);
        return {QString::number(answer.value(QStringLiteral("id")).toInteger()),
                QStringLiteral("班级通知：") + title};
    }

    platform::ui::ViewController *top() const
    {
        return m_delegate->tabViewController()->navigationController()->topViewController();
    }
    bool opened(const QString &id) const
    {
        return top() &&
               QString::fromLatin1(top()->metaObject()->className()) == "QVClassBroadcastDetailView" &&
               top()->property("broadcastId").toString() == id;
    }

    PushAlerts m_heard;
    sim::SimPushSender::Settings m_senderSettings;
    std::unique_ptr<sim::SimPushSender> m_sender;
    QString m_teacherSession;
};

// In use: the banner with the alert, and a tap opens the class notice; not in use: a desktop notification
// whose click opens it. A push that never reached the app, or reached it without its record, fails here.
TEST_F(PushProsodyTest, ABannerInUseADesktopNotificationOtherwiseEachOpensTheNotice)
{
    ASSERT_NO_FATAL_FAILURE(launchParent());
    const auto [id, alert] = publish();
    QINDRA_PUMP_UNTIL(NotificationBanner::current() && NotificationBanner::current()->detail() == alert);
    EXPECT_EQ(NotificationBanner::current()->title(), QStringLiteral("温馨提示:"));
    EXPECT_FALSE(opened(id));
    QTest::mouseClick(NotificationBanner::current(), Qt::LeftButton, {}, QPoint(100, 40));
    QINDRA_PUMP_UNTIL(opened(id));

    m_delegate->applicationStateChanged(Qt::ApplicationInactive);
    const auto [awayId, awayAlert] = publish();
    platform::RecordingLocalNotificationService &desktop = m_services->localNotifications();
    QINDRA_PUMP_UNTIL(!desktop.presentedNotifications().isEmpty() &&
                      desktop.presentedNotifications().constLast().alertBody == awayAlert);
    EXPECT_FALSE(m_heard.alerts.contains(awayAlert));
    EXPECT_FALSE(opened(awayId));
    ASSERT_TRUE(desktop.clickLast());
    QINDRA_PUMP_UNTIL(opened(awayId));
}

// The bureau's 王丽, who answers its questions, answers the parent's question 9002: the banner names it
// and a tap opens the question. A server that sent nothing for an answer fails here.
TEST_F(PushProsodyTest, AnAnswerToTheParentsQuestionOpensIt)
{
    ASSERT_NO_FATAL_FAILURE(launchParent());
    const QString answerer = simServer().sessions().create(QStringLiteral("13800000001"), 0, 101, 2001).id;
    post(QStringLiteral("/brell_spring_education/rest/question/9002"),
         {{"answer", QStringLiteral("下午五点半结束。")}}, answerer);
    const QString alert = QStringLiteral("咨询回复：小学课后服务几点结束？");
    QINDRA_PUMP_UNTIL(NotificationBanner::current() && NotificationBanner::current()->detail() == alert);
    QTest::mouseClick(NotificationBanner::current(), Qt::LeftButton, {}, QPoint(100, 40));
    QINDRA_PUMP_UNTIL(top() &&
                      QString::fromLatin1(top()->metaObject()->className()) == "QVEdcConsultDetailView" &&
                      top()->property("questionId").toLongLong() == 9002);
}

// With 推送通知 off the provider has no tags of the parent's and sends nothing; on again, the next notice
// comes. Only the one published while on arrives.
TEST_F(PushProsodyTest, NothingComesWhilePushesAreSwitchedOff)
{
    ASSERT_NO_FATAL_FAILURE(launchParent());
    QVPushSettingTool::switchChanged(QString::fromUtf8(QVPushSettingTool::kPushRow), false);
    QINDRA_PUMP_UNTIL(parentTags().isEmpty());
    const QString whileOff = publish().second;
    QVPushSettingTool::switchChanged(QString::fromUtf8(QVPushSettingTool::kPushRow), true);
    QINDRA_PUMP_UNTIL(parentTags().contains(QStringLiteral("brell_classes_1011")));
    const QString whileOn = publish().second;
    QINDRA_PUMP_UNTIL(m_heard.alerts.contains(whileOn));
    support::pumpEvents();
    EXPECT_FALSE(m_heard.alerts.contains(whileOff));
}

// Signed off from instant messaging (the session with the bureau server still open), the parent gets the
// notice at the next sign-in, once, and not again at the sign-in after.
TEST_F(PushProsodyTest, APushWhileSignedOffArrivesOnceAtTheNextSignIn)
{
    ASSERT_NO_FATAL_FAILURE(launchParent());
    const auto signIn = [&] {
        const int catchUps = m_heard.catchUps;
        xmpp().asyncLogin(QStringLiteral("3001"),
                          QVImCredential::passwordFor(QStringLiteral("3001")).value_or(QString()), {});
        QINDRA_PUMP_UNTIL(xmpp().isLoggedIn() && m_heard.catchUps > catchUps);
    };
    const auto signOff = [&] {
        bool done = false;
        xmpp().asyncLogoff(false, [&](const QVariantMap &, const platform::ImErrorOpt &) { done = true; });
        QINDRA_PUMP_UNTIL(done);
    };
    ASSERT_NO_FATAL_FAILURE(signOff());
    const QString alert = publish().second;
    support::pumpEvents();
    EXPECT_FALSE(m_heard.alerts.contains(alert));

    ASSERT_NO_FATAL_FAILURE(signIn());
    QINDRA_PUMP_UNTIL(m_heard.alerts.contains(alert));
    EXPECT_EQ(NotificationBanner::current() ? NotificationBanner::current()->detail() : QString(), alert);
    ASSERT_NO_FATAL_FAILURE(signOff());
    ASSERT_NO_FATAL_FAILURE(signIn());
    support::pumpEvents();
    EXPECT_EQ(m_heard.alerts.count(alert), 1);
}

// The IM server is not there when the simulated server's sender starts, and later restarts under it,
// once just after a push went out and once with a push given while it was down: every push reaches the
// parent's archive. The sender connected once, at its start, and gave up for good when the component
// port was not open yet. Right after the start script returns, the component port accepts: the script
// waited for the client port only, and a sender started then found the component port closed.
TEST_F(PushProsodyTest, EveryPushArrivesWhenTheServerStartsLateOrRestarts)
{
    support::ProsodyServer &server = support::ProsodyServer::shared();
    const QString prefix = QStringLiteral("推送") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    const auto give = [&](int number) {
        m_sender->send(QStringLiteral("3001"),
                       QJsonObject{{QStringLiteral("aps"), QJsonObject{{QStringLiteral("alert"),
                                                                        prefix + QString::number(number)}}}});
    };
    const auto restart = [&] {
        ASSERT_TRUE(server.restart()) << server.error().toStdString();
        QTcpSocket probe;
        bool settled = false;
        QObject::connect(&probe, &QTcpSocket::connected, [&] { settled = true; });
        QObject::connect(&probe, &QTcpSocket::errorOccurred, [&] { settled = true; });
        probe.connectToHost(server.host(), server.componentPort());
        QINDRA_PUMP_UNTIL(settled);
        EXPECT_EQ(probe.state(), QAbstractSocket::ConnectedState) << "the component port did not accept yet";
    };

    ASSERT_TRUE(server.stop()) << server.error().toStdString();
    m_sender = std::make_unique<sim::SimPushSender>(m_senderSettings);
    m_sender->start();
    give(1);
    ASSERT_NO_FATAL_FAILURE(restart());
    QINDRA_PUMP_UNTIL(m_sender->isReady() && m_sender->waitingCount() == 0);

    give(2);
    ASSERT_TRUE(server.stop()) << server.error().toStdString();
    give(3);
    ASSERT_NO_FATAL_FAILURE(restart());
    QINDRA_PUMP_UNTIL(m_sender->isReady() && m_sender->waitingCount() == 0);

    for (int number = 1; number <= 3; ++number) {
        SCOPED_TRACE(number);
        const std::optional<int> archived =
            server.archivedTexts(QStringLiteral("3001"), prefix + QString::number(number));
        ASSERT_TRUE(archived) << server.error().toStdString();
        EXPECT_GE(*archived, 1);
    }
}

struct OpenListCase
{
    const char *name;
    ZRMyViewController *(*screen)();
    const char *listPath;                      // what the list asks the server for
    const char *postPath;                      // where its record is posted
    QList<std::pair<QString, QString>> fields; // "%1" in a value: the record's text, unique to the test
    QStringList emptyFiles;
    bool byAdministrator; // posted by the school's administrator 王丽, else by 陈志强, a class teacher
    bool away;            // the app is not in use when the push comes (a desktop notification tells of it)
};

void PrintTo(const OpenListCase &c, std::ostream *os)
{
    *os << c.name;
}

class PushedRecordInOpenListTest : public PushProsodyTest, public ::testing::WithParamInterface<OpenListCase>
{
protected:
    // Whether a label of `screen` shows `text`.
    static bool shows(platform::ui::ViewController *screen, const QString &text)
    {
        for (const platform::ui::Label *label : screen->view()->findChildren<platform::ui::Label *>())
            if (label->isVisibleTo(screen->view()) && label->text().contains(text))
                return true;
        return false;
    }
};

// The parent has a list open when a record of its kind is posted: the push that tells of it loads the
// list again, and the record shows without a pull, also while the app is not in use, so that the user
// comes back to it up to date. Only the class tab's own list took it in before, and only in use; a class
// notice list, the school's notices, the activities and the class feed waited for a pull.
TEST_P(PushedRecordInOpenListTest, ThePushedRecordShowsWithoutAPull)
{
    const OpenListCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(launchParent());
    ZRMyViewController *screen = c.screen();
    const QString listPath = QString::fromLatin1(c.listPath);
    const int listsBefore = requestCount("GET", listPath);
    m_delegate->tabViewController()->navigationController()->pushViewController(screen, false);
    QINDRA_PUMP_UNTIL(requestCount("GET", listPath) > listsBefore);
    support::pumpEvents();
    const int listsShown = requestCount("GET", listPath);
    if (c.away)
        m_delegate->applicationStateChanged(Qt::ApplicationInactive);

    const QString text = QStringLiteral("推送") + QUuid::createUuid().toString(QUuid::Id128).left(8);
    QList<std::pair<QString, QString>> fields;
    for (const auto &[name, value] : c.fields)
        fields.append({name, value.contains(QLatin1String("%1")) ? value.arg(text) : value});
    const QString poster = c.byAdministrator
                               ? simServer().sessions().create(QStringLiteral("13800000001"), 0, 101, 2001).id
                               : m_teacherSession;
    EXPECT_TRUE(post(QString::fromLatin1(c.postPath), fields, poster, c.emptyFiles)
                    .value(QStringLiteral("success"))
                    .toBool(true));
    QINDRA_PUMP_UNTIL(shows(screen, text));
    EXPECT_GT(requestCount("GET", listPath), listsShown);
}

// The class notices, with a notice of 陈志强's.
OpenListCase classNoticesCase(const char *name, bool away)
{
    return {name,
            []() -> ZRMyViewController * { return new QVClassBroadcastViewController(); },
            "brell_spring/rest/broadcast",
            "/brell_spring/rest/broadcast",
            {{"title", "%1"},
             {"description", "带水杯"},
             {"classesId", "1011"},
             {"sign", "0"},
             {"voiceLength", "0"}},
            {},
            false,
            away};
}

INSTANTIATE_TEST_SUITE_P(
    Lists, PushedRecordInOpenListTest,
    ::testing::Values(classNoticesCase("ClassNotices", false),
                      classNoticesCase("ClassNoticesWhileAway", true),
                      OpenListCase{
                          "SchoolNotices",
                          []() -> ZRMyViewController * { return new QVSchoolNoticeViewController(); },
                          "brell_spring/rest/notice2",
                          "/brell_spring/rest/notice2",
                          {{"title", "%1"},
                           {"description", "请家长留意"},
                           {"targetIds", "1"},
                           {"sign", "0"},
                           {"voiceLength", "0"}},
                          {},
                          true,
                          false},
                      OpenListCase{"Activities",
                                   []() -> ZRMyViewController * {
                                       auto *activities = new QVHomeworkViewController();
                                       activities->setAType(1);
                                       return activities;
                                   },
                                   "brell_spring/rest/homework/v2",
                                   "/brell_spring/rest/homework",
                                   {{"classesId", "1011"}, {"description", "%1"}, {"type", "1"}},
                                   {"typeControl", "image"},
                                   false,
                                   false},
                      OpenListCase{"ClassFeed",
                                   []() -> ZRMyViewController * { return new QVClassWeiboViewController(); },
                                   "brell_spring/rest/weibo",
                                   "/brell_spring/rest/weibo",
                                   {{"classesId", "1011"}, {"description", "%1"}},
                                   {"typeControl", "pic"},
                                   false,
                                   false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
