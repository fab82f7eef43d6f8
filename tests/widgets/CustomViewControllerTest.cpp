#include <functional>
#include <memory>
#include <ostream>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <gtest/gtest.h>

#include "WidgetsTestSupport.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVNotificationNames.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/StatusBarNotice.h"
#include "support/ExpectedWarnings.h"
#include "support/FullDisk.h"
#include "support/HeldToFileModes.h"
#include "support/Pump.h"
#include "support/TestHttpServer.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"
#include "widgets/QVHomeSecondParentViewController.h"
#include "widgets/ZRMyMainNavigationController.h"
#include "widgets/ZRMyViewController.h"

using platform::ui::Button;
using platform::ui::ProgressHUD;
using platform::ui::StatusBarNotice;
using platform::ui::View;
using support::TestHttpServer;
using support::TestResponse;
using widgets_test::ExpectBarGuard;
using widgets_test::WidgetsFixture;

namespace {

// A screen that lays out a subview below the bar after the base step, as derived screens do.
class ListScreen : public ZRMyViewController
{
public:
    void viewDidLoad() override
    {
        ZRMyViewController::viewDidLoad();
        list = new View(QRectF(0, 64, view()->width(), view()->height() - 64));
        view()->addSubview(list);
    }
    View *list = nullptr;
};

class CustomViewControllerTest : public WidgetsFixture
{
protected:
    void TearDown() override
    {
        nav = nullptr;
        WidgetsFixture::TearDown();
    }

    // A window whose root stack holds `root`.
    void showStack(platform::ui::ViewController *root)
    {
        showWindow();
        nav = new ZRMyMainNavigationController(root);
        window->setRootViewController(nav);
    }

    ZRMyMainNavigationController *nav = nullptr;
};

// ---- the bar ------------------------------------------------------------------------------------------

// Loading the view puts the bar across the top, on top of what the screen's interface holds, linked
// to the screen; appearing brings it over subviews added later, unless it is hidden, and a hidden bar
// stays hidden when the screen shows again.
TEST_F(CustomViewControllerTest, BarLiesOnTopOfTheScreenWhileShown)
{
    auto *screen = new ListScreen;
    EXPECT_EQ(screen->naviBar(), nullptr);
    showStack(screen);
    CustomNaviBarView *bar = screen->naviBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->frame(), QRectF(0, 0, 375, 64));
    EXPECT_EQ(bar->m_viewCtrlParent(), screen);
    // The list was added after the bar, so only the appearance brought the bar back on top.
    EXPECT_EQ(screen->view()->subviews().last(), bar);
    EXPECT_EQ(screen->list->frame(), QRectF(0, 64, 375, 603));

    screen->hideNaviBar(true);
    auto *cover = new View(QRectF(0, 0, 375, 100));
    screen->view()->addSubview(cover);
    auto *next = new ZRMyViewController;
    screen->tabPushViewController(next);
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_EQ(screen->view()->subviews().last(), cover);

    screen->hideNaviBar(false);
    screen->tabPushViewController(new ZRMyViewController);
    nav->popViewControllerAnimated(false);
    EXPECT_FALSE(bar->isHidden());
    EXPECT_EQ(screen->view()->subviews().last(), bar);
}

// The wrappers forward to the bar: title, its colour, both slots, the hairline and the text and image
// buttons on the right.
TEST_F(CustomViewControllerTest, WrappersForwardToTheBar)
{
    auto *screen = new ZRMyViewController;
    showStack(screen);
    screen->setNaviBarTitle(QStringLiteral("作业"));
    screen->setNaviBarTitleColor(Qt::red);
    EXPECT_EQ(screen->naviBar()->title(), QStringLiteral("作业"));
    EXPECT_EQ(screen->naviBar()->titleLabel()->textColor(), QColor(Qt::red));
    screen->hideNaviBarLineView(true);
    EXPECT_TRUE(screen->naviBar()->lineView()->isHidden());

    int published = 0;
    screen->setNaviBarRightBtnWithTitle(QStringLiteral("发布"), screen, [&published] { ++published; });
    Button *right = screen->naviBar()->rightBtn();
    ASSERT_NE(right, nullptr);
    EXPECT_EQ(right->title(Button::StateNormal), QStringLiteral("发布"));
    EXPECT_EQ(right->frame(), CustomNaviBarView::rightBtnFrame());
    tap(right);
    EXPECT_EQ(published, 1);

    screen->setNaviBarRightBtnWithImage(QStringLiteral("app_back_h"), screen, [] {});
    EXPECT_TRUE(screen->naviBar()->rightBtn()->title(Button::StateNormal).isEmpty());
    EXPECT_FALSE(screen->naviBar()->rightBtn()->image(Button::StateHighlighted).isNull());

    // Tab screens drop the back button this way.
    screen->setNaviBarLeftBtn(nullptr);
    EXPECT_EQ(screen->naviBar()->leftBtn(), nullptr);
}

using BarCall = std::function<void(CustomViewController *)>;

struct EarlyCallCase
{
    const char *method;
    BarCall call;
};

void PrintTo(const EarlyCallCase &c, std::ostream *out)
{
    *out << c.method;
}

class EarlyBarCallTest : public CustomViewControllerTest, public ::testing::WithParamInterface<EarlyCallCase>
{
};

// Before the view loads there is no bar: each wrapper that needs one changes nothing, does not load the
// view behind the caller's back, logs the marker line and fails with its own method's name.
TEST_P(EarlyBarCallTest, FailsTheGuardAndChangesNothing)
{
    CustomViewController screen;
    ExpectBarGuard expected;
    GetParam().call(&screen);
    EXPECT_EQ(expected.marker.count(), 1);
    EXPECT_EQ(asserts, QStringList{AppAssert::stopDescription(QLatin1String(GetParam().method))});
    EXPECT_FALSE(screen.isViewLoaded());
    EXPECT_EQ(screen.naviBar(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Wrappers, EarlyBarCallTest,
    ::testing::Values(
        EarlyCallCase{"-[CustomViewController setNaviBarTitle:]",
                      [](CustomViewController *s) { s->setNaviBarTitle(QStringLiteral("标题")); }},
        EarlyCallCase{"-[CustomViewController setNaviBarTitleColor:]",
                      [](CustomViewController *s) { s->setNaviBarTitleColor(Qt::red); }},
        EarlyCallCase{"-[CustomViewController setNaviBarLeftBtn:]",
                      [](CustomViewController *s) { s->setNaviBarLeftBtn(new Button); }},
        EarlyCallCase{"-[CustomViewController setNaviBarRightBtn:]",
                      [](CustomViewController *s) { s->setNaviBarRightBtn(new Button); }},
        EarlyCallCase{"-[CustomViewController setNaviBarRightBtn:frame:]",
                      [](CustomViewController *s) { s->setNaviBarRightBtn(new Button, QRectF(0, 0, 9, 9)); }},
        EarlyCallCase{"-[CustomViewController hideNaviBarLineView:]",
                      [](CustomViewController *s) { s->hideNaviBarLineView(true); }}));

// The wrappers that merely have nothing to do without a bar stay quiet.
TEST_F(CustomViewControllerTest, HidingAndBackActionWithoutBarDoNothing)
{
    CustomViewController screen;
    screen.hideNaviBar(true);
    screen.addOnBackButtonTarget(nullptr, [] {});
    screen.showBarShadowView(true);
    EXPECT_TRUE(asserts.isEmpty());
    EXPECT_FALSE(screen.isViewLoaded());
}

// ---- requests -----------------------------------------------------------------------------------------

class ScreenRequestTest : public CustomViewControllerTest
{
protected:
    void SetUp() override
    {
        CustomViewControllerTest::SetUp();
        server = std::make_unique<TestHttpServer>();
        ASSERT_TRUE(server->isListening());
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->address());
        server->setResponse(QStringLiteral("/brell_spring/rest/slow"),
                            TestResponse::json(R"({"list":"slow"})").held());
        server->setResponse(QStringLiteral("/brell_spring/rest/fast"),
                            TestResponse::json(R"({"list":"fast"})"));
    }
    void TearDown() override
    {
        server.reset();
        CustomViewControllerTest::TearDown();
    }

    // Starts GET `path` on the screen's current client, counting into `reports` under `name`.
    static void get(HSHttpClient *client, const QString &path, QStringList *reports, const QString &name)
    {
        client->httpResqustSessionWithUrlString(
            path, QStringLiteral("GET"), {}, [reports, name](const QVariant &) { *reports << name + " ok"; },
            [reports, name](const platform::HttpError &) { *reports << name + " failed"; });
    }

    std::unique_ptr<TestHttpServer> server;
};

// A screen runs one request through its base at a time: asking for a new client while the first
// request still runs cancels it, so only the second request's block runs, even when the first answer
// arrives afterwards; the first request's indicator goes with it.
TEST_F(ScreenRequestTest, NewClientCancelsTheRunningRequest)
{
    auto *screen = new ZRMyViewController;
    showStack(screen);
    QStringList reports;
    get(screen->httpClientshowHUD(true, QStringLiteral("加载...")), QStringLiteral("rest/slow"), &reports,
        QStringLiteral("first"));
    QINDRA_PUMP_UNTIL(server->heldCount() == 1);
    ASSERT_EQ(ProgressHUD::hudsOn(screen->view()).size(), 1);
    EXPECT_EQ(ProgressHUD::hudsOn(screen->view()).first()->text(), QStringLiteral("加载..."));

    HSHttpClient *second = screen->httpClientInit();
    EXPECT_EQ(screen->httpClient(), second);
    EXPECT_TRUE(ProgressHUD::hudsOn(screen->view()).isEmpty());
    get(second, QStringLiteral("rest/fast"), &reports, QStringLiteral("second"));
    QINDRA_PUMP_UNTIL(!reports.isEmpty());
    server->releaseHeld();
    support::pumpEvents();
    EXPECT_EQ(reports, QStringList{QStringLiteral("second ok")});
    // The finished client stays current until the next request.
    EXPECT_EQ(screen->httpClient(), second);
    screen->cancelAllHTTPRequest();
    EXPECT_EQ(screen->httpClient(), nullptr);
}

// A screen that goes while its request runs hears nothing of it: no block of a freed screen runs.
TEST_F(ScreenRequestTest, TeardownCancelsTheRequest)
{
    showWindow();
    auto screen = std::make_unique<ZRMyViewController>();
    QStringList reports;
    get(screen->httpClientWithView(screen->view(), false, QString()), QStringLiteral("rest/slow"), &reports,
        QStringLiteral("gone"));
    QINDRA_PUMP_UNTIL(server->heldCount() == 1);
    screen.reset();
    server->releaseHeld();
    support::pumpEvents();
    EXPECT_TRUE(reports.isEmpty());
}

// ---- response cache -----------------------------------------------------------------------------------

class ResponseCacheTest : public CustomViewControllerTest
{
protected:
    void SetUp() override
    {
        CustomViewControllerTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(CustomViewController::cacheFolderPath()));
    }
    QStringList cacheFiles() const
    {
        return QDir(CustomViewController::cacheFolderPath()).entryList(QDir::Files, QDir::Name);
    }
    CustomViewController screen;
};

// The cache is the signed-in user's: a list written by parent 5 reads back equal for parent 5, never
// for teacher 5 (whose records are other people's), and survives a switch to another user and back.
// Keying by id alone would show one role's cached lists to the other.
TEST_F(ResponseCacheTest, EachUserAndRoleReadsOnlyItsOwnFiles)
{
    const QVariantList homework{
        QVariantMap{{QStringLiteral("id"), 7}, {QStringLiteral("title"), QStringLiteral("背诵课文")}},
        QVariantMap{{QStringLiteral("id"), 8}, {QStringLiteral("title"), QString()}}};
    const QString name = QStringLiteral("get_class_homework_31");
    EXPECT_FALSE(screen.cacheWithLocalCacheFileName(name).isValid());

    signInAs(QVUserTool::kUserTypeParent, 5);
    screen.creatCache(homework, name);
    EXPECT_EQ(screen.cacheWithLocalCacheFileName(name), QVariant(homework));

    signInAs(QVUserTool::kUserTypeTeacher, 5);
    EXPECT_FALSE(screen.cacheWithLocalCacheFileName(name).isValid());
    screen.creatCache(QVariantList{QStringLiteral("teacher")}, name);

    signInAs(QVUserTool::kUserTypeParent, 7);
    EXPECT_FALSE(screen.cacheWithLocalCacheFileName(name).isValid());

    signInAs(QVUserTool::kUserTypeParent, 5);
    EXPECT_EQ(screen.cacheWithLocalCacheFileName(name), QVariant(homework));
    EXPECT_EQ(cacheFiles(), (QStringList{QStringLiteral("5_get_class_homework_31"),
                                         QStringLiteral("t5_get_class_homework_31")}));

    screen.deleteCacheWithLocalCacheFileName(name);
    EXPECT_FALSE(screen.cacheWithLocalCacheFileName(name).isValid());
    screen.deleteCacheWithLocalCacheFileName(name);
    EXPECT_EQ(cacheFiles(), QStringList{QStringLiteral("t5_get_class_homework_31")});

    signOut();
    screen.creatCache(QVariantMap{{QStringLiteral("a"), 1}}, QStringLiteral("news"));
    EXPECT_TRUE(cacheFiles().contains(QStringLiteral("0_news")));
}

struct NameCase
{
    const char *name;
    const char *file;
};

void PrintTo(const NameCase &c, std::ostream *out)
{
    *out << c.name;
}

class CacheNameTest : public ResponseCacheTest, public ::testing::WithParamInterface<NameCase>
{
};

// A cache name is one file inside the cache folder, whatever the screen built it from (an id the
// server sent, a text the user typed): "/" and ".." are escaped so no name reaches another folder,
// and plain names stay as they were so caches already on the device are found.
TEST_P(CacheNameTest, StaysOneFileInTheFolder)
{
    signInAs(QVUserTool::kUserTypeParent, 5);
    const QString name = QString::fromUtf8(GetParam().name);
    EXPECT_EQ(CustomViewController::cacheFileName(name), QString::fromUtf8(GetParam().file));
    screen.creatCache(QStringLiteral("value"), name);
    EXPECT_EQ(cacheFiles(), QStringList{QString::fromUtf8(GetParam().file)});
    EXPECT_EQ(screen.cacheWithLocalCacheFileName(name), QVariant(QStringLiteral("value")));
    EXPECT_EQ(QFileInfo(CustomViewController::cacheFilePath(name)).absolutePath(),
              QDir(CustomViewController::cacheFolderPath()).absolutePath());
}

INSTANTIATE_TEST_SUITE_P(
    Names, CacheNameTest,
    ::testing::Values(NameCase{"get_class_homework_31", "5_get_class_homework_31"},
                      NameCase{"news.v2", "5_news.v2"}, NameCase{"班级通知_3", "5_班级通知_3"},
                      NameCase{"../../Library/qindra.conf", "5_%2E%2E%2F%2E%2E%2FLibrary%2Fqindra%2Econf"},
                      NameCase{"a/b", "5_a%2Fb"}, NameCase{"a%2Fb", "5_a%252Fb"},
                      NameCase{"..", "5_%2E%2E"}));

// A file cut short or written by something else is never trusted: it reads as none, is removed (the
// next answer writes a sound one) and nothing crashes.
TEST_F(ResponseCacheTest, FileThatDoesNotDecodeIsRemoved)
{
    signInAs(QVUserTool::kUserTypeParent, 5);
    const QString name = QStringLiteral("get_notice_list");
    screen.creatCache(QVariantList{1, 2, 3}, name);
    QFile file(CustomViewController::cacheFilePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    file.resize(file.size() / 2);
    file.close();

    support::ExpectWarning expected(QStringLiteral("does not decode"));
    EXPECT_FALSE(screen.cacheWithLocalCacheFileName(name).isValid());
    EXPECT_EQ(expected.count(), 1);
    EXPECT_FALSE(QFileInfo::exists(CustomViewController::cacheFilePath(name)));
    screen.creatCache(QVariantList{4}, name);
    EXPECT_EQ(screen.cacheWithLocalCacheFileName(name), QVariant(QVariantList{4}));
}

// An answer cached on a full disk leaves the list cached before whole: Qt 6.4's commit() cut the
// file to the first 4096 bytes the disk took, and the next read threw the list away as damaged.
TEST_F(ResponseCacheTest, FullDiskKeepsTheCachedList)
{
    signInAs(QVUserTool::kUserTypeParent, 5);
    const QString name = QStringLiteral("get_notice_list");
    QVariantList notices;
    for (int i = 0; i < 20; ++i)
        notices.append(
            QVariantMap{{QStringLiteral("id"), i}, {QStringLiteral("title"), QString(60, QChar(0x901A))}});
    screen.creatCache(notices, name);
    QVariantList more = notices + notices;
    {
        support::ExpectWarning expected(QStringLiteral("was not saved"));
        support::FileSizeLimit noRoom(4096);
        ASSERT_TRUE(noRoom.isActive());
        screen.creatCache(more, name);
        EXPECT_EQ(expected.count(), 1);
    }
    EXPECT_EQ(screen.cacheWithLocalCacheFileName(name), QVariant(notices));
    screen.creatCache(more, name);
    EXPECT_EQ(screen.cacheWithLocalCacheFileName(name), QVariant(more));
}

namespace {
enum class UnreadableCache { ModeZero, Folder };

void PrintTo(UnreadableCache kind, std::ostream *os)
{
    *os << (kind == UnreadableCache::ModeZero ? "ModeZero" : "Folder");
}

class UnreadableCacheTest : public ResponseCacheTest, public ::testing::WithParamInterface<UnreadableCache>
{
};
} // namespace

// A cached list that cannot be read (no read permission, a folder in its place) is not damaged: it is
// not used, it stays on disk for whoever can read it, and the log names it. Would catch the read
// failure taken for a file that does not decode and deleted. Mode 000 binds root too here: the test
// holds its thread to file modes (HeldToFileModes) while the cache is read.
TEST_P(UnreadableCacheTest, IsReportedAndLeftOnDisk)
{
    signInAs(QVUserTool::kUserTypeParent, 5);
    const QString name = QStringLiteral("get_notice_list");
    const QString path = CustomViewController::cacheFilePath(name);
    if (GetParam() == UnreadableCache::ModeZero) {
        screen.creatCache(QVariantList{1, 2, 3}, name);
        ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::Permissions()));
    } else {
        ASSERT_TRUE(QDir().mkdir(path));
    }

    support::ExpectWarning expected(path + QStringLiteral(" could not be read"));
    {
        support::HeldToFileModes held;
        ASSERT_TRUE(held.holds());
        EXPECT_FALSE(screen.cacheWithLocalCacheFileName(name).isValid());
    }
    EXPECT_EQ(expected.count(), 1);
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(QFileInfo(path).isDir(), GetParam() == UnreadableCache::Folder);
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnreadableCacheTest,
                         ::testing::Values(UnreadableCache::ModeZero, UnreadableCache::Folder));

// Without the folder (emptied by the clear-cache setting, not yet made again) writes store nothing
// and do not make the folder; reads give none.
TEST_F(ResponseCacheTest, MissingFolderStoresNothing)
{
    ASSERT_TRUE(QDir(CustomViewController::cacheFolderPath()).removeRecursively());
    screen.creatCache(QVariantList{1}, QStringLiteral("x"));
    EXPECT_FALSE(QFileInfo::exists(CustomViewController::cacheFolderPath()));
    EXPECT_FALSE(screen.cacheWithLocalCacheFileName(QStringLiteral("x")).isValid());
    screen.deleteCacheWithLocalCacheFileName(QStringLiteral("x"));
}

// ---- notices ------------------------------------------------------------------------------------------

// Both notices are the dark red status-bar notice for 1.5 s; the style number plays no part.
TEST_F(CustomViewControllerTest, ErrorNoticesShowForOneAndAHalfSeconds)
{
    auto *screen = new ZRMyViewController;
    showStack(screen);
    for (int style : {0, 1, -3, 99}) {
        screen->showErrorMsgWithStyle(style);
        StatusBarNotice *notice = StatusBarNotice::current();
        ASSERT_NE(notice, nullptr);
        EXPECT_EQ(notice->text(), QStringLiteral("网络连接失败，请稍后再试"));
    }
    screen->showErrorMsgWithMessage(QStringLiteral("提交失败，请检查网络连接！"));
    StatusBarNotice *notice = StatusBarNotice::current();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->text(), QStringLiteral("提交失败，请检查网络连接！"));
    EXPECT_EQ(notice->style(), StatusBarNotice::Style::Error);
    EXPECT_EQ(notice->backgroundColor(), platform::ui::rgb(150, 30, 0));
    advance(1400);
    EXPECT_EQ(StatusBarNotice::current(), notice);
    advance(100);
    EXPECT_EQ(StatusBarNotice::current(), nullptr);

    // Without a window there is nowhere to show it, and nothing breaks.
    window.reset();
    CustomViewController alone;
    alone.showErrorMsgWithMessage(QStringLiteral("修改失败"));
    EXPECT_EQ(StatusBarNotice::current(), nullptr);
}

// ---- timers, delayed calls and observers ---------------------------------------------------------------

// The screen's timers run while its view is in the window and stop when it leaves (a screen pushed over
// it, or its own pop); a popped screen is freed with nothing left aimed at it. A timer that kept
// running would keep working for a screen nobody sees.
TEST_F(CustomViewControllerTest, TimersStopWhenTheViewLeavesTheWindow)
{
    auto *screen = new ZRMyViewController;
    showStack(screen);
    auto *chat = new ZRMyViewController;
    QPointer<ZRMyViewController> watched = chat;
    screen->tabPushViewController(chat);
    int ticks = 0;
    int polls = 0;
    chat->scheduledTimer(1000, true, [&ticks] { ++ticks; });
    chat->scheduledTimer(3000, false, [&polls] { ++polls; });
    EXPECT_EQ(chat->activeTimerCount(), 2);
    advance(3000);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(polls, 1);
    EXPECT_EQ(chat->activeTimerCount(), 1);

    // Covered by another screen: stopped, and they stay stopped when it shows again.
    chat->scheduledTimer(3000, false, [&polls] { ++polls; });
    chat->tabPushViewController(new ZRMyViewController);
    EXPECT_EQ(chat->activeTimerCount(), 0);
    advance(5000);
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(polls, 1);
    nav->popViewControllerAnimated(false);

    const platform::Scheduler::TaskId again = chat->scheduledTimer(1000, true, [&ticks] { ++ticks; });
    advance(1000);
    EXPECT_EQ(ticks, 4);
    chat->invalidateTimer(again);
    advance(1000);
    EXPECT_EQ(ticks, 4);

    chat->scheduledTimer(1000, true, [&ticks] { ++ticks; });
    nav->popViewControllerAnimated(false);
    support::pumpEvents();
    EXPECT_FALSE(watched);
    advance(5000);
    EXPECT_EQ(ticks, 4);
}

// A screen whose first base is not the screen class registers its observers and delayed calls with its
// own address; the teardown still removes them all, so a notification after the screen is gone
// reaches nobody.
class Listener
{
public:
    virtual ~Listener() = default;
    virtual void heard() = 0;
};

class ObservingScreen : public Listener, public ZRMyViewController
{
public:
    explicit ObservingScreen(int *heardCount) : m_heard(heardCount) {}
    void viewDidLoad() override
    {
        ZRMyViewController::viewDidLoad();
        platform::NotificationCenter::defaultCenter().addObserver(
            this, QString::fromLatin1(QVNotificationNames::kStartLoadInitDataNotification),
            [this](const auto &) { heard(); });
        platform::Scheduler::instance().after(this, 500, [this] { heard(); });
    }
    void heard() override { ++*m_heard; }

private:
    int *m_heard;
};

TEST_F(CustomViewControllerTest, TeardownRemovesObserversAndDelayedCalls)
{
    showWindow();
    int heard = 0;
    auto screen = std::make_unique<ObservingScreen>(&heard);
    screen->loadViewIfNeeded();
    ASSERT_NE(static_cast<const void *>(static_cast<Listener *>(screen.get())),
              static_cast<const void *>(static_cast<CustomViewController *>(screen.get())));
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(QVNotificationNames::kStartLoadInitDataNotification));
    EXPECT_EQ(heard, 1);
    screen.reset();
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(QVNotificationNames::kStartLoadInitDataNotification));
    advance(1000);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(platform::NotificationCenter::defaultCenter().observerCount(
                  QString::fromLatin1(QVNotificationNames::kStartLoadInitDataNotification)),
              0);
}

// ---- pushing and embedding ---------------------------------------------------------------------------

// A screen with no stack to push on (neither a tab link nor a navigation controller of its own) drops
// the screen it was given instead of leaking it.
TEST_F(CustomViewControllerTest, PushWithoutStackDropsTheScreen)
{
    ZRMyViewController loose;
    QPointer<ZRMyViewController> next = new ZRMyViewController;
    support::ExpectWarning expected(QStringLiteral("no navigation controller"));
    loose.tabPushViewController(next);
    support::pumpEvents();
    EXPECT_FALSE(next);
    EXPECT_EQ(loose.currentTopViewController(), &loose);
}

// A page whose interface lays subviews below a bar: at y 64, one fixed, one stretching in height, one
// with a flexible bottom margin.
class RegionPage : public QVHomeSecondParentViewController
{
public:
    void loadView() override
    {
        auto *root = new View(QRectF(0, 0, 375, 600));
        fixed = new View(QRectF(0, 64, 375, 100));
        tall = new View(QRectF(0, 64, 375, 400));
        tall->setAutoresizingMask(View::FlexibleHeight);
        footer = new View(QRectF(0, 500, 375, 40));
        footer->setAutoresizingMask(View::FlexibleBottomMargin);
        root->addSubview(fixed);
        root->addSubview(tall);
        root->addSubview(footer);
        setView(root);
    }
    void viewDidLoad() override
    {
        QVHomeSecondParentViewController::viewDidLoad();
        late = new View(QRectF(0, 64, 375, 30));
        view()->addSubview(late);
    }
    View *fixed = nullptr;
    View *tall = nullptr;
    View *footer = nullptr;
    View *late = nullptr;
};

struct EmbedCase
{
    const char *name;
    bool embedded;
    bool barHidden;
    QRectF bar, fixed, tall, footer;
};

void PrintTo(const EmbedCase &c, std::ostream *out)
{
    *out << c.name;
}

class EmbeddedPageTest : public CustomViewControllerTest, public ::testing::WithParamInterface<EmbedCase>
{
};

// Embedded under a host's menu a page hides its bar and moves what its interface holds up by the bar's
// 64 points (stretching views grow by as much, so they still reach the bottom); pushed on its own the
// same page keeps its bar and layout. Subviews the page adds after the base step stay where put.
TEST_P(EmbeddedPageTest, MovesItsInterfaceUpOnlyWhenEmbedded)
{
    showWindow();
    ZRMyViewController host;
    RegionPage page;
    if (GetParam().embedded)
        page.setPViewController(&host);
    page.loadViewIfNeeded();
    EXPECT_EQ(page.naviBar()->isHidden(), GetParam().barHidden);
    EXPECT_EQ(page.naviBar()->frame(), GetParam().bar);
    EXPECT_EQ(page.fixed->frame(), GetParam().fixed);
    EXPECT_EQ(page.tall->frame(), GetParam().tall);
    EXPECT_EQ(page.footer->frame(), GetParam().footer);
    EXPECT_EQ(page.late->frame(), QRectF(0, 64, 375, 30));
}

INSTANTIATE_TEST_SUITE_P(Pages, EmbeddedPageTest,
                         ::testing::Values(EmbedCase{"embedded",
                                                     true,
                                                     true,
                                                     {0, -64, 375, 64},
                                                     {0, 0, 375, 100},
                                                     {0, 0, 375, 464},
                                                     {0, 436, 375, 104}},
                                           EmbedCase{"own_screen",
                                                     false,
                                                     false,
                                                     {0, 0, 375, 64},
                                                     {0, 64, 375, 100},
                                                     {0, 64, 375, 400},
                                                     {0, 500, 375, 40}}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
