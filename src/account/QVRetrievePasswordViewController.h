#pragma once

#include <functional>

#include <QString>

#include "account/QVCodeFormViewController.h"

// Setting a new password with an SMS code: phone number, code and new password go to
// "rest/auth/password" once each field holds text (an empty one is named by its placeholder and
// nothing is sent, as on the registration); the server judges the rest. After the server's success the
// alert "找回密码成功" leads back to the screen below (the sign-in screen), which is handed the phone
// number the password was set for; a refusal shows its message and keeps the form. The remembered
// sign-in credentials stay as they were.
class QVRetrievePasswordViewController : public QVCodeFormViewController
{
    Q_OBJECT

public:
    // The tag of the success alert, whose button pops the screen.
    static constexpr int kSuccessAlertTag = -1000;

    explicit QVRetrievePasswordViewController(QObject *parent = nullptr);
    ~QVRetrievePasswordViewController() override;

    // Runs with the phone number whose password was set, as the screen goes back after the success.
    void setDidResetPassword(std::function<void(const QString &mobile)> done)
    {
        m_didResetPassword = std::move(done);
    }

    void sureButtonPressed() override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int buttonIndex) override;

    void viewDidLoad() override;

private:
    // The number the server accepted the new password for.
    QString m_resetMobile;
    std::function<void(const QString &mobile)> m_didResetPassword;
};
