// The account screens: the welcome pages, the identity chooser card and the sign-in screen.
#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>

#include "Gallery.h"
#include "account/ChooseLoginUserView.h"
#include "account/QVLoginViewController.h"
#include "account/QVWelcomeViewController.h"
#include "app/QVAppDelegate.h"
#include "app/QVAppWiring.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PushService.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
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
    platform::UserDefaults::standardUserDefaults().setInteger(type, QVDefaultsKeys::kCurrentUserTypeKey);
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
    platform::UserDefaults::standardUserDefaults().setInteger(1, QVDefaultsKeys::kCurrentSchoolIndexKey);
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
                                                             QVDefaultsKeys::kDefaultLoginNameKey);
    auto window = std::make_unique<Window>(QSizeF(size));
    window->makeKeyAndVisible();
    window->setRootViewController(new ZRMyMainNavigationController(new QVLoginViewController()));
    return window;
});

// The app as it starts: the frame with the tab of `tab`, for a signed-out user or, with `teacher`, for
// the demo teacher whose session is stored (the launch is marked as coming from a notification, so
// it does not try to sign in again against a server the gallery does not have). With `welcomeDue`, the
// welcome pages of this version are not seen yet and lie over the frame, as at a fresh home's start.
std::unique_ptr<QWidget> appFrame(const QSize &size, bool teacher, int tab, bool welcomeDue = false)
{
    setUserType(QVUserTool::kUserTypeSignedOut);
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(1, QVDefaultsKeys::kAppIsNotFirstUsedKey);
    if (welcomeDue)
        defaults.removeObjectForKey(QString::fromLatin1(QVDefaultsKeys::kWelcomeVersionKey));
    else
        defaults.setString(QCoreApplication::applicationVersion(), QVDefaultsKeys::kWelcomeVersionKey);
    QVariantMap launchOptions;
    if (teacher) {
        const QVariantMap answer{
            {"rsessionid", "gallery"},
            {"school", QVariantMap{{"id", 101}, {"name", "青川市实验小学"}}},
            {"education", QVariantMap{{"id", 1176}, {"name", "青川市教育局"}, {"available", true}}},
            {"teacher", QVariantMap{{"id", 2001}, {"name", "王丽"}, {"type", 6}}},
            {"classes", QVariantList{QVariantMap{{"id", 1011}, {"name", "一年级(1)班"}}}}};
        defaults.setInteger(QVUserTool::kUserTypeTeacher, QVDefaultsKeys::kCurrentUserTypeKey);
        defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
        defaults.setObject(QVariantList{QVariantMap{{"type", 0}, {"schoolName", "青川市实验小学"}},
                                        QVariantMap{{"type", 0}, {"schoolName", "青川市东湖小学"}}},
                           QVDefaultsKeys::kCurrentUserPreInfoKey);
        QVSession::saveUserInfoAfterLoginWithData(answer, QVUserTool::kUserTypeTeacher);
        launchOptions.insert(QString::fromLatin1(platform::PushService::kLaunchRemoteNotificationKey),
                             QVariantMap{{"module", "notice"}});
    }
    // No server answers the gallery: its requests go to a closed loopback port.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://127.0.0.1:9"));
    // The delegate owns its window; the entry shows a picture of it and keeps the delegate until then.
    auto *delegate = new QVAppDelegate(QSizeF(size));
    delegate->applicationDidFinishLaunchingWithOptions(launchOptions);
    delegate->setTabSelectAtIndex(tab);
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
    auto holder = std::make_unique<QLabel>();
    holder->setFixedSize(size);
    holder->setPixmap(delegate->window()->grab());
    delegate->setParent(holder.get());
    return holder;
}

GALLERY_ENTRY("app-region-signed-out", [](const QSize &size) { return appFrame(size, false, 0); });
GALLERY_ENTRY("app-first-start", [](const QSize &size) { return appFrame(size, false, 0, true); });
GALLERY_ENTRY("app-school-teacher", [](const QSize &size) { return appFrame(size, true, 1); });
GALLERY_ENTRY("app-me-teacher", [](const QSize &size) { return appFrame(size, true, 3); });

} // namespace
