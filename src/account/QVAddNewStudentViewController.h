#pragma once

#include <functional>

#include <QPointer>
#include <QVariantMap>

#include "account/QVTopSelectRegionView.h"
#include "widgets/ZRMyViewController.h"

namespace platform::ui {
class Button;
class Label;
class TextField;
class View;
} // namespace platform::ui

// Links a child already enrolled in a class to the signed-in parent: region, then school and class,
// then the child's name; the server looks the name up in that class ("rest/studentParents/search"),
// namesakes are told apart by birthday on an action sheet, and the link is posted to
// "rest/studentParents/{parentId}". After the link the app signs in again silently so that the session
// carries the new child; only once that succeeded does the opener hear of it (didSuccessPost) and
// the screen pop, so the opener sees the child. A failed re-sign-in presents the sign-in screen and
// pops the screen without telling the opener.
class QVAddNewStudentViewController : public ZRMyViewController
{
    Q_OBJECT

public:
    static constexpr int kRowContainerTag = -100;
    static constexpr qreal kRowHeight = 50;

    // The silent re-sign-in after a link: runs it and calls `done` with its result.
    using ReSignIn = std::function<void(std::function<void(bool success)> done)>;

    explicit QVAddNewStudentViewController(QObject *parent = nullptr);
    ~QVAddNewStudentViewController() override;

    // Set by the opener; optional.
    std::function<void()> didSuccessPost() const { return m_didSuccessPost; }
    void setDidSuccessPost(std::function<void()> block) { m_didSuccessPost = std::move(block); }
    // The application delegate's silent sign-in unless a test sets another.
    void setReSignIn(ReSignIn reSignIn) { m_reSignIn = std::move(reSignIn); }

    platform::ui::TextField *userNameTextField() const { return m_userNameTextField; }
    platform::ui::Label *regionLabel() const { return m_regionLabel; }
    platform::ui::Label *schoolLabel() const { return m_schoolLabel; }
    platform::ui::Button *regionButton() const { return m_regionButton; }
    platform::ui::Button *schoolButton() const { return m_schoolButton; }
    platform::ui::Button *sureButton() const;
    QVTopSelectRegionView *topSelectRegionView() const { return m_topSelectRegionView; }
    QVariantMap selectRegionInfo() const { return m_selectRegionInfo; }
    QVariantMap selectSchoolInfo() const { return m_selectSchoolInfo; }
    QVariantMap selectClassInfo() const { return m_selectClassInfo; }
    // Whether a link is made and the re-sign-in not yet answered.
    bool isSigningInAgain() const { return m_signingInAgain; }

    void regionButtonPressed();
    void schoolButtonPressed();
    void setRegionInfoWith(const QVariantMap &region);
    void setSchoolInfoWith(const QVariantMap &school, const QVariantMap &schoolClass);
    // The checks, then the search.
    void sureButtonPressed();
    void requestStudentInfo();
    void surePostStudentInfoWithStudentInfo(const QVariantMap &student);

    void viewDidLoad() override;

private:
    void layoutRegionSchoolClassView();
    void openPicker(int type);
    void searchAnswered(const QVariant &answer);
    void linked();

    platform::ui::TextField *m_userNameTextField = nullptr;
    platform::ui::Label *m_regionLabel = nullptr;
    platform::ui::Label *m_schoolLabel = nullptr;
    platform::ui::Button *m_regionButton = nullptr;
    platform::ui::Button *m_schoolButton = nullptr;
    QPointer<QVTopSelectRegionView> m_topSelectRegionView;
    QVariantMap m_selectRegionInfo;
    QVariantMap m_selectSchoolInfo;
    QVariantMap m_selectClassInfo;
    std::function<void()> m_didSuccessPost;
    ReSignIn m_reSignIn;
    bool m_signingInAgain = false;
};
