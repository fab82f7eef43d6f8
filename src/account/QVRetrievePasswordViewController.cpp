/*
 * Collects phone number, code and new password, sends them, and leaves the page only when the user
 * confirms the success alert. The reply handler stores the number in m_resetMobile and shows a
 * tagged alert; the alert handler recognises that tag, passes the number to the opener's callback
 * and pops the page.
 */
#include "account/QVRetrievePasswordViewController.h"

#include <QPointer>

#include "core/HSHttpClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "widgets/UIViewController_ZRPOP.h"

QVRetrievePasswordViewController::QVRetrievePasswordViewController(QObject *parent)
    : QVCodeFormViewController(parent)
{
}

QVRetrievePasswordViewController::~QVRetrievePasswordViewController() = default;

void QVRetrievePasswordViewController::viewDidLoad()
{
    QVCodeFormViewController::viewDidLoad();
    setNaviBarTitle(QStringLiteral("找回密码"));
    // The three rows of the base form are all this page needs, so no row or frame is added after
    // this call.
    buildForm(QStringLiteral("请输入新密码"), QStringLiteral("确定"));
}

void QVRetrievePasswordViewController::sureButtonPressed()
{
    if (!alertFirstEmptyField({phoneTextField(), codeTextField(), passwordTextField()}))
        return;
    // The number is copied once and used for both the request and the reply handler. Reading the
    // field again on success could report a number edited while the request was under way.
    const QString mobile = phoneTextField()->text();
    const QVariantMap parameters{{QStringLiteral("mobile"), mobile},
                                 {QStringLiteral("verifyCode"), codeTextField()->text()},
                                 {QStringLiteral("password"), passwordTextField()->text()}};
    const QPointer<QVRetrievePasswordViewController> self(this);
    httpClientshowHUD(true, QStringLiteral("注册..."))
        ->httpResqustSessionWithUrlString(
            QStringLiteral("rest/%1").arg(QStringLiteral("auth/password")), QStringLiteral("PUT"), parameters,
            [self, mobile](const QVariant &answer) {
                // Nothing is stored for a refused answer, so m_resetMobile holds only a number
                // whose reset succeeded.
                if (!self || !self->answerSucceeded(answer, QStringLiteral("提交失败")))
                    return;
                // Must be set before the alert is shown, because the alert's button handler reads
                // it.
                self->m_resetMobile = mobile;
                UIViewController_ZRPOP::popAlertWithTitle(self, QString(""), QStringLiteral("找回密码成功"),
                                                          kSuccessAlertTag);
            },
            [self](const platform::HttpError &error) {
                if (self)
                    self->showFailure(error, QStringLiteral("提交失败"));
            });
}

// Acts only on button 0 of the success alert; other alerts that arrive here, or a null one, are
// ignored by the tag check.
void QVRetrievePasswordViewController::alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView,
                                                                     int buttonIndex)
{
    if (!alertView || alertView->tag() != kSuccessAlertTag || buttonIndex != 0)
        return;
    // The callback runs before the pop, while this screen and its members are sure to exist. It is
    // optional: without one the page simply goes back.
    if (m_didResetPassword && !m_resetMobile.isEmpty())
        m_didResetPassword(m_resetMobile);
    if (platform::ui::NavigationController *navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
