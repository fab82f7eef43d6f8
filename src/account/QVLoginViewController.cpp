/*
 * Shows the sign-in form, fills in the remembered login and hands the typed one to QVLoginTool.
 * viewDidLoad creates the two fields before it fills them, as the password comes from a store that
 * answers later. A successful login dismisses the screen; a failure shows an alert and leaves the
 * fields as typed. Registration and password reset are pushed on the navigation stack, and
 * registration can also be opened by a notification. Callbacks that may outlive the screen hold a
 * guarded pointer to it.
 */
#include "account/QVLoginViewController.h"

#include "account/QVRegisterViewController.h"
#include "account/QVRetrievePasswordViewController.h"
#include "core/QVNotificationNames.h"
#include "core/QVUserTool.h"
#include "core/account/QVLoginTool.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "widgets/QVLook.h"
#include "widgets/UIViewController_ZRPOP.h"

using namespace platform::ui;

namespace {

constexpr qreal kBarHeight = QVLook::kNavigationBarHeight;
// Leaves room for logo and name: the name ends 132 below the bar, so 18 remain above the form.
constexpr qreal kContentTop = kBarHeight + 150;
// Two rows plus the 20 that layoutContentInputField leaves above the first one.
constexpr qreal kContentHeight = 2 * QVLoginViewController::kRowHeight + 20;
const QColor kFieldTextColor = Appearance::darkGrayColor();
const QColor kLoginSeparatorColor = rgb(45, 228, 255);

// Makes a button without a background. The pressed title is the tint colour made 50 percent
// brighter.
Button *textButton(const QString &title, QWidget *parent = nullptr)
{
    auto *button = new Button(parent);
    button->setTitle(title);
    button->setTitleColor(Appearance::tintColor());
    button->setTitleColor(Appearance::tintColor().lighter(150), Control::StateHighlighted);
    button->titleLabel()->setFont(QVLook::bodyFont());
    return button;
}

} // namespace

// Listens from construction on, before the view is loaded. The notification takes the same way as
// the register button, except that it does not close the keyboard.
QVLoginViewController::QVLoginViewController(QObject *parent) : ZRMyViewController(parent)
{
    platform::NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(QVNotificationNames::kEnterRegisterViewNotification),
        [this](const platform::Notification &) { enterRegisterView(); });
}

// The observer's callback holds a plain `this`, so it has to be removed before the object is gone.
QVLoginViewController::~QVLoginViewController()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
}

void QVLoginViewController::viewDidLoad()
{
    ZRMyViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("登录"));
    // The back button closes the whole presented screen instead of popping one page.
    addOnBackButtonTarget(this, [this] { dismissNavigationController(); });

    View *root = view();
    const qreal w = root->width();
    root->setBackgroundColor(Qt::white);

    // The app's mark and name above the form.
    auto *logo = new ImageView(QRectF((w - 72) / 2, kBarHeight + 28, 72, 72));
    logo->setContentMode(ImageView::ContentMode::ScaleAspectFit);
    logo->setImage(Image::named(QStringLiteral("login_logo")));
    logo->setAutoresizingMask(View::FlexibleLeftMargin | View::FlexibleRightMargin);
    root->addSubview(logo);
    auto *name = new Label(QRectF(20, kBarHeight + 108, w - 40, 24));
    name->setFont(QVLook::buttonFont(true));
    name->setTextColor(QVLook::titleTextColor());
    name->setTextAlignment(Qt::AlignCenter);
    name->setText(QStringLiteral("Qindra 家校通"));
    name->setAutoresizingMask(View::FlexibleWidth);
    root->addSubview(name);

    // Laid out for the screen's width; the masks keep it so if the view is sized again.
    m_contentView = new View(QRectF(0, kContentTop, w, kContentHeight));
    m_contentView->setAutoresizingMask(View::FlexibleWidth);
    root->addSubview(m_contentView);
    // Reads the width of the content view, so that view must exist with its final frame by now.
    layoutContentInputField();

    const qreal buttonTop = kContentTop + kContentHeight + 20;
    m_loginButton = new Button(QRectF(kRowLeft, buttonTop, w - 2 * kRowLeft, 44));
    m_loginButton->setTitle(QStringLiteral("登录"));
    m_loginButton->titleLabel()->setFont(QVLook::buttonFont());
    m_loginButton->setTitleColor(Qt::white);
    m_loginButton->setTitleColor(QVLook::pressedTitleOnTintColor(), Control::StateHighlighted);
    m_loginButton->setBackgroundColor(Appearance::tintColor());
    m_loginButton->setCornerRadius(5);
    m_loginButton->setClipsToBounds(true);
    m_loginButton->setAutoresizingMask(View::FlexibleWidth);
    m_loginButton->addTarget(
        this, [this] { loginButtonPressed(); }, Control::TouchUpInside);
    root->addSubview(m_loginButton);

    m_registerButton = textButton(QStringLiteral("注册新账号"));
    // The frame starts 6 left of the row edge and the inset moves the title back by 6. The text
    // lines up with the login button while the touch area is a little larger.
    m_registerButton->setFrame(QRectF(kRowLeft - 6, buttonTop + 56, 100, 30));
    m_registerButton->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Left);
    m_registerButton->setContentEdgeInsets(EdgeInsets{0, 6, 0, 0});
    m_registerButton->addTarget(
        this, [this] { registerButtonPressed(); }, Control::TouchUpInside);
    root->addSubview(m_registerButton);

    m_retrieveButton = textButton(QStringLiteral("忘记密码？"));
    // Mirrors the register button: the frame ends 6 beyond the right row edge and the right inset
    // takes the 6 back. The flexible left margin keeps it at that edge.
    m_retrieveButton->setFrame(QRectF(w - kRowLeft - 100 + 6, buttonTop + 56, 100, 30));
    m_retrieveButton->setContentHorizontalAlignment(Control::ContentHorizontalAlignment::Right);
    m_retrieveButton->setContentEdgeInsets(EdgeInsets{0, 0, 0, 6});
    m_retrieveButton->setAutoresizingMask(View::FlexibleLeftMargin);
    m_retrieveButton->addTarget(
        this, [this] { retrieveButtonPressed(); }, Control::TouchUpInside);
    root->addSubview(m_retrieveButton);

    // Comes last because it writes into the fields that layoutContentInputField has created.
    fillRememberedCredentials();
}

// Builds both rows in one loop, with row 0 for the phone number and row 1 for the password, and
// keeps the two fields for the other methods.
void QVLoginViewController::layoutContentInputField()
{
    const qreal w = m_contentView->width();
    for (int i = 0; i < 2; ++i) {
        const qreal top = 20 + kRowHeight * i;
        auto *label = new Label(QRectF(40, top, 50, 35));
        label->setBackgroundColor(Qt::transparent);
        label->setFont(QVLook::bodyFont());
        label->setTextColor(kFieldTextColor);
        label->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setText(i == 0 ? QStringLiteral("手机号:") : QStringLiteral("密码:"));
        m_contentView->addSubview(label);

        auto *field = new TextField(QRectF(label->maxX(), top, w - 90 - 30, 35));
        // Starts where the label ends, at 40 + 50 = 90, and stops 30 before the right edge. A
        // width of 320 gives a field 200 wide.
        field->setFont(QVLook::bodyFont());
        field->setTextColor(kFieldTextColor);
        field->setClearButtonMode(TextField::ViewMode::WhileEditing);
        field->setPlaceholder(i == 0 ? QStringLiteral("请输入手机号") : QStringLiteral("请输入密码"));
        field->setAutoresizingMask(View::FlexibleWidth);
        if (i == 0) {
            field->setKeyboardType(KeyboardType::PhonePad);
            m_userNameField = field;
        } else {
            field->setSecureTextEntry(true);
            m_passwordField = field;
        }
        m_contentView->addSubview(field);

        // Lies right under the field, which starts at 20 in the first row and is 35 high: 20 + 35
        // = 55.
        auto *line = new View(QRectF(kRowLeft, 55 + kRowHeight * i, w - 2 * kRowLeft, 1));
        line->setBackgroundColor(kLoginSeparatorColor);
        line->setAutoresizingMask(View::FlexibleWidth);
        m_contentView->addSubview(line);
    }
    // Return leads from the number to the password and from there to the login, so the form can be
    // completed from the keyboard. Set after the loop, when both fields exist.
    m_userNameField->setReturnKeyAction([this](TextField *) { m_passwordField->becomeFirstResponder(); });
    m_passwordField->setReturnKeyAction([this](TextField *) { loginButtonPressed(); });
}

// The name is there at once, the password comes through a callback. Without a remembered name the
// store is not asked for a password.
void QVLoginViewController::fillRememberedCredentials()
{
    const QString loginName = QVUserTool::defaultLoginName();
    if (loginName.isEmpty())
        return;
    m_userNameField->setText(loginName);
    const QPointer<QVLoginViewController> self(this);
    // The name is captured to check that the password still belongs to it. If the user has changed
    // the number before the answer comes, the field stays empty.
    QVUserTool::defaultPassword([self, loginName](std::optional<QString> password) {
        // The store answers later; what the user typed meanwhile wins.
        if (!self || !password || !self->m_passwordField->text().isEmpty() ||
            self->m_userNameField->text() != loginName)
            return;
        self->m_passwordField->setText(*password);
    });
}

// Checks both fields because they exist only after viewDidLoad.
void QVLoginViewController::endEditing()
{
    if (m_userNameField)
        m_userNameField->resignFirstResponder();
    if (m_passwordField)
        m_passwordField->resignFirstResponder();
}

// The number is checked before the password, so with both empty the user sees one alert, about the
// number. Nothing beyond emptiness is checked here.
void QVLoginViewController::loginButtonPressed()
{
    const QString userName = m_userNameField->text();
    const QString password = m_passwordField->text();
    if (userName.isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("请输入手机号！"));
        return;
    }
    if (password.isEmpty()) {
        UIViewController_ZRPOP::popAlertWithInfo(this, QStringLiteral("请输入密码！"));
        return;
    }
    endEditing();

    // Held in a member while the login runs; the callback releases it on success as well as on
    // failure.
    m_loginTool = QVLoginTool::initShowHUD(true, m_notInitDataWhenLogin);
    const QPointer<QVLoginViewController> self(this);
    m_loginTool->preLoginWithUserName(
        userName, password,
        [self](bool success, const QString &message) {
            if (!self)
                return;
            // Released before the result is handled, so no finished tool is left behind when the
            // user tries again after a failure.
            self->m_loginTool.reset();
            if (!success) {
                self->loginFailWithInfo(message);
                return;
            }
            self->endEditing();
            // Whether this closing is animated depends on a member, unlike the back button, which
            // always animates.
            self->dismissViewControllerAnimated(self->m_dismissAnimation);
        },
        QVLoginTool::RememberLogin::OnSuccess);
}

void QVLoginViewController::loginFailWithInfo(const QString &message)
{
    UIViewController_ZRPOP::popAlertWithTitle(this, QStringLiteral("登录失败"), message);
}

void QVLoginViewController::registerButtonPressed()
{
    endEditing();
    enterRegisterView();
}

// Does nothing while the controller is on no navigation stack, which can be the case when the
// notification arrives.
void QVLoginViewController::enterRegisterView()
{
    if (NavigationController *navigation = navigationController())
        navigation->pushViewController(new QVRegisterViewController(), true);
}

void QVLoginViewController::retrieveButtonPressed()
{
    // Looked up first, so that no page is created when there is no stack to push it on.
    NavigationController *navigation = navigationController();
    if (!navigation)
        return;
    auto *retrieve = new QVRetrievePasswordViewController();
    // Back from a reset, the number it was for is the one to sign in with, under its new password.
    const QPointer<QVLoginViewController> self(this);
    // Set before the push, so it is in place when the page reports a reset. Clearing the password
    // keeps an old one from being sent with the number.
    retrieve->setDidResetPassword([self](const QString &mobile) {
        if (!self || !self->m_userNameField)
            return;
        self->m_userNameField->setText(mobile);
        self->m_passwordField->setText(QString());
    });
    navigation->pushViewController(retrieve, true);
}

// Closes the keyboard before the screen goes away. No login is started or reported here.
void QVLoginViewController::dismissNavigationController()
{
    endEditing();
    dismissViewControllerAnimated(true);
}
