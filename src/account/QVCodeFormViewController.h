#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include "platform/ui/ScrollView.h"
#include "platform/ui/TextInputTraits.h"
#include "widgets/ZRMyViewController.h"

namespace platform {
struct HttpError;
}

namespace platform::ui {
class Button;
class Label;
class TextField;
} // namespace platform::ui

// The base of the forms that ask for an SMS code (password reset, registration): a scroll view of
// labelled input rows, the get-code button with its 180-second countdown and the submit button.
//
// The code request goes to "rest/verify/{phone}". The server may refuse it (too soon after the last
// one, a number it does not take): the refusal's message is shown and the countdown does not start,
// so the user can ask again; any other answer starts the countdown and says the code was sent.
class QVCodeFormViewController : public ZRMyViewController, public platform::ui::ScrollViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kRowLeft = 35;
    static constexpr qreal kRowHeight = 45;
    static constexpr const char *kCodeSentText = "验证码已发送，请注意查收！";
    static constexpr const char *kSendFailedText = "发送失败，请检查网络连接！";
    static constexpr const char *kWrongPhoneText = "请输入正确的手机号码";

    explicit QVCodeFormViewController(QObject *parent = nullptr);
    ~QVCodeFormViewController() override;

    platform::ui::ScrollView *contentScrollView() const { return m_contentScrollView; }
    platform::ui::Button *sureButton() const { return m_sureButton; }
    platform::ui::Button *codeButton() const { return m_codeButton; }
    platform::ui::TextField *phoneTextField() const { return m_phoneTextField; }
    platform::ui::TextField *codeTextField() const { return m_codeTextField; }
    platform::ui::TextField *passwordTextField() const { return m_passwordTextField; }

    // Dragging the form closes the keyboard.
    void scrollViewWillBeginDragging(platform::ui::ScrollView *scrollView) override;

    // The get-code button's action: a number the phone check refuses is answered on the screen.
    void codeButtonPressed(platform::ui::Button *sender);
    // Sends the code request for the phone field's text; an empty field sends nothing.
    void requestVerifyCodeWithButton(platform::ui::Button *button);

    void viewDidLoad() override;

protected:
    // Builds the scroll view, the phone, code and password rows and the two buttons; derived screens
    // then add their own rows (from row 3) and place the submit button.
    void buildForm(const QString &passwordPlaceholder, const QString &sureTitle);
    platform::ui::TextField *addInputRow(int row, const QString &label, const QString &placeholder,
                                         platform::ui::KeyboardType keyboard, bool secure);
    // The bottom of the separator under `row`, in the scroll view.
    static qreal rowBottom(int row) { return 56 + kRowHeight * row; }
    virtual void sureButtonPressed() = 0;
    // The submit check every form of this kind makes first: the first empty field of `fields` is named
    // by its placeholder in an alert, and nothing is sent. Returns whether every field holds text.
    bool alertFirstEmptyField(const QList<platform::ui::TextField *> &fields);
    // How a change request answered: success when the answer is a map whose "success" is true; a
    // refusal (also one in a failed request's body) shows `failureTitle` with its message, another
    // answer `failureTitle` alone, a failed request "发送失败，请检查网络连接！". Returns whether it
    // succeeded.
    bool answerSucceeded(const QVariant &answer, const QString &failureTitle);
    void showFailure(const platform::HttpError &error, const QString &failureTitle);

private:
    platform::ui::ScrollView *m_contentScrollView = nullptr;
    platform::ui::Button *m_sureButton = nullptr;
    platform::ui::Button *m_codeButton = nullptr;
    platform::ui::TextField *m_phoneTextField = nullptr;
    platform::ui::TextField *m_codeTextField = nullptr;
    platform::ui::TextField *m_passwordTextField = nullptr;
};
