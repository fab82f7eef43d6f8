#pragma once

#include "account/QVCodeFormViewController.h"

// Setting a new password with an SMS code: phone number, code and new password go to
// "rest/auth/password" as typed (the server judges them). After the server's success the alert
// "找回密码成功" leads back to the screen below (the sign-in screen); a refusal shows its message and
// keeps the form. The remembered sign-in credentials stay as they were.
class QVRetrievePasswordViewController : public QVCodeFormViewController
{
    Q_OBJECT

public:
    // The tag of the success alert, whose button pops the screen.
    static constexpr int kSuccessAlertTag = -1000;

    explicit QVRetrievePasswordViewController(QObject *parent = nullptr);
    ~QVRetrievePasswordViewController() override;

    void sureButtonPressed() override;
    void alertViewClickedButtonAtIndex(platform::ui::AlertView *alertView, int buttonIndex) override;

    void viewDidLoad() override;
};
