#pragma once

#include <QPointer>
#include <QVariantMap>

#include "account/QVCodeFormViewController.h"
#include "account/QVTopSelectRegionView.h"

class ZRTextView;

// A new parent's registration: mobile number, SMS code, password and name go to
// "rest/parents/register"; the screen signs nobody in and closes after the server's success (pushed
// on the sign-in stack it pops, presented modally it dismisses its stack). The region, school and
// class choices and the message are shown on the form only and never sent.
class QVRegisterViewController : public QVCodeFormViewController
{
    Q_OBJECT

public:
    static constexpr const char *kNameRuleText = "姓名只能是中文、字母";

    explicit QVRegisterViewController(QObject *parent = nullptr);
    ~QVRegisterViewController() override;

    // Set by the opener before the view loads: presented as the root of its own stack.
    bool isModalView() const { return m_isModalView; }
    void setIsModalView(bool modal) { m_isModalView = modal; }

    platform::ui::TextField *nameTextFiled() const { return m_nameTextFiled; }
    platform::ui::Button *regionButton() const { return m_regionButton; }
    platform::ui::Button *schoolButton() const { return m_schoolButton; }
    ZRTextView *messageTextView() const { return m_messageTextView; }
    platform::ui::Label *noticeLabel() const { return m_noticeLabel; }
    QVTopSelectRegionView *topSelectRegionView() const { return m_topSelectRegionView; }
    QVariantMap selectRegionInfo() const { return m_selectRegionInfo; }
    QVariantMap selectSchoolInfo() const { return m_selectSchoolInfo; }
    QVariantMap selectClassInfo() const { return m_selectClassInfo; }

    void regionButtonPressed();
    void schoolButtonPressed();
    void setRegionInfoWith(const QVariantMap &region);
    void setSchoolInfoWith(const QVariantMap &school, const QVariantMap &schoolClass);
    // The field checks, then the registration.
    void sureButtonPressed() override;
    void startRegister();
    // The back button of a modal screen: closes the whole presented stack.
    void dismissNavigationController();

    void viewDidLoad() override;

private:
    void layoutRegionSchoolClassView();
    void openPicker(int type);
    void closeAfterSuccess();

    bool m_isModalView = false;
    platform::ui::TextField *m_nameTextFiled = nullptr;
    platform::ui::Button *m_regionButton = nullptr;
    platform::ui::Button *m_schoolButton = nullptr;
    platform::ui::Label *m_noticeLabel = nullptr;
    ZRTextView *m_messageTextView = nullptr;
    QPointer<QVTopSelectRegionView> m_topSelectRegionView;
    QVariantMap m_selectRegionInfo;
    QVariantMap m_selectSchoolInfo;
    QVariantMap m_selectClassInfo;
};
