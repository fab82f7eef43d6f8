// The account screens: the welcome pages, the identity chooser card and the sign-in screen.
#include <QCoreApplication>
#include <QTemporaryDir>

#include "Gallery.h"
#include "account/ChooseLoginUserView.h"
#include "account/QVLoginViewController.h"
#include "account/QVWelcomeViewController.h"
#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "widgets/QVAppWiring.h"
#include "widgets/ZRMyMainNavigationController.h"

using namespace platform::ui;

namespace {

// The entries write settings; they go to a scratch home, never to a real user's.
void useScratchHome()
{
    static QTemporaryDir home;
    QVAppWiring::install();
    if (platform::AppHome::root() != home.path()) {
        platform::AppHome::setRoot(home.path());
        platform::UserDefaults::standardUserDefaults().reload();
    }
}

void setUserType(int type)
{
    useScratchHome();
    platform::UserDefaults::standardUserDefaults().setInteger(type, QVUserTool::kCurrentUserTypeKey);
}

// The welcome pages of a signed-out user, scrolled to `page` (0 to 3).
std::unique_ptr<QWidget> welcomePage(const QSize &size, int page)
{
    setUserType(QVUserTool::kUserTypeSignedOut);
    auto window = std::make_unique<Window>(QSizeF(size));
    window->makeKeyAndVisible();
    auto *welcome = new QVWelcomeViewController(window.get());
    welcome->showOverWindow(window.get());
    welcome->myScrollView()->setContentOffset(QPointF(page * size.width(), 0));
    return window;
}

GALLERY_ENTRY("welcome-1", [](const QSize &size) { return welcomePage(size, 0); });
GALLERY_ENTRY("welcome-2", [](const QSize &size) { return welcomePage(size, 1); });
GALLERY_ENTRY("welcome-3", [](const QSize &size) { return welcomePage(size, 2); });
GALLERY_ENTRY("welcome-4", [](const QSize &size) { return welcomePage(size, 3); });

// The card the school tab opens for a teacher with two identities and a parent one.
GALLERY_ENTRY("identity-chooser", [](const QSize &size) -> std::unique_ptr<QWidget> {
    useScratchHome();
    auto window = std::make_unique<Window>(QSizeF(size));
    window->setBackgroundColor(QColor(239, 239, 244));
    auto *title = new Label(QRectF(0, 20, size.width(), 44));
    title->setFont(Label::systemFont(18));
    title->setTextAlignment(Qt::AlignCenter);
    title->setText(QStringLiteral("学校"));
    window->addSubview(title);
    window->makeKeyAndVisible();
    platform::UserDefaults::standardUserDefaults().setInteger(1, QStringLiteral("uCurrentSchoolIndex"));
    auto *card = new ChooseLoginUserView(QRectF(0, 0, 250, 300), QStringLiteral("请选择"), true);
    card->setData({QVariantMap{{"type", 0}, {"schoolName", "青川市实验小学"}, {"name", "王丽"}},
                   QVariantMap{{"type", 0}, {"schoolName", "青川市东湖小学"}, {"name", "王丽"}},
                   QVariantMap{{"type", 1}, {"schoolName", "青川市实验小学"}, {"name", "王丽"}}});
    card->show();
    return window;
});

// The sign-in screen as it opens after a sign-out: the remembered phone number, no password.
GALLERY_ENTRY("sign-in", [](const QSize &size) -> std::unique_ptr<QWidget> {
    setUserType(QVUserTool::kUserTypeSignedOut);
    platform::UserDefaults::standardUserDefaults().setString(QStringLiteral("13800000001"),
                                                             QVUserTool::kDefaultLoginNameKey);
    auto window = std::make_unique<Window>(QSizeF(size));
    window->setRootViewController(new ZRMyMainNavigationController(new QVLoginViewController()));
    window->makeKeyAndVisible();
    return window;
});

} // namespace
