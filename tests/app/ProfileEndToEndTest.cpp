// The profile pages in the whole app against the simulated server: a parent's avatar, number and
// password on the personal information, a silent sign-in after a restart with the new ones, the name on
// the profile screen, the sign-out, and feedback in both modes.
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "account/QVEditUserInfoView.h"
#include "account/QVFeedbackViewController.h"
#include "account/QVPersonalInfoViewController.h"
#include "account/QVUserCenterViewController.h"
#include "account/QVUserInfoViewController.h"
#include "account/QVVirivPhotoUpload.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextField.h"
#include "routes/SimAccountRoutes.h"
#include "support/Pump.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVInsetsTextField.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::AlertView;
using platform::ui::IndexPath;

const QString kProfileAccount = QStringLiteral("13800000002");
const QString kNewNumber = QStringLiteral("13900000022");
const QString kAvatarFile = QStringLiteral("brell_spring/file/101/parents/3001.jpg");

platform::UserDefaults &profileDefaults()
{
    return platform::UserDefaults::standardUserDefaults();
}

class ProfileEndToEndTest : public test::AppDelegateFixture
{
protected:
    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        profileDefaults().setString(QStringLiteral("1.0.0"),
                                    QString::fromLatin1(QVDefaultsKeys::kWelcomeVersionKey));
        QVVirivPhotoUpload::setHooks({{}, [this](platform::ui::ImagePicker &picker) {
                                          picker.setChooser([this](bool) { return QStringList{m_picture}; });
                                          picker.pick();
                                      }});
        QImage photo(QSize(400, 300), QImage::Format_RGB32);
        photo.fill(QColor(200, 120, 40));
        m_picture = m_dir.filePath("avatar.png");
        ASSERT_TRUE(photo.save(m_picture));
    }
    void TearDown() override
    {
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        QVVirivPhotoUpload::setHooks({});
        AppDelegateFixture::TearDown();
    }

    // Launches the app over the home as the remembered account, and waits for its silent sign-in.
    void launchSignedIn()
    {
        const auto signIns = [this] { return sim().requests("POST", "brell_spring/rest/auth/:role").size(); };
        const qsizetype before = signIns();
        launch();
        ASSERT_TRUE(
            support::pumpUntil([&] { return signIns() > before && !HSHttpClient::isExecuteLoginRunning(); }));
    }
    void restart()
    {
        m_delegate.reset();
        support::pumpEvents();
        m_im = &m_services->restartIm();
        launchSignedIn();
    }
    platform::ui::NavigationController *frame() const
    {
        return m_delegate->tabViewController()->navigationController();
    }
    template <typename Screen> Screen *top() const
    {
        return qobject_cast<Screen *>(frame()->topViewController());
    }
    QVEditUserInfoView *card() const
    {
        for (QVEditUserInfoView *shown : m_delegate->window()->findChildren<QVEditUserInfoView *>())
            if (!shown->isDismissing())
                return shown;
        return nullptr;
    }
    void pressAlert(const QString &message, int button = 0)
    {
        QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
        AlertView *alert = AlertView::visibleAlerts().first();
        EXPECT_EQ(alert->message(), message);
        alert->clickButtonAtIndex(button);
        support::pumpEvents();
    }
    void pickInSheet(int index)
    {
        QList<ZRActionSheet *> sheets;
        QINDRA_PUMP_UNTIL(!(sheets = m_delegate->window()->findChildren<ZRActionSheet *>()).isEmpty());
        sheets.last()->buttonPressed(sheets.last()->rowButtons().at(index));
        support::pumpEvents();
    }
    qint64 parentUpdateTime()
    {
        return simServer().data().record("parents", 3001)->value("updateTime").toInteger();
    }

    QTemporaryDir m_dir;
    QString m_picture;
};

// The parent uploads an avatar (the rows fetch it under the record's new time), takes a new number
// with the server's code and then a new password; after a restart the silent sign-in uses the new
// ones. A wrong old password is refused and the card keeps its texts. The name changes on the profile
// screen, and "退出" signs out to the signed-out frame.
TEST_F(ProfileEndToEndTest, ParentChangesAvatarNumberPasswordAndNameThenSignsOut)
{
    const QVariantMap answer = sim().signIn(kProfileAccount, QVUserTool::kUserTypeParent, 101);
    ASSERT_FALSE(answer.isEmpty());
    profileDefaults().setInteger(1, QVDefaultsKeys::kAppIsNotFirstUsedKey);
    profileDefaults().setInteger(QVUserTool::kUserTypeParent, QVDefaultsKeys::kCurrentUserTypeKey);
    profileDefaults().setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(answer, QVUserTool::kUserTypeParent);
    bool saved = false;
    QVUserTool::saveDefaultLogin(kProfileAccount, "123456", [&](bool) { saved = true; });
    QINDRA_PUMP_UNTIL(saved);
    launchSignedIn();

    // The header of the "me" tab opens the personal information.
    m_delegate->setTabSelectAtIndex(3);
    auto *me =
        qobject_cast<QVUserCenterViewController *>(m_delegate->tabViewController()->currentViewController());
    ASSERT_NE(me, nullptr);
    me->headButtonClick();
    auto *info = top<QVPersonalInfoViewController>();
    ASSERT_NE(info, nullptr);
    QINDRA_PUMP_UNTIL(QVUserTool::currentUserInfo().value("mobile").toString() == kProfileAccount);

    // A new avatar: the avatar row and the header fetch the picture under the new time.
    advance(120'000);
    info->tableViewDidSelectRowAtIndexPath(info->myTableView(), IndexPath(0, 0));
    pickInSheet(1);
    pressAlert("上传成功！");
    EXPECT_EQ(parentUpdateTime(), platform::Clock::nowMSecsSinceEpoch());
    const QString newTime = QString::number(parentUpdateTime());
    QINDRA_PUMP_UNTIL(QVUserTool::currentUserInfo().value("updateTime").toLongLong() == parentUpdateTime());
    QINDRA_PUMP_UNTIL(!sim().requests("GET", kAvatarFile).isEmpty() &&
                      sim().requests("GET", kAvatarFile).last().value("time") == newTime);
    const QList<sim::SimLogEntry> avatarLoads = sim().requests("GET", kAvatarFile);
    EXPECT_EQ(avatarLoads.last().status, 200);

    // A new number, with the code the server sent to it.
    info->tableViewDidSelectRowAtIndexPath(info->myTableView(), IndexPath(0, 2));
    QVEditUserInfoView *numberCard = card();
    ASSERT_NE(numberCard, nullptr);
    EXPECT_EQ(numberCard->firstTextField()->text(), kProfileAccount);
    numberCard->firstTextField()->setText(kNewNumber);
    numberCard->codeButton()->sendActions(platform::ui::Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(sim::latestVerifyCode(simServer().data(), kNewNumber).has_value());
    numberCard->secondTextField()->setText("123456");
    numberCard->codeTextField()->setText(*sim::latestVerifyCode(simServer().data(), kNewNumber));
    numberCard->postButton()->sendActions(platform::ui::Control::TouchUpInside);
    pressAlert("修改成功");
    QINDRA_PUMP_UNTIL(QVUserTool::currentUserInfo().value("mobile").toString() == kNewNumber);
    EXPECT_EQ(QVUserTool::defaultLoginName(), kNewNumber);

    // A wrong old password: refused, the card stays with its texts.
    info->tableViewDidSelectRowAtIndexPath(info->myTableView(), IndexPath(1, 0));
    QVEditUserInfoView *passwordCard = card();
    ASSERT_NE(passwordCard, nullptr);
    passwordCard->firstTextField()->setText("654321");
    passwordCard->secondTextField()->setText("abc123");
    passwordCard->codeTextField()->setText("abc123");
    passwordCard->postButton()->sendActions(platform::ui::Control::TouchUpInside);
    pressAlert("原密码错误");
    EXPECT_EQ(card(), passwordCard);
    EXPECT_EQ(passwordCard->firstTextField()->text(), "654321");
    EXPECT_EQ(passwordCard->secondTextField()->text(), "abc123");
    // The right one.
    passwordCard->firstTextField()->setText("123456");
    passwordCard->postButton()->sendActions(platform::ui::Control::TouchUpInside);
    pressAlert("修改成功");
    EXPECT_EQ(card(), nullptr);

    // A restart signs in silently with the new number and password.
    const QString session = profileDefaults().stringForKey(QVDefaultsKeys::kRsessionidKey);
    restart();
    const sim::SimLogEntry stepOne = sim().requests("GET", "brell_spring/rest/auth").last();
    EXPECT_EQ(stepOne.value("username"), kNewNumber);
    EXPECT_EQ(stepOne.value("password"), "abc123");
    EXPECT_EQ(stepOne.status, 200);
    QINDRA_PUMP_UNTIL(profileDefaults().stringForKey(QVDefaultsKeys::kRsessionidKey) != session);
    EXPECT_EQ(QVUserTool::currentUserId(), 3001);
    EXPECT_EQ(presented(), nullptr) << "no sign-in screen";

    // The name, on the profile screen (opened directly: nothing in the app opens it).
    auto *profile = new QVUserInfoViewController();
    frame()->pushViewController(profile, false);
    QINDRA_PUMP_UNTIL(profile->userPhoneLabel()->text() == "手机号：" + kNewNumber);
    profile->phoneButtonPressed(profile->editButton(2));
    QVEditUserInfoView *nameCard = card();
    ASSERT_NE(nameCard, nullptr);
    EXPECT_EQ(nameCard->firstTextField()->text(), "张伟");
    nameCard->firstTextField()->setText("张大伟");
    nameCard->postButton()->sendActions(platform::ui::Control::TouchUpInside);
    pressAlert("修改成功");
    QINDRA_PUMP_UNTIL(profile->userNameLabel()->text() == "姓名：张大伟");
    EXPECT_EQ(simServer().data().record("parents", 3001)->value("name").toString(), "张大伟");

    // Sign-out from the personal information: "取消" keeps the user, "退出" ends the session.
    frame()->popViewControllerAnimated(false);
    m_delegate->setTabSelectAtIndex(3);
    me = qobject_cast<QVUserCenterViewController *>(m_delegate->tabViewController()->currentViewController());
    ASSERT_NE(me, nullptr);
    me->headButtonClick();
    info = top<QVPersonalInfoViewController>();
    ASSERT_NE(info, nullptr);
    info->exitButton()->sendActions(platform::ui::Control::TouchUpInside);
    pressAlert("确定退出吗？", 1);
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeParent);
    EXPECT_EQ(requestCount("DELETE", "brell_spring/rest/auth"), 0);
    const QString current = profileDefaults().stringForKey(QVDefaultsKeys::kRsessionidKey);
    info->exitButton()->sendActions(platform::ui::Control::TouchUpInside);
    pressAlert("确定退出吗？", 0);
    QINDRA_PUMP_UNTIL(requestCount("DELETE", "brell_spring/rest/auth") == 1);
    EXPECT_EQ(sim().requests("DELETE", "brell_spring/rest/auth").first().cookie("rsessionid"), current);
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeSignedOut);
    QINDRA_PUMP_UNTIL(shownSignInScreen() != nullptr);
    EXPECT_EQ(shownSignInScreen()->userNameField()->text(), kNewNumber);
}

// Feedback on the app with two pictures goes out as multipart with its fields and picture parts; a
// reply to an advice item takes the code typed in small letters and goes to the bureau's root. Each
// ends with "提交成功", whose "确定" takes the form away.
TEST_F(ProfileEndToEndTest, FeedbackInBothModes)
{
    const QVariantMap answer = sim().signIn(kProfileAccount, QVUserTool::kUserTypeParent, 101);
    ASSERT_FALSE(answer.isEmpty());
    profileDefaults().setInteger(1, QVDefaultsKeys::kAppIsNotFirstUsedKey);
    profileDefaults().setInteger(QVUserTool::kUserTypeParent, QVDefaultsKeys::kCurrentUserTypeKey);
    profileDefaults().setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(answer, QVUserTool::kUserTypeParent);
    bool saved = false;
    QVUserTool::saveDefaultLogin(kProfileAccount, "123456", [&](bool) { saved = true; });
    QINDRA_PUMP_UNTIL(saved);
    launchSignedIn();

    const qsizetype depth = frame()->viewControllers().size();
    auto *feedback = qobject_cast<QVFeedbackViewController *>(
        QVScreenRegistry::createByClassName("QVFeedbackViewController"));
    ASSERT_NE(feedback, nullptr);
    frame()->pushViewController(feedback, false);
    support::pumpEvents();
    feedback->feedbackTextView()->setText("希望增加夜间模式");
    QImage first(640, 480, QImage::Format_RGB32);
    first.fill(Qt::darkGreen);
    QImage second(300, 500, QImage::Format_RGB32);
    second.fill(Qt::darkBlue);
    feedback->imgScroContent()->setImages(std::make_shared<QList<QImage>>(QList<QImage>{first, second}));
    ASSERT_EQ(feedback->selectImages()->size(), 2);
    feedback->sendButtonPressed();
    pressAlert("提交成功");
    EXPECT_EQ(frame()->viewControllers().size(), depth);

    const QList<sim::SimLogEntry> posts = sim().requests("POST", "brell_spring/rest/feedback/v2");
    ASSERT_EQ(posts.size(), 1);
    const sim::SimLogEntry &post = posts.first();
    EXPECT_EQ(post.status, 200);
    EXPECT_EQ(post.value("description"), "希望增加夜间模式");
    EXPECT_EQ(post.value("mobile"), "");
    EXPECT_EQ(post.value("moduleId"), "0");
    EXPECT_EQ(post.value("module"), "feedback");
    QStringList pictures;
    for (const sim::SimPart &part : post.parts)
        if (part.name == "pic") {
            pictures << part.fileName;
            EXPECT_EQ(part.contentType, "image/jpeg");
            EXPECT_FALSE(QImage::fromData(part.data).isNull());
        }
    EXPECT_EQ(pictures, (QStringList{"0.png", "1.png"}));
    EXPECT_EQ(simServer().data().value("feedback").toArray().first().toObject().value("pic").toInt(), 2);

    // A reply to advice item 9101, opened as the advice page will: properties by name.
    auto *reply = qobject_cast<QVFeedbackViewController *>(QVScreenRegistry::createByClassName(
        "QVFeedbackViewController", {{"dataId", 9101}, {"feedbackType", 1}}));
    ASSERT_NE(reply, nullptr);
    frame()->pushViewController(reply, false);
    support::pumpEvents();
    reply->feedbackTextView()->setText("建议把到校时间推迟到八点。");
    reply->codeTextField()->setText(reply->checkCodeLabel()->text().toLower());
    reply->phoneTextField()->setText(kProfileAccount);
    reply->sendButton()->sendActions(platform::ui::Control::TouchUpInside);
    pressAlert("提交成功");
    EXPECT_EQ(frame()->viewControllers().size(), depth);
    const QList<sim::SimLogEntry> replies =
        sim().requests("POST", "brell_spring_education/rest/adviceComment");
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.first().value("adviceId"), "9101");
    EXPECT_EQ(replies.first().value("educationId"), "1176");
    EXPECT_EQ(replies.first().value("userName"), "张伟");
    EXPECT_EQ(replies.first().value("mobile"), kProfileAccount);
    EXPECT_EQ(replies.first().status, 200);
}

} // namespace
