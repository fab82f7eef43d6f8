#pragma once

#include <functional>
#include <memory>
#include <utility>

#include <QColor>
#include <QString>
#include <QVariant>

#include "platform/foundation/Scheduler.h"
#include "platform/ui/AlertViewDelegate.h"
#include "platform/ui/ViewController.h"
#include "widgets/CustomNavigationBar/CustomNaviBarView.h"

class HSHttpClient;

namespace platform::ui {
class Button;
}

// The base of every screen: its own navigation bar across the top 64 points of its view, one current
// REST client with its progress indicator, the per-user response cache, status-bar error notices and
// timers that end with the screen's time in the window. It is the delegate of the tagged alerts it
// shows: a screen that wants their answers overrides the alert-delegate methods and reads the tag.
//
// Derived screens call viewDidLoad() of this class first and then lay out their own subviews below the
// bar. Teardown cancels the screen's request (no block of it runs afterwards), every delayed call and timer
// aimed at the screen and every notification observation it registered, with the screen as owner.
class CustomViewController : public platform::ui::ViewController, public platform::ui::AlertViewDelegate
{
    Q_OBJECT

public:
    static constexpr double kErrorNoticeSeconds = 1.5;
    static constexpr const char *kNetworkErrorText = "网络连接失败，请稍后再试";

    explicit CustomViewController(QObject *parent = nullptr);
    ~CustomViewController() override;

    // ---- navigation bar (none before the view has loaded)
    CustomNaviBarView *naviBar() const { return m_naviBar; }
    // These need the bar: before the view loads they change nothing and fail the bar guard (AppAssert).
    void setNaviBarTitle(const QString &title);
    void setNaviBarTitleColor(const QColor &color);
    // None leaves the left of the bar empty (no back button): how tab screens drop it.
    void setNaviBarLeftBtn(platform::ui::Button *button);
    void setNaviBarRightBtn(platform::ui::Button *button);
    void setNaviBarRightBtn(platform::ui::Button *button, const QRectF &frame);
    void hideNaviBarLineView(bool hide);
    template <typename F> void setNaviBarRightBtnWithTitle(const QString &title, QObject *target, F &&action)
    {
        setNaviBarRightBtn(
            CustomNaviBarView::createNormalNaviBarBtnByTitle(title, target, std::forward<F>(action)));
    }
    template <typename F>
    void setNaviBarRightBtnWithImage(const QString &imageName, QObject *target, F &&action)
    {
        setNaviBarRightBtn(CustomNaviBarView::createImgNaviBarBtnByImgNormal(imageName, imageName, target,
                                                                             std::forward<F>(action)));
    }
    // Without a bar these do nothing.
    void hideNaviBar(bool hide);
    template <typename F> void addOnBackButtonTarget(QObject *target, F &&action)
    {
        if (m_naviBar)
            m_naviBar->addOnBackButtonTarget(target, std::forward<F>(action));
    }
    void showBarShadowView(bool show);

    // ---- requests: one current client per screen
    // Cancels the current client's request (neither of its blocks runs afterwards), makes a new client
    // bound to `view` and keeps it as the current one. The caller starts one request on it at once.
    HSHttpClient *httpClientWithView(QObject *view, bool showHUD, const QString &HUDString);
    // The same bound to the screen's own view: the usual way a screen gets its client.
    HSHttpClient *httpClientshowHUD(bool showHUD, const QString &HUDString);
    // The same without progress indicator.
    HSHttpClient *httpClientInit();
    // Cancels and drops the current client, if any.
    void cancelAllHTTPRequest();
    HSHttpClient *httpClient() const { return m_httpClient.get(); }

    // ---- response cache of the signed-in user (see cacheFileName for the file names)
    // Stores the object (lists, maps, texts, numbers) atomically; failures report nothing.
    void creatCache(const QVariant &object, const QString &localCacheFileName);
    // The stored object, or an invalid QVariant for none. A file that does not decode is removed.
    QVariant cacheWithLocalCacheFileName(const QString &localCacheFileName);
    void deleteCacheWithLocalCacheFileName(const QString &localCacheFileName);

    // Documents/ZR_locate_cache_folder of the app home. The start-up creates it; the cache never does.
    static QString cacheFolderPath();
    // The file name of a cache name for the user signed in now: "%ld_%@" (user id, name) for a parent and
    // every other non-teacher type, "t%ld_%@" for a teacher, so that teacher 5 and parent 5 never share a
    // file. A name holding "/", "\\", "..", "%" or a control character is escaped (those characters as
    // %XX), so that it stays one file inside the folder; every other name is used as it stands.
    static QString cacheFileName(const QString &localCacheFileName);
    static QString cacheFilePath(const QString &localCacheFileName);

    // ---- status-bar error notices (dark red, white text, 1.5 s)
    void showErrorMsgWithMessage(const QString &message);
    // Always "网络连接失败，请稍后再试"; the style plays no part.
    void showErrorMsgWithStyle(int style);
    static const QColor &errorNoticeColor();

    // ---- timers of the screen
    // Calls `fire` after `intervalMSecs` (and every interval after that when `repeats`) on the app's clock.
    // Every timer of the screen stops when the screen's view leaves the window (a screen restarts its
    // timers when it appears again) and at the screen's teardown, so none runs for a screen that is
    // gone or out of sight.
    platform::Scheduler::TaskId scheduledTimer(qint64 intervalMSecs, bool repeats,
                                               std::function<void()> fire);
    void invalidateTimer(platform::Scheduler::TaskId timer);
    void invalidateAllTimers();
    int activeTimerCount() const;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

protected:
    // The bar guard: true with a bar; without one it logs and fails the assertion for `method`.
    bool checkNaviBar(const char *method) const;

private:
    void viewWindowChanged(bool inWindow);

    CustomNaviBarView *m_naviBar = nullptr;
    std::unique_ptr<HSHttpClient> m_httpClient;
    // Timers are scheduled for this address, apart from delayed calls aimed at the screen itself, so they
    // can stop alone when the view leaves the window.
    char m_timerTarget = 0;
    // The screen's address as the most derived class sees it; derived code registers observers with
    // that, which differs from this class's own address when the screen has other bases first.
    const void *m_ownerAddress = nullptr;
};
