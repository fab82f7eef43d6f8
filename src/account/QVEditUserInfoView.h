#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QString>
#include <QVariantMap>

#include "platform/ui/View.h"

class HSHttpClient;

namespace platform {
struct Notification;
}

namespace platform::ui {
class Button;
class Label;
class TextField;
} // namespace platform::ui

// The profile edit card: a dimmed layer over the whole key window with a small card in the middle on
// which the signed-in user types a new mobile number (mode 0, with its SMS code and the password), a
// new password (mode 1, the old one and the new one twice) or a new name (mode 2). The card checks the
// input (QVUserInfoEdit's rules) and hands the texts to its opener, which sends the change. The card
// closes at once, or, when its opener asks so (closesOnConfirm false), stays with what was typed until
// the opener closes it after the server accepted the change. Its one request of its own asks for the SMS code
// to the new number: only a number the phone check passes is asked for, a refusal shows its message and
// leaves the button as it was, any other answer starts the button's countdown.
//
// The card rises above the keyboard when the keyboard would cover it, and comes back down with it.
class QVEditUserInfoView : public platform::ui::View
{
    Q_OBJECT

public:
    // Told the first, second and third texts and the mode; a text the mode does not use is null.
    using SuccessPostWithResult =
        std::function<void(const QString &first, const QString &second, const QString &third, int type)>;

    static constexpr int kSecondLabelTag = 200;
    static constexpr int kThirdLabelTag = 300;
    static constexpr int kCodeButtonTag = 500;
    static constexpr int kSecondFieldTag = 100;
    static constexpr int kThirdFieldTag = 400;
    static constexpr qreal kTallHeight = 230;
    static constexpr qreal kShortHeight = 130;
    static constexpr qreal kButtonStripHeight = 40;
    static constexpr double kShowSeconds = 0.25;
    static constexpr double kDismissSeconds = 0.2;

    explicit QVEditUserInfoView(QWidget *parent = nullptr);
    ~QVEditUserInfoView() override;

    // Fills the card for `type` from the user record (its "username" in mode 0, its "name" in mode 2),
    // lays the layer over the key window and slides the card in.
    void showWithUserInfo(const QVariantMap &userInfo, int type);
    void setSuccessPostWithResult(SuccessPostWithResult block) { m_successPostWithResult = std::move(block); }
    bool closesOnConfirm() const { return m_closesOnConfirm; }
    void setClosesOnConfirm(bool closes) { m_closesOnConfirm = closes; }

    void postButtonPressed();
    void cancelButtonPressed();
    void codeButtonPressed(platform::ui::Button *sender);
    void requestVerifyCodeWithButton(platform::ui::Button *button);
    // Slides the card out and removes the layer from the window.
    void disMiss();
    void showAlertInfo(const QString &text);
    // Ends editing in the card (a tap on the layer).
    void didTapView();

    int type() const { return m_type; }
    platform::ui::View *contentView() const { return m_contentView; }
    platform::ui::Label *titleLabel() const { return m_titleLabel; }
    platform::ui::Label *tipLabel() const { return m_tipLabel; }
    platform::ui::TextField *firstTextField() const { return m_firstTextField; }
    platform::ui::TextField *secondTextField() const { return m_secondTextField; }
    platform::ui::TextField *codeTextField() const { return m_codeTextField; }
    platform::ui::Button *codeButton() const { return m_codeButton; }
    platform::ui::Button *postButton() const { return m_postButton; }
    platform::ui::Button *cancelButton() const { return m_cancelButton; }
    bool isDismissing() const { return m_dismissing; }

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    void build();
    void addKeyboardNotification();
    void keyboardWillShow(const platform::Notification &notification);
    void keyboardWillHide(const platform::Notification &notification);
    platform::ui::Label *addRowLabel(qreal top, int tag);
    platform::ui::TextField *addRowField(qreal top, qreal width, int tag);
    void addLines();

    int m_type = 0;
    SuccessPostWithResult m_successPostWithResult;
    std::unique_ptr<HSHttpClient> m_httpClient;
    bool m_dismissing = false;
    bool m_closesOnConfirm = true;
    platform::ui::View *m_contentView = nullptr;
    platform::ui::Label *m_titleLabel = nullptr;
    platform::ui::Label *m_tipLabel = nullptr;
    platform::ui::Label *m_secondLabel = nullptr;
    platform::ui::Label *m_thirdLabel = nullptr;
    platform::ui::TextField *m_firstTextField = nullptr;
    platform::ui::TextField *m_secondTextField = nullptr;
    platform::ui::TextField *m_codeTextField = nullptr;
    platform::ui::Button *m_codeButton = nullptr;
    platform::ui::Button *m_postButton = nullptr;
    platform::ui::Button *m_cancelButton = nullptr;
};
