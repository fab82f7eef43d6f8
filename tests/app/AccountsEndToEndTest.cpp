#include <QPointer>

#include <gtest/gtest.h>

#include "AddChildWalk.h"
#include "AppDelegateFixture.h"
#include "SimDemoSeed.h"
#include "account/QVAddNewStudentViewController.h"
#include "account/QVRegisterViewController.h"
#include "account/QVRetrievePasswordViewController.h"
#include "account/QVTopSelectRegionView.h"
#include "account/QVWelcomeViewController.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "routes/SimAccountRoutes.h"
#include "school/QVMySchoolViewController.h"
#include "support/Pump.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"

namespace {

using namespace sim::demo;
using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;

const QString kNewcomer = QStringLiteral("13900000001");

using support::defaults;

// The whole app in a window against the simulated server, launched signed out.
class AccountsEndToEndTest : public test::AppDelegateFixture
{
protected:
    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        if (!welcomePagesDue())
            defaults().setString(QStringLiteral("1.0.0"),
                                 QString::fromLatin1(QVDefaultsKeys::kWelcomeVersionKey));
        launch();
        support::pumpEvents();
    }
    // A first start shows the welcome pages; the other tests start past them.
    virtual bool welcomePagesDue() const { return false; }
    void TearDown() override
    {
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        AppDelegateFixture::TearDown();
    }

    // Waits for the alert, checks its "title|message" and presses its button `button`.
    void expectAlert(const QString &text, int button = 0)
    {
        QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
        AlertView *alert = AlertView::visibleAlerts().first();
        EXPECT_EQ(alert->title() + "|" + alert->message(), text);
        alert->clickButtonAtIndex(button);
        support::pumpEvents();
    }
    QVLoginViewController *openSignIn()
    {
        m_delegate->popLoginView();
        support::pumpEvents();
        QVLoginViewController *login = shownSignInScreen();
        EXPECT_NE(login, nullptr);
        return login;
    }
    platform::ui::NavigationController *signInStack() const
    {
        return qobject_cast<platform::ui::NavigationController *>(presented());
    }
    void signIn(QVLoginViewController *login, const QString &phone, const QString &password)
    {
        login->userNameField()->setText(phone);
        login->passwordField()->setText(password);
        login->loginButton()->sendActions(Control::TouchUpInside);
    }
    // Asks for a code on the form and returns the one the server sent.
    QString askCode(QVCodeFormViewController *form, const QString &phone)
    {
        form->phoneTextField()->setText(phone);
        form->codeButton()->sendActions(Control::TouchUpInside);
        expectAlert("|验证码已发送，请注意查收！");
        return sim::latestVerifyCode(simServer().data(), phone).value_or(QString());
    }
    static int rowOf(const QVariantList &records, const QString &name)
    {
        for (int row = 0; row < records.size(); ++row)
            if (records.at(row).toMap().value("name").toString() == name)
                return row;
        return -1;
    }
    platform::ui::NavigationController *frame() const
    {
        return m_delegate->tabViewController()->navigationController();
    }
};

class FirstStartEndToEndTest : public AccountsEndToEndTest
{
protected:
    bool welcomePagesDue() const override { return true; }
};

// A newcomer's first start: from the welcome pages to the registration, filled in top to bottom with
// the school and class picked, then signed in from the school tab's prompt, ending on the first tab with
// nothing left over it. The class column used to stay empty (the class list asked for a session the
// newcomer does not have), and the failed silent sign-in laid the sign-in screen over the half-filled
// form, which came back stale after signing in.
TEST_F(FirstStartEndToEndTest, NewcomerRegistersFromTheWelcomePagesAndReachesTheFirstTab)
{
    QVWelcomeViewController *pages = m_delegate->guidenIterface();
    ASSERT_NE(pages, nullptr);
    pages->registerButton()->sendActions(Control::TouchUpInside);
    auto *registration = qobject_cast<QVRegisterViewController *>(signInStack()->topViewController());
    ASSERT_NE(registration, nullptr);
    registration->loadViewIfNeeded();
    const QString code = askCode(registration, kNewcomer);
    registration->codeTextField()->setText(code);
    registration->passwordTextField()->setText("abc123");
    registration->nameTextFiled()->setText("陈静");

    registration->schoolButton()->sendActions(Control::TouchUpInside);
    QPointer<QVTopSelectRegionView> picker = registration->topSelectRegionView();
    ASSERT_NE(picker, nullptr);
    QINDRA_PUMP_UNTIL(rowOf(picker->secondFieldData(), "三年级(2)班") >= 0);
    picker->tableViewDidSelectRowAtIndexPath(picker->rightTableView(),
                                             IndexPath(0, rowOf(picker->secondFieldData(), "三年级(2)班")));
    EXPECT_EQ(registration->schoolButton()->currentTitle(), "青川市实验小学 三年级(2)班");
    EXPECT_EQ(signInStack()->topViewController(), registration);
    EXPECT_EQ(registration->phoneTextField()->text(), kNewcomer);

    registration->sureButton()->sendActions(Control::TouchUpInside);
    expectAlert("|注册成功");
    QINDRA_PUMP_UNTIL(presented() == nullptr);

    m_delegate->setTabSelectAtIndex(1);
    QVLoginViewController *login = nullptr;
    QINDRA_PUMP_UNTIL((login = shownSignInScreen()) != nullptr);
    signIn(login, kNewcomer, "abc123");
    QINDRA_PUMP_UNTIL(presented() == nullptr);
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeNoSchoolRole);
    EXPECT_EQ(m_delegate->tabViewController()->selectedIndex(), 0);
    EXPECT_EQ(frame()->viewControllers().size(), 1);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
}

// A newcomer registers with the server's code, signs in without a child, accepts the school tab's
// add-child offer, picks region, school and class, types a name two pupils share, picks one by
// birthday, and lands in the school tab as that pupil's parent.
TEST_F(AccountsEndToEndTest, NewcomerRegistersLinksAChildAndLandsInTheSchoolTab)
{
    QVLoginViewController *login = openSignIn();
    ASSERT_NE(login, nullptr);
    login->registerButton()->sendActions(Control::TouchUpInside);
    auto *registration = qobject_cast<QVRegisterViewController *>(signInStack()->topViewController());
    ASSERT_NE(registration, nullptr);
    registration->loadViewIfNeeded();
    const QString code = askCode(registration, kNewcomer);
    registration->codeTextField()->setText(code);
    registration->passwordTextField()->setText("abc123");
    registration->nameTextFiled()->setText("陈静");
    registration->sureButton()->sendActions(Control::TouchUpInside);
    expectAlert("|注册成功");
    QINDRA_PUMP_UNTIL(signInStack()->topViewController() == login);

    signIn(login, kNewcomer, "abc123");
    QINDRA_PUMP_UNTIL(presented() == nullptr);
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeNoSchoolRole);

    // The offer, then region, school, class and the name two pupils share.
    m_delegate->setTabSelectAtIndex(1);
    QPointer<QVAddNewStudentViewController> alive;
    ASSERT_NO_FATAL_FAILURE(test::addAChildFromTheOffer(frame(), "三年级(2)班", kNamesake, &alive));
    EXPECT_EQ(alive->regionLabel()->text(), "上城区");
    EXPECT_EQ(alive->schoolLabel()->text(), "青川市实验小学 三年级(2)班");

    // The one born in September.
    QList<ZRActionSheet *> sheets;
    QINDRA_PUMP_UNTIL(!(sheets = m_delegate->window()->findChildren<ZRActionSheet *>()).isEmpty());
    ASSERT_EQ(sheets.first()->rowButtons().size(), 3);
    sheets.first()->buttonPressed(sheets.first()->rowButtons().at(1));

    QINDRA_PUMP_UNTIL(!alive && m_delegate->tabViewController()->selectedIndex() == 1);
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeParent);
    EXPECT_EQ(QVUserTool::currentSchoolId(), kSchoolA);
    EXPECT_EQ(QVUserTool::currentStudentId(), kNamesakeBornInSeptember);
    EXPECT_NE(
        qobject_cast<QVMySchoolViewController *>(m_delegate->tabViewController()->currentViewController()),
        nullptr);
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(frame()->viewControllers().size(), 1);
}

// A password reset by SMS code: a code 11 minutes old is refused with the server's message; a fresh
// one sets the new password, with which the parent then signs in. Back on the sign-in screen the
// number the password was reset for replaces whatever was typed there, without the old password.
TEST_F(AccountsEndToEndTest, PasswordResetBySmsCodeThenSignIn)
{
    QVLoginViewController *login = openSignIn();
    ASSERT_NE(login, nullptr);
    login->userNameField()->setText(kTeacherAccount);
    login->passwordField()->setText(sim::demo::kPassword);
    login->retrieveButton()->sendActions(Control::TouchUpInside);
    auto *reset = qobject_cast<QVRetrievePasswordViewController *>(signInStack()->topViewController());
    ASSERT_NE(reset, nullptr);
    reset->loadViewIfNeeded();

    const QString stale = askCode(reset, kParentAccount);
    advance(11 * 60 * 1000);
    reset->codeTextField()->setText(stale);
    reset->passwordTextField()->setText("n3w-pass");
    reset->sureButton()->sendActions(Control::TouchUpInside);
    expectAlert("提交失败|验证码错误或已过期");
    EXPECT_EQ(signInStack()->topViewController(), reset);

    const QString fresh = askCode(reset, kParentAccount);
    reset->codeTextField()->setText(fresh);
    reset->sureButton()->sendActions(Control::TouchUpInside);
    expectAlert("|找回密码成功");
    QINDRA_PUMP_UNTIL(signInStack()->topViewController() == login);
    EXPECT_EQ(login->userNameField()->text(), kParentAccount);
    EXPECT_EQ(login->passwordField()->text(), QString());

    signIn(login, kParentAccount, sim::demo::kPassword);
    expectAlert("登录失败|手机号或密码错误！");
    signIn(login, kParentAccount, "n3w-pass");
    QINDRA_PUMP_UNTIL(presented() == nullptr);
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeParent);
}

} // namespace
