/*
 * Puts region pages on screen for tests and reads back what they show the user. Set-up leaves the
 * user signed out; a test may then store a bureau before it creates its page. Pages go on screen
 * through push or embed, which create the window on first use, and the readers then look for
 * progress HUDs, notices, sheets and alerts there.
 */
#pragma once

#include <QFile>

#include "core/QVDefaultsKeys.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/StatusBarNotice.h"
#include "school/SchoolScreenFixture.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRMyViewController.h"

namespace region_test {

inline const QString kRegionRootPath = QStringLiteral("brell_spring_education/");

// The region tab's pages in a phone-sized window against the simulated server, signed out (the tab is
// public) on the default bureau unless a test chooses another.
class RegionScreenFixture : public school_test::SchoolScreenFixture
{
protected:
    void SetUp() override
    {
        // The base set-up goes first, so the user type written by signOut is the one the test
        // starts with.
        SchoolScreenFixture::SetUp();
        signOut();
    }

    static void signOut()
    {
        platform::UserDefaults::standardUserDefaults().setInteger(
            -200, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
    }
    // Stores the bureau as the chooser does.
    static void chooseBureau(qint64 id, qint64 region, bool available = true)
    {
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setObject(
            QVariantMap{{"id", id}, {"name", "x"}, {"region", region}, {"available", available}},
            QString::fromLatin1(QVDefaultsKeys::kCurrentEdcInfoKey));
    }

    static bool hudShown(platform::ui::ViewController *screen)
    {
        return !platform::ui::ProgressHUD::hudsOn(screen->view()).isEmpty();
    }
    // An empty string means no notice is showing, or one without text.
    static QString notice()
    {
        return platform::ui::StatusBarNotice::current() ? platform::ui::StatusBarNotice::current()->text()
                                                        : QString();
    }
    QString tip() const
    {
        // Searches the window, whereas hudShown searches one screen's view; with several tips the
        // last in the list wins.
        const QList<platform::ui::ProgressHUD *> tips = platform::ui::ProgressHUD::hudsOn(window.get());
        return tips.isEmpty() ? QString() : tips.last()->text();
    }
    ZRActionSheet *sheet() const
    {
        // Needs a window, so push or embed first. Null means no sheet or more than one.
        const auto sheets = window->findChildren<ZRActionSheet *>();
        return sheets.size() == 1 ? sheets.first() : nullptr;
    }
    static platform::ui::AlertView *alert()
    {
        const QList<platform::ui::AlertView *> alerts = platform::ui::AlertView::visibleAlerts();
        return alerts.isEmpty() ? nullptr : alerts.last();
    }

    // Pushes `page` over a plain root screen.
    void push(platform::ui::ViewController *page)
    {
        // Only the first push creates the root; later ones stack on the same navigation.
        if (!window)
            show(new ZRMyViewController());
        navigation->pushViewController(page, false);
        support::pumpEvents();
    }
    // Embeds `page` under a host screen's bar, as the public pages container does.
    template <typename Page> Page *embed(Page *page)
    {
        auto *host = new ZRMyViewController();
        push(host);
        page->setPViewController(host);
        // Leaves the top 64 units to the host's bar: a window 667 high gives the page 603.
        const QRectF area(0, 64, window->width(), window->height() - 64);
        page->view()->setFrame(area);
        host->view()->addSubview(page->view());
        host->addChildViewController(page);
        support::pumpEvents();
        return page;
    }

    sim::SimFault held(const QString &path)
    {
        // Only builds the fault; the test must install it. The root ends in a slash, so path
        // starts without one.
        sim::SimFault fault;
        fault.method = QStringLiteral("GET");
        fault.path = kRegionRootPath + path;
        fault.hold = true;
        return fault;
    }
};

} // namespace region_test
