/*
 * Gives the message screen tests a common stage. A test usually signs in, puts a screen up through
 * the show helper, which makes a window with a navigation controller inside, and then reads
 * sheets, alerts and notices back as plain strings. The picture loader and the dialer are
 * process-wide hooks set before each test and cleared after it, while the window and the service
 * doubles belong to the fixture. The helpers for the top screen and the sheet need a screen shown
 * first.
 */
#pragma once

#include <memory>

#include <QDir>
#include <QList>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/Window.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"
#include "support/SimServerFixture.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"
#include "widgets/QVUserToolView.h"
#include "widgets/ZRActionSheet.h"

// Stands outside the namespace because Q_INIT_RESOURCE declares a function that must resolve at
// global scope; inside messages_test it would not link.
inline void initMessagesTestResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace messages_test {

// A phone-sized window whose navigation holds the screen under test, against the simulated server,
// signed in as a seed identity at school 101, with the service doubles (the local IM client among
// them) installed and dialled numbers recorded. Pictures are not fetched.
class MessagesScreenFixture : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        initMessagesTestResources();
        QVAppWiring::install();
        services = std::make_unique<support::ServiceDoubles>();
        // The completion is dropped without being called, so an image view asking for a URL gets
        // no picture, and the caller receives a callable that does nothing.
        platform::ui::ImageView::setUrlLoader(
            [](const QUrl &, std::function<void(const QImage &)>) { return std::function<void()>([] {}); });
        // The lambda holds this fixture, so TearDown has to replace the dialer before the fixture
        // is destroyed.
        QVUserToolView::setDialer([this](const QUrl &url) { dialed << url; });
        QVScreenRegistryFiller::registerPageScreens();
        QDir().mkpath(CustomViewController::cacheFolderPath());
    }
    void TearDown() override
    {
        // Adding the two lists makes a separate one, so the loop is not disturbed when a dismissal
        // changes what is visible or queued.
        for (platform::ui::AlertView *alert :
             platform::ui::AlertView::visibleAlerts() + platform::ui::AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        // The window goes first, so its screens are destroyed while the service doubles still
        // exist. A test may already have reset it, and then this does nothing. From here on
        // navigation dangles.
        window.reset();
        support::pumpEvents();
        QVUserToolView::setDialer({});
        services.reset();
        platform::ui::ImageView::setUrlLoader({});
        SimServerFixture::TearDown();
    }

    // Signs `account` in as its identity of `userType` (0 teacher, 1 parent) at school 101, on its
    // first class (the parent 13800000002: the child 4001 of class 1011).
    void signIn(const QString &account, int userType)
    {
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        // A fatal failure here returns only from signIn; a test that must stop as well wraps its
        // call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_NO_FATAL_FAILURE(actAs(account, userType, 101));
        defaults.setInteger(0, QString::fromLatin1(QVDefaultsKeys::kCurrentClassIndexKey));
    }

    void show(platform::ui::ViewController *screen, const QSizeF &size = QSizeF(375, 667))
    {
        window = std::make_unique<platform::ui::Window>(size);
        navigation = new platform::ui::NavigationController(screen);
        navigation->setNavigationBarHidden(true);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        support::pumpEvents();
    }
    platform::ui::ViewController *topScreen() const { return navigation->topViewController(); }

    // Null means no sheet or more than one, so a stacked second sheet is not mistaken for the
    // expected one.
    ZRActionSheet *sheet() const
    {
        const auto sheets = window->findChildren<ZRActionSheet *>();
        return sheets.size() == 1 ? sheets.first() : nullptr;
    }
    // The sheet's message line and its titles ("取消" last).
    static QStringList sheetTexts(ZRActionSheet *shown)
    {
        QStringList texts;
        for (platform::ui::Label *label :
             shown->actionView()->findChildren<platform::ui::Label *>(Qt::FindDirectChildrenOnly))
            texts << label->text();
        for (platform::ui::Button *button : shown->rowButtons())
            texts << button->currentTitle();
        return texts;
    }
    // Visible alerts come before queued ones, each joined as title|message: an empty title with
    // the message "B" gives "|B".
    static QStringList alertTexts()
    {
        QStringList texts;
        for (platform::ui::AlertView *alert :
             platform::ui::AlertView::visibleAlerts() + platform::ui::AlertView::queuedAlerts())
            texts << alert->title() + "|" + alert->message();
        return texts;
    }
    static QString noticeText()
    {
        platform::ui::StatusBarNotice *notice = platform::ui::StatusBarNotice::current();
        return notice ? notice->text() : QString();
    }

    std::unique_ptr<support::ServiceDoubles> services;
    std::unique_ptr<platform::ui::Window> window;
    platform::ui::NavigationController *navigation = nullptr; // owned by the window
    QList<QUrl> dialed;
};

} // namespace messages_test
