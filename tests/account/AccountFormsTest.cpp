// The account forms in a window against the simulated server: the SMS code shared by the password
// reset and the registration, both forms' answers, the region, school and class picker, and adding a
// child by name.
#include <memory>
#include <tuple>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "account/QVAddNewStudentViewController.h"
#include "account/QVRegisterViewController.h"
#include "account/QVRetrievePasswordViewController.h"
#include "account/QVTopSelectRegionView.h"
#include "app/QVAppWiring.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "routes/SimAccountRoutes.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"
#include "widgets/UIButton_Code.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRMyMainNavigationController.h"
#include "widgets/ZRTextView.h"

namespace {

using namespace sim::demo;
using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;
using platform::ui::ViewController;

const QString kNewcomer = QStringLiteral("13900000001");

using support::defaults;

// A window whose root stack holds a plain screen, with the screen under test pushed on it.
class AccountFormsTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        QVAppWiring::install();
        defaults().setInteger(QVUserTool::kUserTypeSignedOut, QVDefaultsKeys::kCurrentUserTypeKey);
        m_window = std::make_unique<platform::ui::Window>();
        m_root = new ZRMyMainNavigationController(new ViewController());
        m_window->setRootViewController(m_root);
        m_window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        m_window.reset();
        support::pumpEvents();
        SimServerFixture::TearDown();
    }

    template <typename Screen> Screen *push(Screen *screen)
    {
        m_root->pushViewController(screen, false);
        screen->loadViewIfNeeded();
        return screen;
    }
    ViewController *top() const { return m_root->topViewController(); }
    // The account 13800000003 signed in without a school role, as the app stores it.
    void signInWithoutChild()
    {
        const QVariantMap answer = sim().signIn(kNoSchoolRoleAccount, QVUserTool::kUserTypeNoSchoolRole);
        ASSERT_FALSE(answer.isEmpty());
        defaults().setInteger(QVUserTool::kUserTypeNoSchoolRole, QVDefaultsKeys::kCurrentUserTypeKey);
        defaults().setInteger(0, QVDefaultsKeys::kCurrentSchoolIdKey);
        QVSession::saveUserInfoAfterLoginWithData(answer, QVUserTool::kUserTypeNoSchoolRole);
    }
    // "title|message" of the alert shown, or empty.
    static QString alertText()
    {
        const QList<AlertView *> alerts = AlertView::visibleAlerts();
        return alerts.isEmpty() ? QString() : alerts.first()->title() + "|" + alerts.first()->message();
    }
    static void answerAlert(int button = 0)
    {
        if (!AlertView::visibleAlerts().isEmpty())
            AlertView::visibleAlerts().first()->clickButtonAtIndex(button);
    }
    int count(const QString &method, const QString &path) { return int(sim().requests(method, path).size()); }
    QString codeFor(const QString &mobile)
    {
        return sim::latestVerifyCode(simServer().data(), mobile).value_or(QString());
    }

    std::unique_ptr<platform::ui::Window> m_window;
    ZRMyMainNavigationController *m_root = nullptr;
};

// ----- The SMS code of both forms

enum class Form { Reset, Registration };
enum class CodeAnswer { Sent, RefusedWithSuccessStatus, RefusedWith403, ServerError };

struct CodeCase
{
    const char *label;
    CodeAnswer answer;
    const char *alert;
    bool countsDown;
};

void PrintTo(Form form, std::ostream *os)
{
    *os << (form == Form::Reset ? "reset" : "registration");
}

void PrintTo(const CodeCase &c, std::ostream *os)
{
    *os << c.label;
}

class VerifyCodeTest : public AccountFormsTest,
                       public ::testing::WithParamInterface<std::tuple<Form, CodeCase>>
{
};

// Asking for a code: a sent code starts the 180-s countdown; a refusal, whether it comes with a
// success status or with 403, shows the server's message and leaves the button usable, as does an
// error. A form that took every answer for a sent code would count down while no SMS comes.
TEST_P(VerifyCodeTest, OnlyASentCodeStartsTheCountdown)
{
    const auto &[form, c] = GetParam();
    QVCodeFormViewController *screen =
        form == Form::Reset
            ? static_cast<QVCodeFormViewController *>(push(new QVRetrievePasswordViewController()))
            : push(new QVRegisterViewController());
    const QString path = QStringLiteral("brell_spring/rest/verify/") + kNewcomer;
    const QByteArray refusal = R"({"success": false, "message": "今日验证码次数已用完"})";
    if (c.answer == CodeAnswer::RefusedWithSuccessStatus)
        sim().addFault(support::answerWith("POST", path, 200, refusal));
    if (c.answer == CodeAnswer::RefusedWith403)
        sim().addFault(support::answerWith("POST", path, 403, refusal));
    if (c.answer == CodeAnswer::ServerError)
        sim().addFault(support::answerWith("POST", path, 500, "oops", "text/plain"));

    screen->phoneTextField()->setText(kNewcomer);
    screen->codeButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(alertText(), QString::fromUtf8(c.alert));
    EXPECT_EQ(UIButton_Code::isCountingDown(screen->codeButton()), c.countsDown);
    EXPECT_EQ(screen->codeButton()->isUserInteractionEnabled(), !c.countsDown);
    EXPECT_EQ(count("POST", path), 1);
    const auto request = sim().requests("POST", path).first();
    EXPECT_EQ(request.value("c"), "text");
}

INSTANTIATE_TEST_SUITE_P(
    Answers, VerifyCodeTest,
    ::testing::Combine(
        ::testing::Values(Form::Reset, Form::Registration),
        ::testing::Values(
            CodeCase{"sent", CodeAnswer::Sent, "|验证码已发送，请注意查收！", true},
            CodeCase{"refused, 200", CodeAnswer::RefusedWithSuccessStatus, "|今日验证码次数已用完", false},
            CodeCase{"refused, 403", CodeAnswer::RefusedWith403, "|今日验证码次数已用完", false},
            CodeCase{"error", CodeAnswer::ServerError, "|发送失败，请检查网络连接！", false})),
    [](const auto &info) {
        return std::string(std::get<0>(info.param) == Form::Reset ? "Reset" : "Registration") + "_" +
               std::to_string(int(std::get<1>(info.param).answer));
    });

// A number the phone check refuses is answered on the screen and sends nothing.
TEST_F(AccountFormsTest, AMalformedNumberAsksForNoCode)
{
    auto *screen = push(new QVRetrievePasswordViewController());
    screen->phoneTextField()->setText("1390000000");
    screen->codeButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(alertText(), "|请输入正确的手机号码");
    support::pumpEvents();
    EXPECT_TRUE(sim().requestLog().isEmpty());
}

// ----- Password reset

// A wrong code is refused with the server's message under "提交失败" and the form stays; the right
// one ends with "找回密码成功", whose button (and only that) returns to the screen below.
TEST_F(AccountFormsTest, ResetReportsTheRefusalAndPopsAfterSuccess)
{
    auto *screen = push(new QVRetrievePasswordViewController());
    const QPointer<QVRetrievePasswordViewController> alive(screen);
    screen->phoneTextField()->setText(kParentAccount);
    screen->codeButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(alertText() == "|验证码已发送，请注意查收！");
    answerAlert();
    const QString code = codeFor(kParentAccount);
    screen->codeTextField()->setText(code == "000000" ? "000001" : "000000");
    screen->passwordTextField()->setText("n3w-pass");
    screen->sureButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(alertText(), "提交失败|验证码错误或已过期");
    answerAlert();
    EXPECT_EQ(top(), screen);

    screen->codeTextField()->setText(code);
    screen->sureButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(alertText(), "|找回密码成功");
    const auto reset = sim().requests("PUT", "brell_spring/rest/auth/password").last();
    EXPECT_EQ(reset.value("mobile"), kParentAccount);
    EXPECT_EQ(reset.value("verifyCode"), code);
    EXPECT_EQ(reset.value("password"), "n3w-pass");
    EXPECT_EQ(top(), screen);
    answerAlert();
    support::pumpEvents();
    EXPECT_NE(top(), alive.data());
}

// The reset checks its fields in order before anything goes out, as the registration does: each empty
// one is answered with its placeholder. An empty code used to go to the server, which answered with a
// refusal the user could not place.
TEST_F(AccountFormsTest, ResetChecksTheFieldsBeforeSending)
{
    auto *screen = push(new QVRetrievePasswordViewController());
    const QStringList expected{"|请输入手机号", "|请输入验证码", "|请输入新密码"};
    platform::ui::TextField *fields[] = {screen->phoneTextField(), screen->codeTextField(),
                                         screen->passwordTextField()};
    for (int i = 0; i < 3; ++i) {
        screen->sureButton()->sendActions(Control::TouchUpInside);
        EXPECT_EQ(alertText(), expected.at(i));
        answerAlert();
        fields[i]->setText(i == 0 ? kParentAccount : QStringLiteral("123456"));
    }
    support::pumpEvents();
    EXPECT_EQ(count("PUT", "brell_spring/rest/auth/password"), 0);
    screen->sureButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(count("PUT", "brell_spring/rest/auth/password") == 1);
}

// ----- Registration

// The keyboard on the registration form: editing the message scrolls the form to show it, a typed line
// break closes the keyboard and stays in the text, and dragging the form closes the keyboard of any
// field. Would catch a message left under the keyboard, a line break that keeps it up, and a drag that
// scrolls under a keyboard that stays.
TEST_F(AccountFormsTest, RegistrationKeyboardFollowsTheMessageAndClosesOnLineBreakAndDrag)
{
    auto *screen = push(new QVRegisterViewController());
    platform::ui::ScrollView *form = screen->contentScrollView();
    ZRTextView *message = screen->messageTextView();
    ASSERT_EQ(form->contentOffset().y(), 0);
    ASSERT_TRUE(message->becomeFirstResponder());
    support::pumpEvents();
    EXPECT_GT(form->contentOffset().y(), 0);
    EXPECT_LE(form->contentOffset().y(), message->frame().y());
    QTest::keyClicks(message->textEdit(), QStringLiteral("Li"));
    QTest::keyClick(message->textEdit(), Qt::Key_Return);
    support::pumpEvents();
    EXPECT_FALSE(message->isFirstResponder());
    EXPECT_EQ(message->text(), QStringLiteral("Li\n"));

    form->setContentOffset(QPointF(0, 0), false);
    ASSERT_TRUE(screen->phoneTextField()->becomeFirstResponder());
    support::pumpEvents();
    const QPointF inForm = form->mapTo(m_window.get(), QPointF(form->width() / 2, form->height() - 20));
    testing_ui::Finger(m_window.get()).drag(inForm, inForm - QPointF(0, 150));
    support::pumpEvents();
    EXPECT_FALSE(screen->phoneTextField()->isFirstResponder());
}

// The fields are checked in order, each empty one answered with its placeholder; a name the rule
// refuses goes nowhere. Emoji cannot be typed into the name.
TEST_F(AccountFormsTest, RegistrationChecksTheFieldsBeforeSending)
{
    auto *screen = push(new QVRegisterViewController());
    const QStringList expected{"|请输入手机号", "|请输入验证码", "|请输入密码",
                               "|请输入姓名(注册后不可修改)"};
    platform::ui::TextField *fields[] = {screen->phoneTextField(), screen->codeTextField(),
                                         screen->passwordTextField(), screen->nameTextFiled()};
    for (int i = 0; i < 4; ++i) {
        screen->sureButton()->sendActions(Control::TouchUpInside);
        EXPECT_EQ(alertText(), expected.at(i));
        answerAlert();
        fields[i]->setText(i == 3 ? "陈静2" : "123456");
    }
    screen->sureButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(alertText(), "|姓名只能是中文、字母");
    answerAlert();
    support::pumpEvents();
    EXPECT_EQ(count("POST", "brell_spring/rest/parents/register"), 0);

    const auto type = [](platform::ui::TextField *field, const QString &text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QCoreApplication::sendEvent(field->lineEdit(), &press);
    };
    screen->nameTextFiled()->setText(QString());
    type(screen->nameTextFiled(), QStringLiteral("陈"));
    type(screen->nameTextFiled(), QStringLiteral("\U0001F600"));
    EXPECT_EQ(screen->nameTextFiled()->text(), "陈");
    type(screen->passwordTextField(), QStringLiteral("\U0001F600"));
    EXPECT_EQ(screen->passwordTextField()->text(), QStringLiteral("123456\U0001F600"));
}

// A refused registration keeps the form and says why under "注册失败"; a registration with the
// server's code sends the trimmed name, says "注册成功" and returns to the screen below. Choices of
// region, school and class are not sent.
TEST_F(AccountFormsTest, RegistrationReportsRefusalsAndClosesAfterSuccess)
{
    auto *screen = push(new QVRegisterViewController());
    const QPointer<QVRegisterViewController> alive(screen);
    screen->phoneTextField()->setText(kNewcomer);
    screen->codeButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(alertText() == "|验证码已发送，请注意查收！");
    answerAlert();
    screen->codeTextField()->setText("999999" == codeFor(kNewcomer) ? "999998" : "999999");
    screen->passwordTextField()->setText("abc123");
    screen->nameTextFiled()->setText(" 陈 静 ");
    screen->setSchoolInfoWith(QVariantMap{{"id", kSchoolA}, {"name", "青川市实验小学"}},
                              QVariantMap{{"id", kClassA1}, {"name", "一年级(1)班"}});
    screen->sureButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(alertText(), "注册失败|验证码错误或已过期");
    answerAlert();
    EXPECT_EQ(top(), screen);
    EXPECT_EQ(screen->nameTextFiled()->text(), " 陈 静 ");

    screen->codeTextField()->setText(codeFor(kNewcomer));
    screen->sureButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(alertText(), "|注册成功");
    const auto registration = sim().requests("POST", "brell_spring/rest/parents/register").last();
    EXPECT_EQ(registration.value("name"), "陈 静");
    EXPECT_FALSE(registration.has("schoolId"));
    EXPECT_FALSE(registration.has("classesId"));
    support::pumpEvents();
    EXPECT_NE(top(), alive.data());
    EXPECT_TRUE(simServer().data().checkPassword(kNewcomer, "abc123"));
}

class RegisterFormLayoutTest : public AccountFormsTest, public ::testing::WithParamInterface<QSizeF>
{
};

// The form reads top to bottom on every screen: the four rows, the notice, the region and school
// choices, the message and then the register button, none over another, and the scroll view's content
// reaches past the button, so a small screen scrolls to every part. A form that kept the button
// under the notice put the choices and the message below it, where at 320 x 568 the message was cut.
TEST_P(RegisterFormLayoutTest, TheRegisterButtonFollowsEveryField)
{
    m_window = std::make_unique<platform::ui::Window>(GetParam());
    m_root = new ZRMyMainNavigationController(new ViewController());
    m_window->setRootViewController(m_root);
    m_window->makeKeyAndVisible();
    auto *screen = push(new QVRegisterViewController());

    const QList<QPair<const char *, QWidget *>> parts{
        {"name row", screen->nameTextFiled()},  {"notice", screen->noticeLabel()},
        {"region", screen->regionButton()},     {"school", screen->schoolButton()},
        {"message", screen->messageTextView()}, {"register", screen->sureButton()}};
    for (int i = 1; i < parts.size(); ++i)
        EXPECT_LE(parts[i - 1].second->geometry().bottom(), parts[i].second->geometry().top())
            << parts[i - 1].first << " reaches under " << parts[i].first;
    platform::ui::ScrollView *scroll = screen->contentScrollView();
    EXPECT_GT(scroll->contentSize().height(), screen->sureButton()->geometry().bottom());
    for (const auto &[name, part] : parts)
        EXPECT_LE(part->geometry().right(), scroll->width()) << name;
}

INSTANTIATE_TEST_SUITE_P(Screens, RegisterFormLayoutTest,
                         ::testing::Values(QSizeF(320, 568), QSizeF(375, 667)),
                         [](const ::testing::TestParamInfo<QSizeF> &info) {
                             return "Width" + std::to_string(int(info.param.width()));
                         });

// ----- The picker

// The region picker of an account without a bureau opens on the default bureau's path (Shandong,
// Qingdao, its districts). Tapping Zhejiang lists its cities with 青川市 preselected, and the
// districts then shown are 青川市's: the third column always lies under the second's record, so
// the three records reported belong together. A district tap reports them and closes the picker.
TEST_F(AccountFormsTest, RegionPickerKeepsItsColumnsTogether)
{
    signInWithoutChild();
    auto *screen = push(new QVAddNewStudentViewController());
    screen->regionButton()->sendActions(Control::TouchUpInside);
    QPointer<QVTopSelectRegionView> picker = screen->topSelectRegionView();
    ASSERT_NE(picker, nullptr);
    QINDRA_PUMP_UNTIL(picker->thirdFieldData().has_value());
    const auto regionRequests = [this] {
        return sim().requests("GET", "brell_spring_education/rest/region");
    };
    ASSERT_EQ(regionRequests().size(), 3);
    const qint64 r = QVUserTool::currentEducationRegionId();
    EXPECT_EQ(regionRequests().at(0).value("code").toLongLong(), r / 10000 * 10000);
    EXPECT_EQ(regionRequests().at(1).value("code").toLongLong(), r / 100 * 100);
    EXPECT_EQ(regionRequests().at(2).value("code").toLongLong(), r);
    EXPECT_EQ(regionRequests().at(2).value("level"), "3");
    EXPECT_EQ(picker->firstSelectData().value("code").toLongLong(), r / 10000 * 10000);
    EXPECT_EQ(picker->secondSelectData().value("code").toLongLong(), r / 100 * 100);
    advance(QVTopSelectRegionView::kPreselectDelayMSecs);
    EXPECT_EQ(picker->leftTableView()->indexPathForSelectedRow().row(),
              picker->firstFieldData().indexOf(picker->firstSelectData()));

    int zhejiang = -1;
    for (int row = 0; row < picker->firstFieldData().size(); ++row)
        if (picker->firstFieldData().at(row).toMap().value("code").toLongLong() == 330000)
            zhejiang = row;
    ASSERT_GE(zhejiang, 0);
    picker->tableViewDidSelectRowAtIndexPath(picker->leftTableView(), IndexPath(0, zhejiang));
    QINDRA_PUMP_UNTIL(regionRequests().size() == 5 && !sim().requests("GET", "*").isEmpty());
    QINDRA_PUMP_UNTIL(picker->thirdFieldData()->value(0).toMap().value("code").toLongLong() / 100 == 3301);
    EXPECT_EQ(regionRequests().at(3).value("code"), "330000");
    EXPECT_EQ(picker->secondSelectData().value("name").toString(), "青川市");
    EXPECT_EQ(regionRequests().at(4).value("code"), "330100");
    ASSERT_EQ(picker->thirdFieldData()->size(), 13);

    picker->tableViewDidSelectRowAtIndexPath(picker->thirdTableView(), IndexPath(0, 0));
    EXPECT_EQ(screen->regionLabel()->text(), "上城区");
    EXPECT_TRUE(picker->isDismissing());
}

// The school picker lists the schools under the chosen district and the classes of the first; a
// class tap reports school and class. Changing the region afterwards clears them again.
// The add-child form's values form one column: a name typed in the field starts at the same x as the
// same name shown as the school above it. The field's editor draws its text two points in from the
// field's edge, which put the typed name out of line.
TEST_F(AccountFormsTest, AddChildValuesStartInOneColumn)
{
    signInWithoutChild();
    auto *screen = push(new QVAddNewStudentViewController());
    screen->setSchoolInfoWith(QVariantMap{{"id", kSchoolA}, {"name", "张子涵"}},
                              QVariantMap{{"id", kClassA2}, {"name", ""}});
    screen->userNameTextField()->setText(QStringLiteral("张子涵"));
    support::pumpEvents();
    auto *rows = screen->view()->viewWithTag(QVAddNewStudentViewController::kRowContainerTag);
    ASSERT_NE(rows, nullptr);
    const QImage picture = rows->grab().toImage();
    const auto firstInk = [&picture](int top) {
        const int height = int(QVAddNewStudentViewController::kRowHeight);
        for (int x = 70; x < picture.width() - 40; ++x)
            for (int y = top; y < top + height; ++y)
                if (qGray(picture.pixel(x, y)) < 160)
                    return x;
        return -1;
    };
    const int school = firstInk(int(QVAddNewStudentViewController::kRowHeight));
    const int name = firstInk(2 * int(QVAddNewStudentViewController::kRowHeight));
    ASSERT_GT(school, 0);
    EXPECT_EQ(name, school);
}

TEST_F(AccountFormsTest, SchoolPickerReportsSchoolAndClass)
{
    signInWithoutChild();
    auto *screen = push(new QVAddNewStudentViewController());
    screen->schoolButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(alertText(), "|请先选择区域！");
    answerAlert();
    EXPECT_EQ(screen->topSelectRegionView(), nullptr);

    screen->setRegionInfoWith(QVariantMap{{"code", kSchoolADistrict}, {"name", "上城区"}});
    screen->schoolButton()->sendActions(Control::TouchUpInside);
    QPointer<QVTopSelectRegionView> picker = screen->topSelectRegionView();
    ASSERT_NE(picker, nullptr);
    QINDRA_PUMP_UNTIL(picker->secondFieldData().size() == 2);
    EXPECT_EQ(sim().requests("GET", "brell_spring/rest/school").first().value("region").toLongLong(),
              kSchoolADistrict);
    ASSERT_EQ(picker->firstFieldData().size(), 1);
    EXPECT_EQ(picker->titleLabel()->text(), "        选择学校");
    picker->tableViewDidSelectRowAtIndexPath(picker->rightTableView(), IndexPath(0, 1));
    EXPECT_EQ(screen->schoolLabel()->text(), "青川市实验小学 三年级(2)班");
    EXPECT_EQ(screen->selectClassInfo().value("id").toLongLong(), kClassA2);

    screen->setRegionInfoWith(QVariantMap{{"code", 330105}, {"name", "拱墅区"}});
    EXPECT_EQ(screen->schoolLabel()->text(), "请选择学校");
    screen->userNameTextField()->setText(kNamesake);
    screen->sureButtonPressed();
    EXPECT_EQ(alertText(), "|请选择学校");
}

// ----- Adding a child

struct SearchCase
{
    const char *label;
    QString name;
    qint64 classId;
    int sheetRows;      // -1: no sheet
    qint64 linkedPupil; // 0: no link sent
    bool tip;
};

void PrintTo(const SearchCase &c, std::ostream *os)
{
    *os << c.label;
}

class AddChildSearchTest : public AccountFormsTest, public ::testing::WithParamInterface<SearchCase>
{
};

// No pupil of the name gives the tip and sends nothing more; one is linked at once; namesakes are
// offered by birthday and the chosen one (the second here) is linked.
TEST_P(AddChildSearchTest, SearchAnswersLeadToTheirLink)
{
    const SearchCase &c = GetParam();
    signInWithoutChild();
    auto *screen = push(new QVAddNewStudentViewController());
    screen->setReSignIn([](std::function<void(bool)>) {});
    screen->setRegionInfoWith(QVariantMap{{"code", kSchoolADistrict}, {"name", "上城区"}});
    screen->setSchoolInfoWith(QVariantMap{{"id", kSchoolA}, {"name", "青川市实验小学"}},
                              QVariantMap{{"id", c.classId}, {"name", "班"}});
    screen->userNameTextField()->setText(c.name);
    screen->sureButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(count("GET", "brell_spring/rest/studentParents/search") == 1);
    const QString linkPath = QStringLiteral("brell_spring/rest/studentParents/%1").arg(kNoSchoolRoleParent);
    if (c.sheetRows > 0) {
        QList<ZRActionSheet *> sheets;
        QINDRA_PUMP_UNTIL(!(sheets = m_window->findChildren<ZRActionSheet *>()).isEmpty());
        QList<platform::ui::Button *> rows = sheets.first()->rowButtons();
        ASSERT_EQ(rows.size(), c.sheetRows + 1);
        EXPECT_EQ(rows.at(0)->title(Control::StateNormal), "姓名：陈思远  生日：2016-04-18");
        EXPECT_EQ(rows.at(1)->title(Control::StateNormal), "姓名：陈思远  生日：2016-09-02");
        sheets.first()->buttonPressed(rows.at(1));
    }
    if (c.linkedPupil != 0) {
        QINDRA_PUMP_UNTIL(count("POST", linkPath) == 1);
        const auto link = sim().requests("POST", linkPath).first();
        EXPECT_EQ(link.value("studentId").toLongLong(), c.linkedPupil);
        EXPECT_EQ(link.value("studentName"), c.name);
        QINDRA_PUMP_UNTIL(screen->isSigningInAgain());
    } else {
        QList<platform::ui::ProgressHUD *> tips;
        QINDRA_PUMP_UNTIL(!(tips = platform::ui::ProgressHUD::hudsOn(m_window.get())).isEmpty() &&
                          tips.last()->text() == "该班级无此学生数据");
        support::pumpEvents();
        EXPECT_EQ(count("POST", linkPath), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pupils, AddChildSearchTest,
    ::testing::Values(SearchCase{"none", "王小明", kClassA1, -1, 0, true},
                      SearchCase{"one, blanks kept", " 周欣怡", kClassA1, -1, kUnlinkedStudent, false},
                      SearchCase{"namesakes", kNamesake, kClassA2, 2, kNamesakeBornInSeptember, false}));

// After the link the screen waits for the silent re-sign-in: only its success tells the opener and
// pops the screen, so the opener sees the new child; a failed one pops without telling. A screen
// that told the opener at once would have the tab gate look at the session without the child.
TEST_F(AccountFormsTest, OpenerHearsOfTheLinkOnlyAfterTheReSignIn)
{
    signInWithoutChild();
    for (const bool succeeds : {true, false}) {
        SCOPED_TRACE(succeeds ? "re-sign-in succeeds" : "re-sign-in fails");
        auto *screen = push(new QVAddNewStudentViewController());
        const QPointer<QVAddNewStudentViewController> alive(screen);
        std::function<void(bool)> reSignInDone;
        int told = 0;
        screen->setReSignIn([&](std::function<void(bool)> done) { reSignInDone = std::move(done); });
        screen->setDidSuccessPost([&] { ++told; });
        screen->setRegionInfoWith(QVariantMap{{"code", kSchoolADistrict}, {"name", "上城区"}});
        screen->setSchoolInfoWith(QVariantMap{{"id", kSchoolA}, {"name", "青川市实验小学"}},
                                  QVariantMap{{"id", succeeds ? kClassA1 : kClassA2}, {"name", "班"}});
        screen->userNameTextField()->setText(succeeds ? kUnlinkedStudentName : kNamesake);
        screen->sureButton()->sendActions(Control::TouchUpInside);
        if (!succeeds) {
            QList<ZRActionSheet *> sheets;
            QINDRA_PUMP_UNTIL(!(sheets = m_window->findChildren<ZRActionSheet *>()).isEmpty());
            sheets.first()->buttonPressed(sheets.first()->rowButtons().at(0));
        }
        QINDRA_PUMP_UNTIL(bool(reSignInDone));
        support::pumpEvents();
        EXPECT_EQ(told, 0);
        EXPECT_EQ(top(), screen);
        reSignInDone(succeeds);
        support::pumpEvents();
        EXPECT_EQ(told, succeeds ? 1 : 0);
        EXPECT_NE(top(), alive.data());
    }
}

// A link the server refuses (the pupil is linked already) is shown under "提交失败"; the form stays.
TEST_F(AccountFormsTest, RefusedLinkShowsTheServersMessage)
{
    signInWithoutChild();
    auto *screen = push(new QVAddNewStudentViewController());
    bool reSignedIn = false;
    screen->setReSignIn([&](std::function<void(bool)>) { reSignedIn = true; });
    screen->setSchoolInfoWith(QVariantMap{{"id", kSchoolA}, {"name", "青川市实验小学"}},
                              QVariantMap{{"id", kClassA1}, {"name", "一年级(1)班"}});
    screen->userNameTextField()->setText(kUnlinkedStudentName);
    sim().addFault(support::answerWith("POST", "brell_spring/rest/studentParents/:id", 403,
                                       R"({"success": false, "message": "您已添加过该学生"})"));
    screen->sureButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(alertText(), "提交失败|您已添加过该学生");
    EXPECT_FALSE(reSignedIn);
    EXPECT_EQ(top(), screen);
}

// The name is checked before anything is sent: empty, then 16 characters or more, then the school.
TEST_F(AccountFormsTest, AddChildChecksNameAndSchoolFirst)
{
    auto *screen = push(new QVAddNewStudentViewController());
    const QStringList expected{"|请输入姓名", "|姓名过长！", "|请选择学校"};
    const QStringList names{"", QString(16, QChar(0x9648)), QString(15, QChar(0x9648))};
    for (int i = 0; i < 3; ++i) {
        screen->userNameTextField()->setText(names.at(i));
        screen->sureButton()->sendActions(Control::TouchUpInside);
        EXPECT_EQ(alertText(), expected.at(i));
        answerAlert();
    }
    support::pumpEvents();
    EXPECT_TRUE(sim().requestLog().isEmpty());
}

} // namespace
