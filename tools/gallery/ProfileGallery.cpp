// The profile pages against the simulated bureau server running inside the gallery: the edit card in
// its three modes over the personal information, the personal information of a parent, the profile
// screen of a parent with two children, and the feedback form in both modes.
#include "Gallery.h"
#include "GallerySim.h"
#include "SimDemoSeed.h"
#include "account/QVEditUserInfoView.h"
#include "account/QVFeedbackViewController.h"
#include "account/QVPersonalInfoViewController.h"
#include "account/QVUserInfoViewController.h"
#include "core/QVUserTool.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "widgets/QVInsetsTextField.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

namespace {

std::unique_ptr<QWidget> personalInfo(const QSize &size, int cardMode)
{
    gallery::signIn(sim::demo::kParentAccount, QVUserTool::kUserTypeParent);
    auto *page = new QVPersonalInfoViewController();
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    gallery::settle([] { return !QVUserTool::currentUserInfo().value("mobile").toString().isEmpty(); });
    if (cardMode >= 0) {
        if (cardMode == 2) {
            // The personal information offers no name change: the card in mode 2 stands over it alone.
            auto *card = new QVEditUserInfoView();
            card->showWithUserInfo(QVUserTool::currentUserInfo(), 2);
        } else {
            page->editInfoWithType(cardMode);
        }
        gallery::settle();
        // The keyboard of the desktop does not show in a picture: the card stays in the middle.
        for (QVEditUserInfoView *card : window->findChildren<QVEditUserInfoView *>()) {
            QRectF layer = card->frame();
            layer.moveTop(0);
            card->setFrame(layer);
            if (cardMode == 0) {
                card->secondTextField()->setText("123456");
                card->codeTextField()->setText("482913");
            } else if (cardMode == 1) {
                card->firstTextField()->setText("123456");
                card->secondTextField()->setText("abcdef");
            }
        }
        gallery::settle();
    }
    return window;
}

GALLERY_ENTRY("profile-personal-info", [](const QSize &size) { return personalInfo(size, -1); });
GALLERY_ENTRY("profile-edit-card-number", [](const QSize &size) { return personalInfo(size, 0); });
GALLERY_ENTRY("profile-edit-card-password", [](const QSize &size) { return personalInfo(size, 1); });
GALLERY_ENTRY("profile-edit-card-name", [](const QSize &size) { return personalInfo(size, 2); });

GALLERY_ENTRY("profile-screen-parent", [](const QSize &size) -> std::unique_ptr<QWidget> {
    gallery::signIn(sim::demo::kParentAccount, QVUserTool::kUserTypeParent);
    auto *page = new QVUserInfoViewController();
    std::unique_ptr<Window> window = gallery::windowWith(page, size);
    gallery::settle([page] { return page->studentsData().size() == 2; });
    gallery::settle([] { return false; }, 500);
    return window;
});

std::unique_ptr<QWidget> feedback(const QSize &size, int mode)
{
    gallery::signIn(sim::demo::kParentAccount, QVUserTool::kUserTypeParent);
    auto *form = new QVFeedbackViewController();
    if (mode == 1) {
        form->setProperty("dataId", 9101);
        form->setProperty("feedbackType", 1);
    }
    std::unique_ptr<Window> window = gallery::windowWith(form, size);
    gallery::settle();
    form->feedbackTextView()->setText(
        mode == 1 ? QStringLiteral("建议把小学的到校时间推迟到八点，孩子们能多睡一会儿。")
                  : QStringLiteral("希望班级通知能按科目筛选，另外夜间模式看着更舒服。"));
    if (mode == 1)
        form->codeTextField()->setText(form->checkCodeLabel()->text().toLower());
    form->phoneTextField()->setText(QStringLiteral("13800000002"));
    gallery::settle();
    return window;
}

GALLERY_ENTRY("profile-feedback-app", [](const QSize &size) { return feedback(size, 0); });
GALLERY_ENTRY("profile-feedback-advice", [](const QSize &size) { return feedback(size, 1); });

} // namespace
