#pragma once

#include <memory>

#include <QPointer>
#include <QVariantMap>

#include "widgets/ZRMyViewController.h"

class ChooseLoginUserView;
class QVLoginTool;
class QVPlaceholderView;

namespace platform::ui {
class Button;
}

// The school tab (tab 1). Until the school pages arrive it names the school and the identity the
// user works as. Its title, the school's name, switches identity: the chooser card lists the
// account's identities, and the chosen one is signed in (off the IM service and back on as the new
// user); the class and "me" tabs then rebuild when next selected.
class QVMySchoolViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    explicit QVMySchoolViewController(QObject *parent = nullptr);
    ~QVMySchoolViewController() override;

    QVPlaceholderView *placeholderView() const { return m_placeholder; }
    platform::ui::Button *schoolNameButton() const { return m_schoolNameButton; }
    ChooseLoginUserView *chooseLoginUserView() const;

    // The tap on the school's name: opens the identity chooser card.
    void currentSchoolNameViewPressed();
    // Signs in as the chosen identity and reacts to the outcome.
    void startLoginWithUserInfo(const QVariantMap &identity);
    // Fills the title and the page for the current identity.
    void setSchoolNameLogoInfo();

    void viewDidLoad() override;

private:
    void switchIdentity(const QVariantMap &identity);
    void switchFailed();

    QVPlaceholderView *m_placeholder = nullptr;
    platform::ui::Button *m_schoolNameButton = nullptr;
    QPointer<ChooseLoginUserView> m_chooseLoginUserView;
    std::shared_ptr<QVLoginTool> m_loginTool;
};
