#include <memory>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include "account/QVWelcomeViewController.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVUserTool.h"
#include "core/account/QVWelcomePages.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Finger.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"

namespace {

using platform::ui::Window;

using support::defaults;

constexpr qreal kW = 375;

// A screen whose view counts the times Qt paints it: the screen under the pages.
class PaintCountingScreen : public platform::ui::ViewController
{
public:
    int paints() const { return m_paints; }

protected:
    void loadView() override
    {
        auto *view = new platform::ui::View(QRectF(0, 0, kW, 667));
        view->setBackgroundColor(Qt::white);
        view->installEventFilter(this);
        setView(view);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        return ViewController::eventFilter(watched, event);
    }

private:
    int m_paints = 0;
};

class QVWelcomeViewControllerTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        m_version = QCoreApplication::applicationVersion();
        QCoreApplication::setApplicationVersion("2.3.0");
        m_window = std::make_unique<Window>(QSizeF(kW, 667));
        m_window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        m_welcome.reset();
        m_window.reset();
        QCoreApplication::setApplicationVersion(m_version);
        AppHomeFixture::TearDown();
    }

    QVWelcomeViewController *show(int userType)
    {
        defaults().setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
        m_welcome = std::make_unique<QVWelcomeViewController>();
        m_welcome->setLoginAction([this] { m_log << (onWindow() ? "login while shown" : "login after"); });
        m_welcome->setRegisterAction(
            [this] { m_log << (onWindow() ? "register while shown" : "register after"); });
        m_welcome->showOverWindow(m_window.get());
        return m_welcome.get();
    }
    bool onWindow() const { return m_welcome->view()->parentWidget() == m_window.get(); }

    std::unique_ptr<Window> m_window;
    std::unique_ptr<QVWelcomeViewController> m_welcome;
    QStringList m_log;
    QString m_version;
};

// The pages are due for a device that never left them and after every version change, and not
// again for the version already seen; a check that ignored the stored version would show them at
// every start.
TEST_F(QVWelcomeViewControllerTest, DueUntilTheVersionIsSeen)
{
    EXPECT_TRUE(QVWelcomePages::isDue());
    defaults().setString("2.2.0", QVDefaultsKeys::kWelcomeVersionKey);
    EXPECT_TRUE(QVWelcomePages::isDue());
    QVWelcomePages::markSeen();
    EXPECT_FALSE(QVWelcomePages::isDue());
    defaults().reload();
    EXPECT_EQ(defaults().stringForKey(QVDefaultsKeys::kWelcomeVersionKey), "2.3.0");
}

// Only a signed-out user is offered sign-in and registration; the pages cover the whole window
// and hide the status bar while shown.
TEST_F(QVWelcomeViewControllerTest, AccountButtonsOnlyForASignedOutUser)
{
    QVWelcomeViewController *signedOut = show(QVUserTool::kUserTypeSignedOut);
    EXPECT_FALSE(signedOut->funcView()->isHidden());
    EXPECT_EQ(signedOut->view()->frame(), QRectF(0, 0, kW, 667));
    EXPECT_TRUE(m_window->isStatusBarHidden());
    signedOut->skipButtonPressed();
    EXPECT_FALSE(m_window->isStatusBarHidden());

    QVWelcomeViewController *teacher = show(QVUserTool::kUserTypeTeacher);
    EXPECT_TRUE(teacher->funcView()->isHidden());
}

struct ExitCase
{
    const char *scenario;
    std::function<void(QVWelcomeViewController *)> leave;
    QStringList log;
};

void PrintTo(const ExitCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class QVWelcomeExits : public QVWelcomeViewControllerTest, public ::testing::WithParamInterface<ExitCase>
{
};

// Every way out takes the pages away and records the version, so they do not come back at the next
// start. Sign-in asks for its screen while the pages still cover the window (it goes up under
// them); registration closes the pages first.
TEST_P(QVWelcomeExits, LeaveAndRecordTheVersion)
{
    QVWelcomeViewController *welcome = show(QVUserTool::kUserTypeSignedOut);
    ASSERT_TRUE(onWindow());
    GetParam().leave(welcome);
    EXPECT_FALSE(onWindow());
    EXPECT_FALSE(welcome->isShowing());
    EXPECT_EQ(m_log, GetParam().log);
    EXPECT_EQ(defaults().stringForKey(QVDefaultsKeys::kWelcomeVersionKey), "2.3.0");
    EXPECT_FALSE(QVWelcomePages::isDue());
}

INSTANTIATE_TEST_SUITE_P(
    Exits, QVWelcomeExits,
    ::testing::Values(ExitCase{"skip",
                               [](QVWelcomeViewController *w) {
                                   w->skipButton()->sendActions(platform::ui::Control::TouchUpInside);
                               },
                               {}},
                      ExitCase{"sign in",
                               [](QVWelcomeViewController *w) {
                                   w->loginButton()->sendActions(platform::ui::Control::TouchUpInside);
                               },
                               {"login while shown"}},
                      ExitCase{"register",
                               [](QVWelcomeViewController *w) {
                                   w->registerButton()->sendActions(platform::ui::Control::TouchUpInside);
                               },
                               {"register after"}},
                      ExitCase{"tap on the fourth page",
                               [](QVWelcomeViewController *w) {
                                   w->myScrollView()->setContentOffset(QPointF(3 * kW, 0));
                                   w->tapRecognizer()->sendTap(QPointF(100, 100));
                               },
                               {}},
                      ExitCase{"swipe onto the empty page",
                               [](QVWelcomeViewController *w) {
                                   w->myScrollView()->setContentOffset(QPointF(4 * kW, 0));
                               },
                               {}}));

// Taps on the first three pages move one page on and keep the pages; the dots follow the offset.
TEST_F(QVWelcomeViewControllerTest, TapsAdvanceOnePageAtATime)
{
    QVWelcomeViewController *welcome = show(QVUserTool::kUserTypeSignedOut);
    testing_ui::Finger finger(m_window.get());
    for (int page = 1; page <= 3; ++page) {
        finger.tap(QPointF(200, 300));
        EXPECT_DOUBLE_EQ(welcome->myScrollView()->contentOffset().x(), page * kW);
        EXPECT_EQ(welcome->pageControl()->currentPage(), page);
        EXPECT_TRUE(onWindow());
    }
    finger.tap(QPointF(200, 300));
    EXPECT_FALSE(onWindow());
}

// While the fourth page moves out, the buttons, the skip button and the dots move out with it by
// the same distance; before that they stay put.
TEST_F(QVWelcomeViewControllerTest, ControlsSlideOutWithTheFourthPage)
{
    QVWelcomeViewController *welcome = show(QVUserTool::kUserTypeSignedOut);
    const QPointF funcCenter = welcome->funcView()->center();
    const QPointF dotsCenter = welcome->pageControl()->center();
    const QRectF skip = welcome->skipButton()->frame();
    EXPECT_DOUBLE_EQ(skip.left(), kW - 115);

    welcome->myScrollView()->setContentOffset(QPointF(2.5 * kW, 0));
    EXPECT_EQ(welcome->funcView()->center(), funcCenter);

    welcome->myScrollView()->setContentOffset(QPointF(3 * kW + 120, 0));
    EXPECT_EQ(welcome->funcView()->center(), funcCenter - QPointF(120, 0));
    EXPECT_EQ(welcome->pageControl()->center(), dotsCenter - QPointF(120, 0));
    EXPECT_EQ(welcome->skipButton()->frame(), skip.translated(-120, 0));
    EXPECT_TRUE(onWindow());
}

// A page's picture is drawn when the scroll view first shows that page, not before: the first frame
// draws one full-screen picture instead of four, and a page seen once keeps its picture. Pictures
// drawn all at once when the view loads (a slow start), or a page that stays blank once shown, fail
// here.
TEST_F(QVWelcomeViewControllerTest, PicturesAreDrawnWhenTheirPageShows)
{
    QVWelcomeViewController *welcome = show(QVUserTool::kUserTypeSignedOut);
    const auto drawn = [welcome] {
        QList<int> pages;
        for (int page = 0; page < QVWelcomePages::kPageCount; ++page) {
            platform::ui::ImageView *picture = welcome->pictureView(page);
            if (picture && !picture->image().isNull())
                pages << page;
        }
        return pages;
    };
    EXPECT_EQ(drawn(), QList<int>{0});
    ASSERT_EQ(welcome->pictureView(QVWelcomePages::kPageCount), nullptr);

    // Half-way between the second and the third page both show.
    welcome->myScrollView()->setContentOffset(QPointF(1.5 * kW, 0));
    EXPECT_EQ(drawn(), (QList<int>{0, 1, 2}));
    welcome->myScrollView()->setContentOffset(QPointF(2 * kW, 0));
    EXPECT_EQ(drawn(), (QList<int>{0, 1, 2}));
    welcome->myScrollView()->setContentOffset(QPointF(3 * kW, 0));
    EXPECT_EQ(drawn(), (QList<int>{0, 1, 2, 3}));
}

// The titles drawn ahead for the window's size are the ones the pages draw: each of the four takes its
// drawing, so the first frame opens no bold face for them. Pages shown in a window of another size than
// the titles were drawn for lay their titles out themselves. A title set otherwise than the drawing
// made for it, or pages that do not hand the drawings to their titles, fail here.
TEST_F(QVWelcomeViewControllerTest, TitlesTakeTheDrawingsMadeForTheirScreen)
{
    QVWelcomeViewController::prepareFirstPage(QSizeF(kW, 667));
    QVWelcomeViewController *welcome = show(QVUserTool::kUserTypeSignedOut);
    for (int page = 0; page < QVWelcomePages::kPageCount; ++page)
        EXPECT_TRUE(welcome->titleLabel(page)->drawsPreparedText()) << page;

    QVWelcomeViewController::prepareFirstPage(QSizeF(320, 568));
    welcome = show(QVUserTool::kUserTypeSignedOut);
    for (int page = 0; page < QVWelcomePages::kPageCount; ++page) {
        platform::ui::Label *title = welcome->titleLabel(page);
        EXPECT_FALSE(title->drawsPreparedText()) << page;
        EXPECT_EQ(title->displayedLines(), QStringList{title->text()}) << page;
    }
}

// While the scroll view shows pictures only, the pages hide the whole window and Qt paints nothing of
// the screen under them: the first frame used to lay out and draw the tab frame there, in a font size
// the first screen never shows. The screen is painted as the empty page past the fourth brings it into
// view, and after the pages leave. Pages that never say they cover the window (Qt paints the screen
// under them in every frame), or that still do as the empty page comes in (the screen would not show
// through it), fail here.
TEST_F(QVWelcomeViewControllerTest, NothingUnderThePagesIsPaintedWhileTheyCoverTheWindow)
{
    auto *screen = new PaintCountingScreen;
    m_window->setRootViewController(screen);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    QVWelcomeViewController *welcome = show(QVUserTool::kUserTypeSignedOut);
    const int paintedBefore = screen->paints();
    const auto paintsUnder = [&](qreal offset) {
        welcome->myScrollView()->setContentOffset(QPointF(offset, 0));
        m_window->repaint();
        return screen->paints() - paintedBefore;
    };
    EXPECT_TRUE(welcome->coversWindow());
    for (const qreal offset : {0.0, 1.5 * kW, 3 * kW})
        EXPECT_EQ(paintsUnder(offset), 0) << "at offset " << offset;

    EXPECT_GT(paintsUnder(3.5 * kW), 0);
    EXPECT_FALSE(welcome->coversWindow());
    EXPECT_TRUE(onWindow());
}

} // namespace
