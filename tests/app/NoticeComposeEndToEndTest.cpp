/*
 * Publishes notices and class broadcasts through the composer screen and compares what reaches the
 * simulated server. A test signs a teacher in with launchTeacher, which also fills `tab`, then
 * opens a composer from the notice list or through the screen registry, sets its fields and
 * presses its buttons. Answers arrive only while events are pumped, so a result is awaited before
 * it is read; recording and playback run on a clock that the test moves with advance. The
 * microphone permission is a global instance that SetUp installs and TearDown clears.
 */
#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/QVsystemAuthTool.h"
#include "core/school/QVAddNoticeForm.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AudioContent.h"
#include "platform/services/LocalImClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "school/QVAddNoticeViewController.h"
#include "school/QVMySchoolViewController.h"
#include "school/QVSchoolNoticeViewController.h"
#include "support/ComposerDoubles.h"
#include "support/Pump.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/ZRTabViewController.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::media::AudioContent;
using platform::ui::AlertView;
using platform::ui::Control;

const QString kNoticePath = QStringLiteral("brell_spring/rest/notice2");
const QString kBroadcastPath = QStringLiteral("brell_spring/rest/broadcast");

// The whole app in a window against the simulated server, a teacher of school 101 signed in silently
// at launch, the fed tone in place of the microphone.
class NoticeComposeEndToEndTest : public test::AppDelegateFixture
{
protected:
    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        audio = std::make_unique<support::FedAudio>();
        allowMicrophone(true);
    }
    void TearDown() override
    {
        // The base teardown runs first, so the fed audio and the permission double are still there
        // while the app shuts down.
        AppDelegateFixture::TearDown();
        audio.reset();
        platform::PrivacyAuthorization::setInstance(nullptr);
    }
    static void allowMicrophone(bool allowed)
    {
        // Replaces the whole permission instance, so a test can change the answer between two
        // presses of the record button.
        platform::PrivacyAuthorization::setInstance(std::make_unique<support::Microphone>(allowed));
    }
    void launchTeacher(const QString &account)
    {
        // A fatal gtest failure inside rememberSignIn only returns from that function. The wrapper
        // turns it into a return here, before the app launches without a saved identity.
        ASSERT_NO_FATAL_FAILURE(rememberSignIn(account, QVUserTool::kUserTypeTeacher, 101));
        launch();
        QINDRA_PUMP_UNTIL(requestCount("POST", "brell_spring/rest/auth/teacher") == 1);
        // The logged request only shows that the sign-in went out. The tests need it finished and
        // the IM client logged in as well.
        QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn());
        m_delegate->setTabSelectAtIndex(1);
        tab = qobject_cast<QVMySchoolViewController *>(
            m_delegate->tabViewController()->currentViewController());
        ASSERT_NE(tab, nullptr);
    }
    platform::ui::ViewController *pushedTop() const
    {
        auto *navigation =
            qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
        return navigation ? navigation->topViewController() : nullptr;
    }
    void hold(QVAddNoticeViewController *composer, qint64 msecs)
    {
        // The length of the clip comes from the clock moved between press and release, not from
        // real time: 2000 ms gives a recordTime of 2. The second pump leaves a turn for events
        // queued during the first.
        composer->recordButton()->sendActions(Control::TouchDown);
        advance(msecs);
        composer->recordButton()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
        support::pumpEvents();
    }
    static QStringList alertTexts()
    {
        QStringList texts;
        // Queued alerts count too, so comparing with a list of one text also proves that no second
        // alert waits behind the visible one.
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            texts << alert->message();
        return texts;
    }
    static void dismissAlerts()
    {
        // The visible alerts are read afresh on each round, so one that comes up from the queue
        // after a dismissal is closed as well.
        while (!AlertView::visibleAlerts().isEmpty()) {
            AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false);
            support::pumpEvents();
        }
    }

    std::unique_ptr<support::FedAudio> audio;
    QVMySchoolViewController *tab = nullptr; // owned by the tab controller
};

// The administrator publishes a school notice from the notice list in the school tab: to teachers
// and parents, with a receipt, a 2-second clip and three pictures. A first press of the record button
// with the microphone refused shows the settings alert and records nothing; two presses of "发布"
// post once. The server gets the text fields, the clip as "voice" (AAC, 44,100 Hz, two channels,
// which plays back), the empty "typeControl" and the pictures "0.png" to "2.png" in order; the list
// then shows the notice first under "今天".
TEST_F(NoticeComposeEndToEndTest, AdministratorPublishesASchoolNotice)
{
    launchTeacher(QStringLiteral("13800000001"));
    auto *list = new QVSchoolNoticeViewController(tab);
    list->setSchoolParentViewController(tab);
    // The list is placed by hand inside the tab's view: it starts at y = 64 and is 667 - 64 - 49 =
    // 554 high.
    list->view()->setFrame(QRectF(0, 64, 375, 667 - 64 - 49));
    tab->view()->addSubview(list->view());
    // This first load is one GET on the notice path. The count of 2 awaited at the end of the test
    // is this one plus the reload.
    QINDRA_PUMP_UNTIL(!list->newsDataInfo().isEmpty());
    ASSERT_FALSE(list->addButton()->isHidden());

    list->addButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    // The composer leaves after a successful post and may be deleted, so it is held by a pointer
    // that turns null.
    QPointer<QVAddNoticeViewController> composer = qobject_cast<QVAddNoticeViewController *>(pushedTop());
    ASSERT_NE(composer, nullptr);

    allowMicrophone(false);
    // A clip left by an earlier run would make the check below fail, so the file is removed before
    // the refused press.
    QFile::remove(QVAddNoticeForm::recordFilePath());
    hold(composer, 1500);
    EXPECT_EQ(alertTexts(), QStringList{QString::fromUtf8(QVsystemAuthTool::kMicrophoneMessage)
                                            .arg(QString::fromUtf8(QVsystemAuthTool::kAppDisplayName))});
    EXPECT_FALSE(QFile::exists(QVAddNoticeForm::recordFilePath()));
    EXPECT_EQ(composer->recordTime(), 0);
    dismissAlerts();

    allowMicrophone(true);
    hold(composer, 2000);
    EXPECT_EQ(composer->recordTime(), 2);
    composer->titleTextField()->setText(QStringLiteral("家长开放日"));
    composer->contentTextView()->setText(QStringLiteral("本周五上午九点，欢迎家长到校参观。"));
    composer->signInButton()->sendActions(Control::TouchUpInside);
    // The test has not pressed either audience button: both start selected, and the posted target
    // fields depend on that.
    ASSERT_TRUE(composer->pushTeacherButton()->isSelected() && composer->pushParentButton()->isSelected());
    composer->imagesScrollView()->setImages(std::make_shared<QList<QImage>>(support::samplePictures(3)));

    composer->postButton()->sendActions(Control::TouchUpInside);
    // No events are pumped between the two presses, so the second one comes before the first post
    // can be answered. The count of 1 below shows that it is ignored.
    composer->postButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(composer.isNull() || pushedTop() != composer);
    support::pumpEvents();
    ASSERT_EQ(requestCount("POST", kNoticePath), 1);

    // The entry is copied out of a temporary list, so its parts stay readable for the rest of the
    // test.
    const sim::SimLogEntry post = sim().requests("POST", kNoticePath).first();
    EXPECT_EQ(post.status, 200);
    EXPECT_EQ(post.value("title"), QStringLiteral("家长开放日"));
    EXPECT_EQ(post.value("description"), QStringLiteral("本周五上午九点，欢迎家长到校参观。"));
    EXPECT_EQ(post.value("targetIds"), QStringLiteral("2"));
    EXPECT_EQ(post.value("targetType"), QStringLiteral("group"));
    EXPECT_EQ(post.value("sign"), QStringLiteral("1"));
    EXPECT_EQ(post.value("voiceLength"), QStringLiteral("2"));
    // A school notice names its audience by the target fields, a broadcast by "classesId". The
    // other test checks the reverse.
    EXPECT_FALSE(post.has("classesId"));
    QStringList files;
    QByteArray voice;
    for (const sim::SimPart &part : post.parts) {
        if (!part.isFile())
            continue;
        // Text fields are skipped and file parts are kept in sending order, so the single
        // comparison below covers names, order and number.
        files << part.name + ":" + part.fileName;
        if (part.name == QStringLiteral("voice"))
            voice = part.data;
        if (part.name == QStringLiteral("pic")) {
            EXPECT_EQ(part.contentType, QStringLiteral("image/jpeg"));
        }
    }
    EXPECT_EQ(files, (QStringList{"voice:file", "typeControl:file", "pic:0.png", "pic:1.png", "pic:2.png"}));
    QString error;
    const std::optional<platform::media::PcmAudio> pcm = AudioContent::decode(voice, &error);
    // This has to be fatal, since the lines below read through `pcm`.
    ASSERT_TRUE(pcm.has_value()) << error.toStdString();
    EXPECT_EQ(AudioContent::kindOf(voice), AudioContent::Kind::Aac);
    EXPECT_EQ(pcm->sampleRate, 44100);
    EXPECT_EQ(pcm->channels, 2);
    platform::media::AudioPlayer player;
    bool played = false;
    player.setFinishedHandler([&](bool ok) { played = ok; });
    ASSERT_TRUE(player.playData(voice));
    // The clip lasts about 2 seconds, so 2100 ms carries the clock past its end and the finished
    // handler runs.
    advance(2100);
    EXPECT_TRUE(played);

    // The list reloaded from the server on the composer's success.
    QINDRA_PUMP_UNTIL(requestCount("GET", kNoticePath) == 2);
    // The lookups give empty values for a missing index or key, so the condition can be polled
    // while the list is still reloading.
    QINDRA_PUMP_UNTIL(list->newsDataInfo().value(1).toMap().value("content").toList().size() == 3);
    const QVariantMap today = list->newsDataInfo().value(1).toMap();
    EXPECT_EQ(today.value("time").toString(), QStringLiteral("今天"));
    EXPECT_EQ(today.value("content").toList().first().toMap().value("title").toString(),
              QStringLiteral("家长开放日"));
}

// The subject teacher 13800000004 may not publish a school notice: the server's refusal shows and the
// composer keeps the input. The class broadcast the teacher then publishes without text reaches the
// server for the class, asking for a receipt.
TEST_F(NoticeComposeEndToEndTest, TeacherPublishesABroadcastWithoutText)
{
    launchTeacher(QStringLiteral("13800000004"));

    // An "addType" of 0 gives the composer for school notices and 1, further down, the one for
    // class broadcasts. Both are the same class, told apart by this property.
    ZRMyViewController *notice = QVScreenRegistry::createByClassName(
        QStringLiteral("QVAddNoticeViewController"), {{QStringLiteral("addType"), 0}});
    tab->tabPushViewController(notice);
    support::pumpEvents();
    auto *refused = qobject_cast<QVAddNoticeViewController *>(pushedTop());
    ASSERT_NE(refused, nullptr);
    refused->titleTextField()->setText(QStringLiteral("全校大扫除"));
    refused->contentTextView()->setText(QStringLiteral("周四下午全校大扫除。"));
    refused->postButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(!alertTexts().isEmpty());
    EXPECT_EQ(alertTexts(), QStringList{QStringLiteral("只有学校管理员可以发布学校公告")});
    // A refused post must not pop the screen, or the teacher would lose the text already typed.
    EXPECT_EQ(pushedTop(), refused);
    EXPECT_EQ(refused->titleTextField()->text(), QStringLiteral("全校大扫除"));
    dismissAlerts();
    m_delegate->tabViewController()->navigationController()->popViewControllerAnimated(false);
    support::pumpEvents();

    bool reloaded = false;
    auto *broadcast = qobject_cast<QVAddNoticeViewController *>(QVScreenRegistry::createByClassName(
        QStringLiteral("QVAddNoticeViewController"), {{QStringLiteral("addType"), 1}}));
    ASSERT_NE(broadcast, nullptr);
    // The callback runs on success, so waiting for the flag also waits for the server's answer.
    broadcast->setDidSuccessPost([&] { reloaded = true; });
    tab->tabPushViewController(broadcast);
    support::pumpEvents();
    EXPECT_TRUE(broadcast->pushTeacherButton()->isHidden());
    // The receipt button is hidden for a broadcast, yet "sign" is posted as "1" without a press.
    EXPECT_TRUE(broadcast->signInButton()->isHidden());
    broadcast->titleTextField()->setText(QStringLiteral("明天带水彩笔"));
    broadcast->postButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(reloaded);

    const sim::SimLogEntry post = sim().requests("POST", kBroadcastPath).first();
    EXPECT_EQ(post.status, 200);
    EXPECT_EQ(post.value("title"), QStringLiteral("明天带水彩笔"));
    EXPECT_EQ(post.value("description"), QString());
    EXPECT_EQ(post.value("classesId"), QStringLiteral("1011"));
    EXPECT_EQ(post.value("sign"), QStringLiteral("1"));
    // Nothing was recorded, so the length is sent as "0" rather than left out.
    EXPECT_EQ(post.value("voiceLength"), QStringLiteral("0"));
    EXPECT_FALSE(post.has("targetIds"));
    // The server's own records are read as well as the request: the newest broadcast must carry
    // the name of the signed-in teacher.
    const QList<QJsonObject> stored = simServer().data().records(QStringLiteral("broadcasts"));
    ASSERT_FALSE(stored.isEmpty());
    EXPECT_EQ(stored.last().value("createUserName").toString(), QStringLiteral("陈志强"));
}

} // namespace
