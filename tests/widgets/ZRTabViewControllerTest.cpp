#include <memory>

#include <QPointer>

#include <gtest/gtest.h>

#include "WidgetsTestSupport.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Label.h"
#include "platform/ui/StatusBarNotice.h"
#include "support/ExpectedWarnings.h"
#include "support/Pump.h"
#include "widgets/ZRMyMainNavigationController.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRPriMessageTipResponder.h"
#include "widgets/ZRTabItem.h"
#include "widgets/ZRTabViewController.h"
#include "widgets/ZRTabViewControllerDelegate.h"

using platform::ui::Button;
using platform::ui::Label;
using platform::ui::rgb;
using platform::ui::StatusBarNotice;
using platform::ui::View;
using platform::ui::ViewController;
using widgets_test::WidgetsFixture;

namespace {

const QColor kTheme = rgb(32, 194, 219);
const QColor kNeverSelected = rgb(102, 102, 102);
const QColor kDeselected = rgb(125, 125, 125);

// A tab root as the tab screens are: its own bar with a title and no back button; it logs what reaches
// it and counts rebuilds (what the app does to a tab marked for reload).
class TabScreen : public ZRMyViewController
{
public:
    TabScreen(const QString &name, QStringList *log) : m_name(name), m_log(log) {}
    void viewDidLoad() override
    {
        ZRMyViewController::viewDidLoad();
        setNaviBarTitle(m_name);
        setNaviBarLeftBtn(nullptr);
    }
    void viewWillAppear(bool animated) override
    {
        ZRMyViewController::viewWillAppear(animated);
        *m_log << m_name + QStringLiteral(" willAppear");
    }
    void rebuild()
    {
        ++rebuilds;
        shownWhenRebuilt = isViewLoaded() && view()->parentWidget() != nullptr;
    }
    QString name() const { return m_name; }

    int rebuilds = 0;
    bool shownWhenRebuilt = false;

protected:
    QString m_name;
    QStringList *m_log;
};

// The class tab and the "me" tab carry the private-message mark.
class MarkedTabScreen : public TabScreen, public ZRPriMessageTipResponder
{
public:
    using TabScreen::TabScreen;
    void setPriMessageTip() override { *m_log << m_name + QStringLiteral(" tip"); }
};

class UserCenterScreen : public MarkedTabScreen
{
public:
    using MarkedTabScreen::MarkedTabScreen;
    bool receivesTabAppearance() const override { return true; }
};

// The app's gate in small: tab 0 always; the school and class tabs refused to a signed-out user (the
// sign-in screen instead) and to an account without a school role; the class tab refused to a teacher
// without classes (an alert); a tab marked for reload rebuilds its root when next allowed. Every
// selection is reported as "tab_<index>".
class GateDelegate : public ZRTabViewControllerDelegate
{
public:
    bool responds(Operation operation) const override
    {
        return operation == Operation::ShouldSelectViewController ? answersShould : answersDid;
    }
    bool zrTabViewControllerShouldSelectViewControllerAtIndex(ZRTabViewController *, ViewController *screen,
                                                              quint64 index) override
    {
        log << QStringLiteral("should %1").arg(index);
        if (index == 1 || index == 2) {
            const int type = QVUserTool::currentUserType();
            if (index == 2 && type == QVUserTool::kUserTypeTeacher &&
                QVUserTool::currentAllClasses().isEmpty()) {
                log << QStringLiteral("alert");
                return false;
            }
            if (type == QVUserTool::kUserTypeSignedOut) {
                log << QStringLiteral("login");
                return false;
            }
            if (type == QVUserTool::kUserTypeNoSchoolRole) {
                log << QStringLiteral("add child");
                return false;
            }
        }
        if (marks.contains(int(index))) {
            static_cast<TabScreen *>(screen)->rebuild();
            marks.removeAll(int(index));
        }
        return true;
    }
    void zrTabViewControllerDidSelectViewControllerAtIndex(ZRTabViewController *, ViewController *,
                                                           quint64 index) override
    {
        log << QStringLiteral("tab_%1").arg(index);
    }

    QStringList log;
    QList<int> marks;
    bool answersShould = true;
    bool answersDid = true;
};

class ZRTabViewControllerTest : public WidgetsFixture
{
protected:
    void TearDown() override
    {
        screens.clear();
        WidgetsFixture::TearDown();
    }

    // The app's frame in a window of `size`: the root stack with its bar hidden, the tab controller at
    // its root with the gate as delegate, and `count` tab roots (the first four as the app has them).
    void buildFrame(const QSizeF &size = QSizeF(320, 568), int count = 4)
    {
        showWindow(size);
        tabs = new ZRTabViewController;
        nav = new ZRMyMainNavigationController(tabs);
        tabs->setDelegate(&gate);
        window->setRootViewController(nav);
        const QStringList titles = {QStringLiteral("区域"), QStringLiteral("学校"), QStringLiteral("班级"),
                                    QStringLiteral("我")};
        QList<ZRTabItem *> items;
        for (int i = 0; i < count; ++i) {
            TabScreen *screen = nullptr;
            if (i == 2)
                screen = new MarkedTabScreen(titles.value(i), &log);
            else if (i == 3)
                screen = new UserCenterScreen(titles.value(i), &log);
            else
                screen = new TabScreen(titles.value(i % 4), &log);
            screen->setTabViewController(tabs);
            screens << screen;
            auto *item = new ZRTabItem;
            item->setItemInfoWithTitle(titles.value(i % 4), QStringLiteral("tab_item_%1").arg(i % 4 + 1),
                                       QStringLiteral("tab_item_%1_s").arg(i % 4 + 1), screen);
            items << item;
        }
        tabs->setTabrItems(items);
    }

    QColor titleColor(int index) const
    {
        auto *title =
            qobject_cast<Label *>(tabs->itemButton(index)->viewWithTag(ZRTabViewController::kItemTitleTag));
        return title ? title->textColor() : QColor();
    }
    QList<QColor> titleColors() const
    {
        QList<QColor> colors;
        for (int i = 0; i < tabs->items().size(); ++i)
            colors << titleColor(i);
        return colors;
    }
    QList<QWidget *> shownContent() const { return tabs->contentView()->subviews(); }

    GateDelegate gate;
    QStringList log;
    ZRTabViewController *tabs = nullptr;
    ZRMyMainNavigationController *nav = nullptr;
    QList<QPointer<TabScreen>> screens;
};

// The whole frame on a 320 x 568 phone: four tabs, the gate deciding every switch, screens pushed over
// the tabs and popped back, a status-bar notice on a pushed screen and the private-message marks.
TEST_F(ZRTabViewControllerTest, FrameSwitchesTabsPushesAndPops)
{
    signOut();
    buildFrame();
    EXPECT_TRUE(nav->navigationBar()->isHidden());
    EXPECT_EQ(nav->topViewController(), tabs);
    EXPECT_EQ(tabs->view()->backgroundColor(), QColor(Qt::black));
    EXPECT_EQ(tabs->tabBar()->frame(), QRectF(0, 519, 320, 49));
    EXPECT_EQ(tabs->tabBar()->backgroundColor(), rgb(252, 252, 252));
    EXPECT_EQ(tabs->contentView()->frame(), QRectF(0, 0, 320, 519));
    EXPECT_TRUE(tabs->contentView()->clipsToBounds());
    const QStringList titles = {QStringLiteral("区域"), QStringLiteral("学校"), QStringLiteral("班级"),
                                QStringLiteral("我")};
    for (int i = 0; i < 4; ++i) {
        Button *button = tabs->itemButton(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->tag(), 1000 + i);
        EXPECT_EQ(button->frame(), QRectF(80 * i, 0, 80, 49));
        auto *title = qobject_cast<Label *>(button->viewWithTag(-1000));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), titles.at(i));
        EXPECT_EQ(title->frame(), QRectF(0, 30, 80, 18));
        EXPECT_FALSE(button->image(Button::StateNormal).isNull());
        EXPECT_FALSE(button->image(Button::StateSelected).isNull());
        // The image keeps to its 22-point band under the top.
        EXPECT_LE(button->imageView()->frame().bottom(), 27.01);
        EXPECT_GE(button->imageView()->frame().top(), 5);
    }
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_TRUE(tabs->itemButton(0)->isSelected());
    EXPECT_EQ(titleColors(), (QList<QColor>{kTheme, kNeverSelected, kNeverSelected, kNeverSelected}));
    EXPECT_EQ(gate.log, (QStringList{QStringLiteral("should 0"), QStringLiteral("tab_0")}));
    ASSERT_EQ(shownContent(), QList<QWidget *>{screens[0]->view()});
    EXPECT_EQ(screens[0]->view()->frame(), QRectF(0, 0, 320, 519));
    EXPECT_EQ(screens[0]->naviBar()->frame(), QRectF(0, 0, 320, 64));
    EXPECT_EQ(screens[0]->naviBar()->title(), QStringLiteral("区域"));
    EXPECT_EQ(screens[0]->naviBar()->leftBtn(), nullptr);
    // Tab screens have no stack of their own: they present and push through the tab controller.
    EXPECT_EQ(screens[0]->navigationController(), nullptr);
    EXPECT_EQ(screens[0]->currentTopViewController(), tabs);
    // Tab screens are not contained: the tab controller gives them no appearance steps.
    EXPECT_TRUE(log.isEmpty());

    // Signed out, the class tab brings the sign-in screen and everything stays.
    gate.log.clear();
    tap(tabs->itemButton(2));
    EXPECT_EQ(gate.log, (QStringList{QStringLiteral("should 2"), QStringLiteral("login")}));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_FALSE(tabs->itemButton(2)->isSelected());
    EXPECT_EQ(shownContent(), QList<QWidget *>{screens[0]->view()});

    // A teacher without classes gets the alert for the class tab only.
    signInAs(QVUserTool::kUserTypeTeacher, 9);
    gate.log.clear();
    tap(tabs->itemButton(2));
    tap(tabs->itemButton(1));
    EXPECT_EQ(gate.log, (QStringList{QStringLiteral("should 2"), QStringLiteral("alert"),
                                     QStringLiteral("should 1"), QStringLiteral("tab_1")}));
    EXPECT_EQ(tabs->selectedIndex(), 1);

    // With classes and the class tab marked for reload, it rebuilds once, before its view is shown.
    signInAs(QVUserTool::kUserTypeTeacher, 9, {QVariantMap{{QStringLiteral("id"), 31}}});
    gate.marks = {2, 2};
    gate.log.clear();
    tap(tabs->itemButton(2));
    EXPECT_EQ(gate.log, (QStringList{QStringLiteral("should 2"), QStringLiteral("tab_2")}));
    EXPECT_EQ(screens[2]->rebuilds, 1);
    EXPECT_FALSE(screens[2]->shownWhenRebuilt);
    EXPECT_EQ(titleColors(), (QList<QColor>{kDeselected, kDeselected, kTheme, kNeverSelected}));
    ASSERT_EQ(shownContent(), QList<QWidget *>{screens[2]->view()});
    EXPECT_EQ(screens[2]->view()->frame(), QRectF(0, 0, 320, 519));

    // A tap on the selected tab does nothing at all.
    gate.log.clear();
    tap(tabs->itemButton(2));
    EXPECT_TRUE(gate.log.isEmpty());

    // A screen pushed from a tab covers the whole frame, tab bar included.
    auto *detail = new ZRMyViewController;
    QPointer<ZRMyViewController> watchedDetail = detail;
    screens[2]->tabPushViewController(detail);
    ASSERT_EQ(nav->topViewController(), detail);
    EXPECT_EQ(detail->view()->frame(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(tabs->view()->parentWidget(), nullptr);
    EXPECT_EQ(detail->naviBar()->leftBtn(), detail->naviBar()->backButton());
    EXPECT_EQ(detail->currentTopViewController(), detail);
    detail->setNaviBarTitle(QStringLiteral("作业详情"));

    detail->showErrorMsgWithMessage(QStringLiteral("网络连接错误，请检查网络连接！"));
    ASSERT_NE(StatusBarNotice::current(), nullptr);
    EXPECT_EQ(StatusBarNotice::current()->text(), QStringLiteral("网络连接错误，请检查网络连接！"));
    EXPECT_EQ(StatusBarNotice::current()->frame(), QRectF(0, 0, 320, 20));

    // A pushed screen pushes on its own stack; the back buttons pop one at a time.
    auto *comments = new ZRMyViewController;
    detail->tabPushViewController(comments);
    EXPECT_EQ(nav->viewControllers().size(), 3);
    tap(comments->naviBar()->backButton());
    EXPECT_EQ(nav->topViewController(), detail);
    tap(detail->naviBar()->backButton());
    EXPECT_EQ(nav->topViewController(), tabs);
    support::pumpEvents();
    EXPECT_FALSE(watchedDetail);
    EXPECT_EQ(tabs->view()->frame(), QRectF(0, 0, 320, 568));
    EXPECT_TRUE(tabs->tabBar()->isVisible());
    EXPECT_EQ(shownContent(), QList<QWidget *>{screens[2]->view()});
    advance(1500);
    EXPECT_EQ(StatusBarNotice::current(), nullptr);

    // The private-message marks go to the tab screens that show one, in tab order.
    log.clear();
    tabs->updateSubBadgeValue();
    EXPECT_EQ(log, (QStringList{QStringLiteral("班级 tip"), QStringLiteral("我 tip")}));

    // An index outside the tabs is a programming error: reported, and nothing changes.
    support::ExpectWarning failure(QStringLiteral("Assertion failure"));
    gate.log.clear();
    tabs->tabBarSelectAtIndex(4);
    tabs->tabBarSelectAtIndex(-1);
    EXPECT_EQ(asserts, (QStringList{QStringLiteral("View controller index out of bounds"),
                                    QStringLiteral("View controller index out of bounds")}));
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_TRUE(gate.log.isEmpty());
}

struct ZRTabViewControllerLayoutCase
{
    QSizeF screen;
    int count;
    qreal buttonWidth;
    qreal barY;
};

void PrintTo(const ZRTabViewControllerLayoutCase &c, std::ostream *out)
{
    *out << c.screen.width() << "x" << c.screen.height() << " with " << c.count;
}

class TabLayoutTest : public ZRTabViewControllerTest,
                      public ::testing::WithParamInterface<ZRTabViewControllerLayoutCase>
{
};

// The buttons share the screen width equally and the bar sits on the bottom edge, whatever the phone
// and the number of tabs.
TEST_P(TabLayoutTest, ButtonsShareTheWidth)
{
    buildFrame(GetParam().screen, GetParam().count);
    EXPECT_EQ(tabs->tabBar()->frame(), QRectF(0, GetParam().barY, GetParam().screen.width(), 49));
    EXPECT_EQ(tabs->contentView()->frame(), QRectF(0, 0, GetParam().screen.width(), GetParam().barY));
    for (int i = 0; i < GetParam().count; ++i)
        EXPECT_EQ(tabs->itemButton(i)->frame(),
                  QRectF(GetParam().buttonWidth * i, 0, GetParam().buttonWidth, 49));
    EXPECT_EQ(tabs->itemButton(GetParam().count), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Phones, TabLayoutTest,
                         ::testing::Values(ZRTabViewControllerLayoutCase{{320, 568}, 4, 80, 519},
                                           ZRTabViewControllerLayoutCase{{375, 667}, 3, 125, 618},
                                           ZRTabViewControllerLayoutCase{{414, 736}, 4, 103.5, 687},
                                           ZRTabViewControllerLayoutCase{{320, 480}, 2, 160, 431}));

// The refused switch of the gate leaves everything as it was: no did-select call, the same screen
// shown, the refused button unselected.
TEST_F(ZRTabViewControllerTest, RefusedSwitchChangesNothing)
{
    signInAs(QVUserTool::kUserTypeNoSchoolRole, 4);
    buildFrame();
    gate.log.clear();
    tabs->tabBarSelectAtIndex(1);
    EXPECT_EQ(gate.log, (QStringList{QStringLiteral("should 1"), QStringLiteral("add child")}));
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_EQ(tabs->currentViewController(), screens[0].data());
    EXPECT_FALSE(tabs->itemButton(1)->isSelected());
    EXPECT_EQ(titleColors(), (QList<QColor>{kTheme, kNeverSelected, kNeverSelected, kNeverSelected}));

    // The "me" tab is open to every user type, and a finger on a tab's title selects it like one on its
    // image; selecting from code again re-adds the same screen and tells the delegate again.
    testing_ui::Finger(window.get()).tap(QPointF(3 * 80 + 40, 568 - 49 + 39));
    EXPECT_EQ(tabs->selectedIndex(), 3);
    tabs->tabBarSelectAtIndex(3);
    EXPECT_EQ(gate.log.count(QStringLiteral("tab_3")), 2);
    EXPECT_EQ(shownContent(), QList<QWidget *>{screens[3]->view()});
}

// A delegate that declines an operation is not asked it: declining the question lets every switch
// through, declining the report leaves it out.
TEST_F(ZRTabViewControllerTest, DelegateIsAskedOnlyWhatItAnswers)
{
    signOut();
    gate.answersShould = false;
    gate.answersDid = false;
    buildFrame();
    tabs->tabBarSelectAtIndex(2);
    EXPECT_EQ(tabs->selectedIndex(), 2);
    EXPECT_TRUE(gate.log.isEmpty());

    // Without any delegate too.
    tabs->setDelegate(nullptr);
    tabs->tabBarSelectAtIndex(1);
    EXPECT_EQ(tabs->selectedIndex(), 1);
}

// Only the user-centre tab screen hears the tab controller's appearance, and only while its tab is the
// one shown: after a pushed screen is popped back, the other tab screens get nothing.
TEST_F(ZRTabViewControllerTest, OnlyTheUserCentreHearsTheTabControllersAppearance)
{
    signInAs(QVUserTool::kUserTypeParent, 5);
    buildFrame();
    log.clear();
    screens[0]->tabPushViewController(new ZRMyViewController);
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(log.isEmpty());

    tabs->tabBarSelectAtIndex(3);
    EXPECT_TRUE(log.isEmpty());
    screens[3]->tabPushViewController(new ZRMyViewController);
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(log, QStringList{QStringLiteral("我 willAppear")});
}

// A tab screen's timers stop when its view leaves the window: when another tab takes its place, and when
// a screen pushed over the frame takes the whole tab controller out.
TEST_F(ZRTabViewControllerTest, TabScreenTimersStopWhenItLeavesTheWindow)
{
    signInAs(QVUserTool::kUserTypeParent, 5);
    buildFrame();
    int ticks = 0;
    screens[0]->scheduledTimer(1000, true, [&ticks] { ++ticks; });
    advance(1000);
    EXPECT_EQ(ticks, 1);
    tabs->tabBarSelectAtIndex(1);
    EXPECT_EQ(screens[0]->activeTimerCount(), 0);
    advance(3000);
    EXPECT_EQ(ticks, 1);

    screens[1]->scheduledTimer(1000, true, [&ticks] { ++ticks; });
    screens[1]->tabPushViewController(new ZRMyViewController);
    EXPECT_EQ(screens[1]->activeTimerCount(), 0);
    advance(3000);
    EXPECT_EQ(ticks, 1);
}

// No items give a bar without buttons, no selection and no delegate call; a tab controller freed with
// its frame takes its screens with it.
TEST_F(ZRTabViewControllerTest, EmptyItemsAndTeardown)
{
    showWindow();
    auto empty = std::make_unique<ZRTabViewController>();
    empty->setDelegate(&gate);
    empty->setTabrItems({});
    EXPECT_EQ(empty->selectedIndex(), ZRTabViewController::kNotFound);
    EXPECT_EQ(empty->currentViewController(), nullptr);
    EXPECT_EQ(empty->itemButton(0), nullptr);
    EXPECT_TRUE(gate.log.isEmpty());

    buildFrame();
    QPointer<TabScreen> first = screens[0];
    window->setRootViewController(new ZRMyMainNavigationController(new ZRTabViewController));
    support::pumpEvents();
    EXPECT_FALSE(first);
}

} // namespace
