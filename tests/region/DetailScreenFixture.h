#pragma once

#include <memory>

#include <QUrl>

#include "platform/foundation/UrlOpener.h"
#include "platform/services/RecordingShareKit.h"
#include "platform/services/RecordingWeChatBridge.h"
#include "platform/services/ShareKit.h"
#include "platform/services/WeChatBridge.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/StatusBarNotice.h"
#include "region/QVNewsBottomMenuView.h"
#include "school/SchoolScreenFixture.h"
#include "support/RecordingAppInterface.h"
#include "widgets/QVBottomPopView.h"
#include "widgets/QVWebLinkPolicy.h"
#include "widgets/ZRMyViewController.h"

namespace detail_test {

// The detail pages in a phone-sized window against the simulated server, with the sharing kit, the
// WeChat bridge and the system's address opener replaced by recorders.
class DetailScreenFixture : public school_test::SchoolScreenFixture
{
protected:
    void SetUp() override
    {
        SchoolScreenFixture::SetUp();
        auto kit = std::make_unique<platform::RecordingShareKit>();
        share = kit.get();
        platform::ShareKit::setInstance(std::move(kit));
        auto bridge = std::make_unique<platform::RecordingWeChatBridge>();
        weChat = bridge.get();
        platform::WeChatBridge::setInstance(std::move(bridge));
        platform::UrlOpener::setHandler([this](const QUrl &url) {
            opened << url;
            return true;
        });
        QVWebLinkPolicy::setOpener([this](const QUrl &url) {
            opened << url;
            return true;
        });
    }
    void TearDown() override
    {
        SchoolScreenFixture::TearDown();
        platform::ShareKit::setInstance(nullptr);
        platform::WeChatBridge::setInstance(nullptr);
        platform::UrlOpener::setHandler({});
        QVWebLinkPolicy::setOpener({});
    }

    void signInParent() { ASSERT_NO_FATAL_FAILURE(actAs(sim::demo::kParentAccount, 1, sim::demo::kSchoolA)); }
    void signOut()
    {
        platform::UserDefaults::standardUserDefaults().setInteger(
            -200, QString::fromLatin1(QVDefaultsKeys::kCurrentUserTypeKey));
    }

    // Pushes `page` over a plain root screen, so that leaving it has somewhere to go.
    template <typename Page> Page *open(Page *page)
    {
        if (!window)
            show(new ZRMyViewController());
        page->setNeedRefresh([this] { ++refreshes; });
        navigation->pushViewController(page, false);
        support::pumpEvents();
        return page;
    }

    // The bottom menu shown over the window, if any.
    QVNewsBottomMenuView *shownMenu() const
    {
        for (QVBottomPopView *pop : window->findChildren<QVBottomPopView *>())
            if (auto *menu = qobject_cast<QVNewsBottomMenuView *>(pop->contentView());
                menu && !pop->isClosing())
                return menu;
        return nullptr;
    }
    QStringList tips() const
    {
        QStringList texts;
        for (platform::ui::ProgressHUD *hud : platform::ui::ProgressHUD::hudsOn(window.get()))
            texts << hud->text();
        return texts;
    }
    static QString notice()
    {
        platform::ui::StatusBarNotice *current = platform::ui::StatusBarNotice::current();
        return current ? current->text() : QString();
    }
    static platform::ui::AlertView *alert()
    {
        const QList<platform::ui::AlertView *> shown = platform::ui::AlertView::visibleAlerts();
        return shown.isEmpty() ? nullptr : shown.first();
    }
    // The seed keeps the bureau's news 7001 among the parent's favourites; tests that keep it afresh
    // start without it.
    void forgetKeptRegionalNews() { simServer().data().remove(QStringLiteral("favorites"), 9503); }

    // Holds the server's answers to `method` on `path` until released.
    int hold(const QString &method, const QString &path)
    {
        sim::SimFault fault;
        fault.method = method;
        fault.path = path;
        fault.hold = true;
        return sim().addFault(fault);
    }

    platform::RecordingShareKit *share = nullptr;      // owned by ShareKit
    platform::RecordingWeChatBridge *weChat = nullptr; // owned by WeChatBridge
    QList<QUrl> opened;
    int refreshes = 0;
};

} // namespace detail_test
