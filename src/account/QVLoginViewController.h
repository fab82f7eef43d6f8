#pragma once

#include <memory>

#include <QString>

#include "widgets/ZRMyViewController.h"

class QVLoginTool;

namespace platform::ui {
class Button;
class Label;
class TextField;
class View;
} // namespace platform::ui

// The sign-in screen: phone number and password, presented modally over the frame as the root of its
// own navigation; it closes itself after a successful sign-in or with its back button. The identity
// signed in is the engine's choice (the stored position, else the first). Registration and password
// reset open on its own stack.
//
// The phone number and password are remembered only once a sign-in with them succeeded (the engine
// does it); the password field is filled from the password store, never from the settings file.
class QVLoginViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    static constexpr qreal kRowTop = 10;
    static constexpr qreal kRowLeft = 35;
    static constexpr qreal kRowHeight = 45;

    explicit QVLoginViewController(QObject *parent = nullptr);
    ~QVLoginViewController() override;

    // Passed on to the sign-in engine: set, a successful sign-in posts no start-load notification.
    bool notInitDataWhenLogin() const { return m_notInitDataWhenLogin; }
    void setNotInitDataWhenLogin(bool notInitData) { m_notInitDataWhenLogin = notInitData; }
    // Whether the screen closes with animation after a successful sign-in.
    bool dismissAnimation() const { return m_dismissAnimation; }
    void setDismissAnimation(bool animated) { m_dismissAnimation = animated; }

    platform::ui::View *contentView() const { return m_contentView; }
    platform::ui::Button *loginButton() const { return m_loginButton; }
    platform::ui::Button *registerButton() const { return m_registerButton; }
    platform::ui::Button *retrieveButton() const { return m_retrieveButton; }
    platform::ui::TextField *userNameField() const { return m_userNameField; }
    platform::ui::TextField *passwordField() const { return m_passwordField; }
    // The engine of the attempt in progress, or none.
    QVLoginTool *loginTool() const { return m_loginTool.get(); }

    void loginButtonPressed();
    void registerButtonPressed();
    void enterRegisterView();
    void retrieveButtonPressed();
    // Ends editing and closes the whole presented stack.
    void dismissNavigationController();
    void loginFailWithInfo(const QString &message);

    void viewDidLoad() override;

private:
    void layoutContentInputField();
    void endEditing();
    void fillRememberedCredentials();

    platform::ui::View *m_contentView = nullptr;
    platform::ui::Button *m_loginButton = nullptr;
    platform::ui::Button *m_registerButton = nullptr;
    platform::ui::Button *m_retrieveButton = nullptr;
    platform::ui::TextField *m_userNameField = nullptr;
    platform::ui::TextField *m_passwordField = nullptr;
    bool m_notInitDataWhenLogin = false;
    bool m_dismissAnimation = false;
    std::shared_ptr<QVLoginTool> m_loginTool;
};
