#include <algorithm>
#include <cmath>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPointer>
#include <QtMath>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "SimDemoSeed.h"
#include "account/QVAboutViewController.h"
#include "account/QVDataStatisticsViewController.h"
#include "account/QVFavoritesViewController.h"
#include "account/QVPlaceholderViewController.h"
#include "account/QVPushSettingViewController.h"
#include "account/QVSettingViewController.h"
#include "account/QVUserCenterViewController.h"
#include "account/QVWebViewViewController.h"
#include "class/QVParentsManageViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/account/QVAppInstall.h"
#include "core/account/QVLocateCacheCleaner.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/ImageLoader.h"
#include "platform/services/SystemNotificationSettings.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/Window.h"
#include "support/InkBox.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"

// Web pages load in the engine's own processes: they get longer than the pump's default.
#define QINDRA_PUMP_UNTIL_TIMEOUT(condition, limit)                                                          \
    ASSERT_TRUE(support::pumpUntil([&] { return bool(condition); }, limit))                                  \
        << "timed out waiting for: " #condition

namespace {

using namespace sim::demo;
using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;
using platform::ui::ViewController;

using support::defaults;

// Whether the round photo shows its white ring whole, all the way round, over the photo: the pixels
// just inside its edge are white at every angle. A photo drawn over the ring hid it, and a jagged mask
// broke the placeholder's ring into dots.
bool userCentreRingIsWhole(QWidget *photo)
{
    const QImage picture = photo->grab().toImage();
    const QPointF centre(picture.width() / 2.0, picture.height() / 2.0);
    const qreal radius = picture.width() / 2.0;
    for (int degrees = 0; degrees < 360; degrees += 5) {
        const qreal angle = qDegreesToRadians(qreal(degrees));
        // The whitest pixel across the ring's width: antialiasing shares a slanted ring between two.
        int whitest = 0;
        for (const qreal inside : {0.5, 1.0, 1.5}) {
            const QPointF at = centre + QPointF(std::cos(angle), std::sin(angle)) * (radius - inside);
            const QColor colour =
                picture.pixelColor(qBound(0, int(std::floor(at.x())), picture.width() - 1),
                                   qBound(0, int(std::floor(at.y())), picture.height() - 1));
            whitest = std::max(whitest, std::min({colour.red(), colour.green(), colour.blue()}) *
                                            colour.alpha() / 255);
        }
        if (whitest < 150)
            return false;
    }
    return true;
}

// The whole app in a window against the simulated server, signed in silently at launch as one
// identity (or signed out), on the "me" tab.
class UserCenterEndToEndTest : public test::AppDelegateFixture
{
protected:
    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        defaults().setString(QStringLiteral("1.0.0"),
                             QString::fromLatin1(QVDefaultsKeys::kWelcomeVersionKey));
        QVConfigrationTool::setValue(QVAppInstall::kHelpSiteRootSetting, baseUrl() + "/brell_spring");
    }
    void TearDown() override
    {
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        AppDelegateFixture::TearDown();
    }

    // Launches signed in as `account` in that identity, or signed out for an empty account.
    void launchAs(const QString &account, int userType, qint64 schoolId)
    {
        defaults().setInteger(1, QVDefaultsKeys::kAppIsNotFirstUsedKey);
        if (account.isEmpty()) {
            defaults().setInteger(QVUserTool::kUserTypeSignedOut, QVDefaultsKeys::kCurrentUserTypeKey);
            launch();
            support::pumpEvents();
            return;
        }
        ASSERT_NO_FATAL_FAILURE(actAs(account, userType, schoolId));
        bool saved = false;
        QVUserTool::saveDefaultLogin(account, kPassword, [&](bool) { saved = true; });
        ASSERT_TRUE(support::pumpUntil([&] { return saved; }));
        launch();
        QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning() &&
                          defaults().hasKey(QVDefaultsKeys::kLastLoginDateKey));
    }
    ZRTabViewController *tabs() const { return m_delegate->tabViewController(); }
    QVUserCenterViewController *openMe()
    {
        m_delegate->setTabSelectAtIndex(3);
        auto *me = qobject_cast<QVUserCenterViewController *>(tabs()->currentViewController());
        EXPECT_NE(me, nullptr);
        support::pumpEvents();
        return me;
    }
    platform::ui::NavigationController *frame() const { return tabs()->navigationController(); }
    ViewController *top() const { return frame()->topViewController(); }
    void popTop()
    {
        frame()->popViewControllerAnimated(false);
        support::pumpEvents();
    }
    void selectRow(QVUserCenterViewController *me, const QString &title)
    {
        const QList<QStringList> titles = me->titles();
        for (int section = 0; section < titles.size(); ++section) {
            const int row = int(titles.at(section).indexOf(title));
            if (row >= 0) {
                me->tableViewDidSelectRowAtIndexPath(me->myTableView(), IndexPath(section, row));
                support::pumpEvents();
                return;
            }
        }
        ADD_FAILURE() << "no row " << title.toStdString();
    }
    // Waits for the alert, checks its "title|message" and presses its button `button`.
    void expectAlert(const QString &text, int button = 0)
    {
        QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
        AlertView *alert = AlertView::visibleAlerts().first();
        EXPECT_EQ(alert->title() + "|" + alert->message(), text);
        alert->clickButtonAtIndex(button);
        support::pumpEvents();
    }
    // What a push put on top: its class, or the class a stand-in stands for, with its title.
    static QString describe(ViewController *screen)
    {
        if (auto *standIn = qobject_cast<QVPlaceholderViewController *>(screen))
            return (standIn->pageClassName().isEmpty() ? standIn->pageTitle() : standIn->pageClassName()) +
                   ":" + standIn->title();
        return QString::fromLatin1(screen->metaObject()->className()) + ":" + screen->title();
    }
    QString barTitle(ViewController *screen) const
    {
        auto *page = qobject_cast<CustomViewController *>(screen);
        return page && page->naviBar() ? page->naviBar()->titleLabel()->text() : QString();
    }
};

// One identity's page: the rows, what each opens, and the header.
struct MeCase
{
    const char *name;
    QString account;
    int userType;
    qint64 schoolId;
    QString barName;
    QString intro;
    QString photo; // the avatar's path on the server; empty: the placeholder stays
    QList<QStringList> rows;
    QList<QPair<QString, QString>> opens; // row title -> what is pushed (class:title), "sheet", "signin"
};

void PrintTo(const MeCase &c, std::ostream *os)
{
    *os << c.name;
}

class UserCenterRowsEndToEndTest : public UserCenterEndToEndTest, public ::testing::WithParamInterface<MeCase>
{
};

const QStringList kLastRows{"消息通知", "清空缓存", "关于与帮助"};

} // namespace

// Each identity sees its rows, its name in the bar and its description, the photo (or the placeholder
// when signed out) over a blurred background; the bar is clear at rest and coloured once the list has
// scrolled up by the header's height; the status bar is light. Every row opens its screen or stand-in
// (signed out, what needs an account presents the sign-in screen and opens nothing).
TEST_P(UserCenterRowsEndToEndTest, RowsHeaderAndWhatTheyOpen)
{
    const MeCase &c = GetParam();
    launchAs(c.account, c.userType, c.schoolId);
    QVUserCenterViewController *me = openMe();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->titles(), c.rows);
    EXPECT_EQ(me->naviBar()->titleLabel()->text(), c.barName);
    EXPECT_EQ(me->introLabel()->text(), c.intro);
    EXPECT_EQ(m_delegate->window()->statusBarStyle(), ViewController::StatusBarStyle::LightContent);
    EXPECT_FALSE(me->topView()->image().isNull());
    const QImage placeholder = platform::ui::Image::named("user_default");
    if (c.photo.isEmpty()) {
        EXPECT_EQ(me->headButton()->currentImage(), placeholder);
    } else {
        QINDRA_PUMP_UNTIL(!sim().requests("GET", c.photo).isEmpty());
        QINDRA_PUMP_UNTIL(me->headButton()->currentImage() != placeholder);
        EXPECT_EQ(sim().requests("GET", c.photo).first().status, 200);
    }
    support::pumpEvents();
    EXPECT_TRUE(userCentreRingIsWhole(me->headButton())) << "the photo's white ring is broken or covered";

    const qreal height = me->headerHeight();
    EXPECT_NEAR(height, 375 * 0.5625, 0.01);
    EXPECT_NEAR(me->myTableView()->contentOffset().y(), -height, 0.01);
    EXPECT_EQ(me->naviBar()->backgroundColor().alpha(), 0);
    me->myTableView()->setContentOffset(QPointF(0, 0));
    EXPECT_EQ(me->naviBar()->backgroundColor(), QColor(32, 194, 219));
    // Pulled down by 40 points: the picture grows by 20 on each side and by 40 in height.
    me->myTableView()->setContentOffset(QPointF(0, -height - 40));
    EXPECT_NEAR(me->topView()->frame().x(), -20, 0.01);
    EXPECT_NEAR(me->topView()->frame().width(), 375 + 40, 0.01);
    EXPECT_NEAR(me->topView()->frame().height(), height + 40, 0.01);
    me->myTableView()->setContentOffset(QPointF(0, -height));

    for (const auto &[row, expected] : c.opens) {
        const int before = int(frame()->viewControllers().size());
        if (row == "header")
            me->headButtonClick();
        else if (row == "message")
            me->privateMessageButtonPressed();
        else
            selectRow(me, row);
        support::pumpEvents();
        if (expected == "signin") {
            QINDRA_PUMP_UNTIL(shownSignInScreen() != nullptr);
            EXPECT_EQ(frame()->viewControllers().size(), before) << row.toStdString();
            presented()->dismissViewControllerAnimated(false);
            QINDRA_PUMP_UNTIL(presented() == nullptr);
            continue;
        }
        if (expected == "sheet") {
            QList<ZRActionSheet *> sheets;
            QINDRA_PUMP_UNTIL(!(sheets = m_delegate->window()->findChildren<ZRActionSheet *>()).isEmpty());
            ASSERT_EQ(sheets.first()->rowButtons().size(), 3);
            EXPECT_EQ(sheets.first()->rowButtons().at(1)->currentTitle(), "班级数据统计");
            sheets.first()->buttonPressed(sheets.first()->rowButtons().at(1));
            support::pumpEvents();
            auto *report = qobject_cast<QVDataStatisticsViewController *>(top());
            ASSERT_NE(report, nullptr);
            EXPECT_EQ(report->dataType(), 2);
            popTop();
            continue;
        }
        if (expected == "alert") {
            expectAlert("|" + QString::fromUtf8(QVUserCenterViewController::kClearCacheQuestion), 1);
            EXPECT_EQ(frame()->viewControllers().size(), before);
            continue;
        }
        ASSERT_EQ(frame()->viewControllers().size(), before + 1) << row.toStdString();
        EXPECT_EQ(describe(top()), expected) << row.toStdString();
        popTop();
    }
}

INSTANTIATE_TEST_SUITE_P(
    UserTypes, UserCenterRowsEndToEndTest,
    ::testing::Values(MeCase{"parent",
                             kParentAccount,
                             1,
                             kSchoolA,
                             "张伟",
                             "张子涵、张子轩的家长",
                             "brell_spring/file/101/parents/3001.jpg",
                             {{"我的收藏"}, {"我的孩子", "数据统计"}, kLastRows},
                             {{"我的孩子", "QVMyVirivViewController:我的孩子"},
                              {"数据统计", "QVDataStatisticsViewController:"},
                              {"消息通知", "QVPushSettingViewController:消息通知"},
                              {"关于与帮助", "QVAboutViewController:关于与帮助"},
                              {"清空缓存", "alert"},
                              {"header", "QVPersonalInfoViewController:"},
                              {"message", "QVMessageMainViewController:"}}},
                      MeCase{"teacher_with_classes",
                             kSubjectTeacherAccount,
                             0,
                             kSchoolA,
                             "陈志强",
                             "青川市实验小学，任课老师",
                             "brell_spring/file/101/teacher/2002.jpg",
                             {{"我的收藏"}, {"班级管理", "数据统计"}, kLastRows},
                             {{"我的收藏", "QVFavoritesViewController:"},
                              {"班级管理", "QVParentsManageViewController:"},
                              {"数据统计", "QVDataStatisticsViewController:"}}},
                      MeCase{"administrator",
                             kTeacherAccount,
                             0,
                             kSchoolA,
                             "王丽",
                             "青川市实验小学，管理员",
                             "brell_spring/file/101/teacher/2001.jpg",
                             {{"我的收藏"}, {"班级管理", "数据统计"}, kLastRows},
                             {{"数据统计", "sheet"}, {"关于与帮助", "QVAboutViewController:关于与帮助"}}},
                      MeCase{"signed_out",
                             QString(),
                             -200,
                             0,
                             "我",
                             "点击登录",
                             QString(),
                             {{"我的收藏"}, kLastRows},
                             {{"header", "signin"}, {"我的收藏", "signin"}, {"message", "signin"}}}),
    [](const auto &info) { return std::string(info.param.name); });

struct SignOutCase
{
    const char *name;
    // Signed out by the app (the session cleared, the tabs built anew); else only marked signed out
    // over the records a store still holds, and the tab refreshed.
    bool byTheApp;
};

void PrintTo(const SignOutCase &c, std::ostream *os)
{
    *os << c.name;
}

class UserCenterSignOutTest : public UserCenterEndToEndTest, public ::testing::WithParamInterface<SignOutCase>
{
};

// After a sign-out the tab shows nobody: "我" in the bar, "点击登录" under the placeholder photo over the
// default background, the rows of a signed-out user, and it asks the server for nobody's photo. Over
// records a store still held, the tab showed the last user's name, drawn photo and 数据统计 row; signed
// out by the app, it asked for the photo of user 0.
TEST_P(UserCenterSignOutTest, ShowsNothingOfTheLastUser)
{
    launchAs(kParentAccount, QVUserTool::kUserTypeParent, kSchoolA);
    QVUserCenterViewController *me = openMe();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->naviBar()->titleLabel()->text(), "张伟");
    const QString photos = QStringLiteral("brell_spring/file/:schoolId/parents/:id.jpg");
    QINDRA_PUMP_UNTIL(!sim().requests("GET", photos).isEmpty() &&
                      platform::ImageLoader::shared().loadsInFlight() == 0);
    const qsizetype photosAsked = sim().requests("GET", photos).size();

    if (GetParam().byTheApp) {
        m_delegate->logout();
        support::pumpEvents();
        me = openMe();
        ASSERT_NE(me, nullptr);
    } else {
        defaults().setInteger(QVUserTool::kUserTypeSignedOut, QVDefaultsKeys::kCurrentUserTypeKey);
        platform::NotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(QVNotificationNames::kStartLoadInitDataWhenLoginNotification));
    }
    QINDRA_PUMP_UNTIL(platform::ImageLoader::shared().loadsInFlight() == 0);
    support::pumpEvents();
    EXPECT_EQ(me->naviBar()->titleLabel()->text(), "我");
    EXPECT_EQ(me->introLabel()->text(), "点击登录");
    EXPECT_EQ(me->headButton()->currentImage(), platform::ui::Image::named("user_default"));
    EXPECT_EQ(me->titles(), (QList<QStringList>{{"我的收藏"}, kLastRows}));
    EXPECT_EQ(sim().requests("GET", photos).size(), photosAsked);
}

INSTANTIATE_TEST_SUITE_P(Ways, UserCenterSignOutTest,
                         ::testing::Values(SignOutCase{"signedOutByTheApp", true},
                                           SignOutCase{"markedSignedOutOverHeldRecords", false}),
                         [](const auto &info) { return std::string(info.param.name); });

// The parents' first row is two buttons: health records (the stand-in, titled) and favourites.
TEST_F(UserCenterEndToEndTest, ParentsTwoButtonRowOpensHealthAndFavourites)
{
    launchAs(kParentAccount, QVUserTool::kUserTypeParent, kSchoolA);
    QVUserCenterViewController *me = openMe();
    ASSERT_NE(me, nullptr);
    platform::ui::TableViewCell *row = me->myTableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(row, nullptr);
    QList<platform::ui::Button *> buttons;
    for (platform::ui::Button *button : row->contentView()->findChildren<platform::ui::Button *>())
        if (!button->currentTitle().isEmpty())
            buttons << button;
    ASSERT_EQ(buttons.size(), 2);
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->tag() < b->tag(); });
    EXPECT_EQ(buttons.at(0)->currentTitle(), "   健康档案");
    EXPECT_LT(buttons.at(0)->frame().x(), buttons.at(1)->frame().x());

    buttons.at(0)->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(describe(top()), "QVHealthViewController:健康档案");
    popTop();
    me->buttonPressed(1);
    support::pumpEvents();
    EXPECT_NE(qobject_cast<QVFavoritesViewController *>(top()), nullptr);
}

// The two-button row and the about row's arrow follow the width the page gets: made at 375 and then
// shown on a 320-point phone, the row's halves and the arrow stay inside the row. A row laid out once
// at the table's first width kept "我的收藏" cut at the right edge.
TEST_F(UserCenterEndToEndTest, RowsFitANarrowerScreen)
{
    launchAs(kParentAccount, QVUserTool::kUserTypeParent, kSchoolA);
    QVUserCenterViewController *me = openMe();
    ASSERT_NE(me, nullptr);
    me->view()->setFrame(QRectF(me->view()->frame().topLeft(), QSizeF(320, me->view()->height())));
    support::pumpEvents();
    ASSERT_EQ(me->myTableView()->width(), 320);
    platform::ui::TableViewCell *row = me->myTableView()->cellForRowAtIndexPath({0, 0});
    ASSERT_NE(row, nullptr);
    const qreal width = row->contentView()->width();
    EXPECT_EQ(width, 320);
    QList<platform::ui::Button *> buttons;
    for (platform::ui::Button *button : row->contentView()->findChildren<platform::ui::Button *>())
        if (!button->currentTitle().isEmpty())
            buttons << button;
    ASSERT_EQ(buttons.size(), 2);
    std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->tag() < b->tag(); });
    // Left and right edges of each button in the row's points.
    const auto edges = [row](QWidget *widget) {
        const int left = widget->mapTo(row->contentView(), QPoint(0, 0)).x();
        return std::pair<int, int>(left, left + widget->width());
    };
    EXPECT_EQ(edges(buttons.at(0)), (std::pair<int, int>(0, width / 2)));
    EXPECT_EQ(edges(buttons.at(1)), (std::pair<int, int>(width / 2, width)));

    const int lastSection = me->myTableView()->numberOfSections() - 1;
    const int lastRow = me->myTableView()->numberOfRowsInSection(lastSection) - 1;
    me->myTableView()->scrollToRowAtIndexPath({lastSection, lastRow},
                                              platform::ui::TableView::ScrollPosition::Bottom, false);
    support::pumpEvents();
    platform::ui::TableViewCell *about = me->myTableView()->cellForRowAtIndexPath({lastSection, lastRow});
    ASSERT_NE(about, nullptr);
    ASSERT_EQ(about->textLabel()->text(), "关于与帮助");
    const auto arrows = about->contentView()->findChildren<platform::ui::ImageView *>("userCenterAdded");
    ASSERT_FALSE(arrows.isEmpty());
    for (platform::ui::ImageView *arrow : arrows)
        EXPECT_EQ(arrow->frame().right(), about->contentView()->width() - 13);
}

class UserCenterAboutArrowTest : public UserCenterEndToEndTest, public ::testing::WithParamInterface<int>
{
};

// The about row carries an arrow picture of its own in place of the disclosure indicator: at either phone
// width it draws as the indicator of the row above does, the same light chevron in the same place. The
// small dark glyph it was stood out among the other rows' chevrons.
TEST_P(UserCenterAboutArrowTest, AboutArrowLooksAsTheOtherRowsChevron)
{
    const int width = GetParam();
    launchAs(kParentAccount, QVUserTool::kUserTypeParent, kSchoolA);
    QVUserCenterViewController *me = openMe();
    ASSERT_NE(me, nullptr);
    me->view()->setFrame(QRectF(me->view()->frame().topLeft(), QSizeF(width, me->view()->height())));
    support::pumpEvents();
    const int lastSection = me->myTableView()->numberOfSections() - 1;
    const int lastRow = me->myTableView()->numberOfRowsInSection(lastSection) - 1;
    ASSERT_GE(lastRow, 1);
    me->myTableView()->scrollToRowAtIndexPath({lastSection, lastRow},
                                              platform::ui::TableView::ScrollPosition::Bottom, false);
    support::pumpEvents();
    platform::ui::TableViewCell *about = me->myTableView()->cellForRowAtIndexPath({lastSection, lastRow});
    platform::ui::TableViewCell *above = me->myTableView()->cellForRowAtIndexPath({lastSection, lastRow - 1});
    ASSERT_NE(about, nullptr);
    ASSERT_NE(above, nullptr);
    ASSERT_EQ(about->textLabel()->text(), "关于与帮助");
    ASSERT_EQ(above->accessoryType(), platform::ui::TableViewCell::AccessoryType::DisclosureIndicator);
    // The right end of each row, above its line.
    const QRect end(width - 40, 0, 40, int(about->height()) - 1);
    const QImage arrow = about->grab().toImage();
    const QImage chevron = above->grab().toImage();
    const QRect arrowInk = support::inkBox(arrow, end, Qt::white, 10);
    const QRect chevronInk = support::inkBox(chevron, end, Qt::white, 10);
    ASSERT_FALSE(chevronInk.isEmpty());
    EXPECT_NEAR(arrowInk.left(), chevronInk.left(), 1);
    EXPECT_NEAR(arrowInk.right(), chevronInk.right(), 1);
    EXPECT_NEAR(arrowInk.top(), chevronInk.top(), 1);
    EXPECT_NEAR(arrowInk.bottom(), chevronInk.bottom(), 1);
    auto darkest = [](const QImage &image, const QRect &area) {
        int lightness = 255;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                lightness = qMin(lightness, image.pixelColor(x, y).lightness());
        return lightness;
    };
    EXPECT_NEAR(darkest(arrow, end), darkest(chevron, end), 6);
}

INSTANTIATE_TEST_SUITE_P(Phones, UserCenterAboutArrowTest, ::testing::Values(375, 320),
                         [](const auto &info) { return std::to_string(info.param); });

// The report page goes out with the session, for the week before the last Sunday: on a Sunday the
// parent's page of the Sunday before, on the Monday after the one of the day before; the page's title
// replaces "数据统计". Another's report is refused by the server and shows nothing of it.
TEST_F(UserCenterEndToEndTest, ReportsAreLoadedWithTheSession)
{
    launchAs(kParentAccount, QVUserTool::kUserTypeParent, kSchoolA);
    QVUserCenterViewController *me = openMe();
    ASSERT_NE(me, nullptr);
    const QString session = defaults().stringForKey(QVDefaultsKeys::kRsessionidKey);
    ASSERT_EQ(platform::Clock::now().date().dayOfWeek(), 7);

    struct Visit
    {
        int type;
        QString path;
        int status;
        QString title;
    };
    const QString sunday = platform::Clock::now().date().addDays(-7).toString("yyyyMMdd");
    const QString today = platform::Clock::now().date().toString("yyyyMMdd");
    const QList<Visit> visits{
        {0, "brell_spring/report/" + sunday + "/parents/3001.html", 200, "张伟的家长周报"},
        {2, "brell_spring/report/" + sunday + "/class/101/1011.html", 403, ""},
    };
    for (const Visit &visit : visits) {
        me->enterDataViewWithType(visit.type);
        auto *report = qobject_cast<QVDataStatisticsViewController *>(top());
        ASSERT_NE(report, nullptr);
        EXPECT_EQ(barTitle(report), "数据统计");
        QINDRA_PUMP_UNTIL_TIMEOUT(!sim().requests("GET", visit.path).isEmpty(), 30000);
        const sim::SimLogEntry seen = sim().requests("GET", visit.path).first();
        EXPECT_EQ(seen.cookie("rsessionid"), session);
        EXPECT_EQ(seen.status, visit.status);
        if (visit.status == 200) {
            QINDRA_PUMP_UNTIL_TIMEOUT(barTitle(report) == visit.title, 30000);
        } else {
            QINDRA_PUMP_UNTIL_TIMEOUT(!report->contentWebView()->isLoading(), 30000);
            support::pumpEvents();
            EXPECT_FALSE(barTitle(report).contains("周报"));
        }
        popTop();
    }

    advance(24LL * 3600 * 1000);
    selectRow(me, "数据统计");
    const QString monday = "brell_spring/report/" + today + "/parents/3001.html";
    QINDRA_PUMP_UNTIL_TIMEOUT(!sim().requests("GET", monday).isEmpty(), 30000);
    EXPECT_EQ(sim().requests("GET", monday).first().status, 200);
}

// Push settings: the push switch writes its key, empties the tags when off and registers the
// identity's full set again when on, and sends the no-disturb status to the IM service; with
// notifications disallowed, section 1 is gone on return and the detail switch (now tag 10) still
// changes the display style.
TEST_F(UserCenterEndToEndTest, PushSwitchesAndTheSystemPermission)
{
    launchAs(kSubjectTeacherAccount, QVUserTool::kUserTypeTeacher, kSchoolA);
    QINDRA_PUMP_UNTIL(!m_push->tags().isEmpty());
    const QSet<QString> signedInTags = m_push->tags();
    QVUserCenterViewController *me = openMe();
    ASSERT_NE(me, nullptr);
    selectRow(me, "消息通知");
    auto *settings = qobject_cast<QVPushSettingViewController *>(top());
    ASSERT_NE(settings, nullptr);
    ASSERT_EQ(settings->titles().size(), 4);

    auto flip = [&](int tag, bool on) {
        platform::ui::Switch *button = settings->switchWithTag(tag);
        ASSERT_NE(button, nullptr) << tag;
        button->setOn(on);
        button->sendActions(Control::ValueChanged);
        support::pumpEvents();
    };
    flip(10, false);
    EXPECT_FALSE(defaults().boolForKey(QVUserTool::pushSwitchKey()));
    EXPECT_TRUE(defaults().hasKey(QVUserTool::pushSwitchKey()));
    QINDRA_PUMP_UNTIL(m_push->tags().isEmpty());
    EXPECT_EQ(m_im->servicePushOptions().noDisturbStatus, platform::ImPushOptions::NoDisturbAllDay);
    flip(10, true);
    QINDRA_PUMP_UNTIL(m_push->tags() == signedInTags);
    EXPECT_EQ(m_im->servicePushOptions().noDisturbStatus, platform::ImPushOptions::NoDisturbOff);
    flip(31, false);
    EXPECT_FALSE(defaults().boolForKey(QVUserTool::playVibrationKey()));

    platform::SystemNotificationSettings::setAllowsNotifications(false);
    settings->viewWillAppear(false);
    ASSERT_EQ(settings->titles().size(), 3);
    EXPECT_EQ(settings->myTableView()->cellForRowAtIndexPath({0, 0})->detailTextLabel()->text(), "已关闭");
    const int updates = m_im->pushOptionsUpdateCount();
    flip(10, true);
    EXPECT_EQ(m_im->pushOptions().displayStyle, platform::ImPushOptions::MessageSummary);
    EXPECT_EQ(m_im->pushOptionsUpdateCount(), updates);
    EXPECT_TRUE(defaults().boolForKey(QVUserTool::pushSwitchKey()));
}

// Settings list, about and help: the update check meets an equal, a different and an unreadable
// manifest ("更新" opens the install link; the unreadable one gives the failure notice and never an
// offer); the help page takes its title from the page; clearing the caches empties them.
TEST_F(UserCenterEndToEndTest, UpdateCheckHelpPageAndClearingTheCaches)
{
    launchAs(kParentAccount, QVUserTool::kUserTypeParent, kSchoolA);
    QVUserCenterViewController *me = openMe();
    ASSERT_NE(me, nullptr);
    auto *settings = qobject_cast<QVSettingViewController *>(
        QVScreenRegistry::createByClassName("QVSettingViewController"));
    ASSERT_NE(settings, nullptr);
    me->tabPushViewController(settings);
    support::pumpEvents();
    ASSERT_EQ(top(), settings);
    EXPECT_EQ(settings->myTableView()->cellForRowAtIndexPath({0, 2})->detailTextLabel()->text(),
              "当前版本 V1.0.0");

    settings->checkApplicationVersion();
    expectAlert("提示|已经是最新版本!");
    simServer().data().setValue("appRelease", QJsonObject{{"version", "1.0.1"}});
    settings->checkApplicationVersion();
    expectAlert("新版本|检测到新版本1.0.1，是否更新？", 1);
    EXPECT_TRUE(m_opened.isEmpty());
    settings->checkApplicationVersion();
    expectAlert("新版本|检测到新版本1.0.1，是否更新？", 0);
    ASSERT_EQ(m_opened.size(), 1);
    EXPECT_EQ(m_opened.first(), QVAppInstall::installLink());
    EXPECT_TRUE(m_opened.first().toString().endsWith("education/1176/education1.plist"));

    simServer().data().setValue("appRelease", QJsonObject{{"manifest", "<plist><dict><key>items</key>"}});
    const int checks =
        int(sim().requests("GET", "brell_spring_education/education/1176/education.plist").size());
    settings->checkApplicationVersion();
    QINDRA_PUMP_UNTIL(
        int(sim().requests("GET", "brell_spring_education/education/1176/education.plist").size()) ==
        checks + 1);
    QINDRA_PUMP_UNTIL(platform::ui::StatusBarNotice::current() != nullptr);
    EXPECT_EQ(platform::ui::StatusBarNotice::current()->text(), "网络连接失败，请稍后再试");
    EXPECT_TRUE(AlertView::visibleAlerts().isEmpty());

    // The about page from the settings list has no title; its help row shows the page's own.
    settings->tableViewDidSelectRowAtIndexPath(settings->myTableView(), {0, 3});
    support::pumpEvents();
    auto *about = qobject_cast<QVAboutViewController *>(top());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(barTitle(about), "");
    EXPECT_EQ(about->versionLab()->text(), "V1.0.0");
    about->tableViewDidSelectRowAtIndexPath(about->myTableView(), {0, 0});
    support::pumpEvents();
    auto *help = qobject_cast<QVWebViewViewController *>(top());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(barTitle(help), "使用帮助");
    QINDRA_PUMP_UNTIL_TIMEOUT(barTitle(help) == "Qindra 使用帮助", 30000);
    popTop();
    popTop();

    // Clearing: the response cache folder and the image caches are emptied, success is reported.
    const QString folder = QVLocateCacheCleaner::folderPath();
    QFile stale(folder + "/3001_stale");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    settings->tableViewDidSelectRowAtIndexPath(settings->myTableView(), {0, 1});
    expectAlert("|确定清空缓存？", 0);
    expectAlert("|删除成功");
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_TRUE(QDir(folder).isEmpty());
}
