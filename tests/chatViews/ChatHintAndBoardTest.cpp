#include <memory>
#include <tuple>

#include <QCoreApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include "chatViews/FacialView.h"
#include "chatViews/IMAlertView.h"
#include "chatViews/IMTextView.h"
#include "chatViews/QVFaceView.h"
#include "chatViews/UIViewController_HUD.h"
#include "core/chat/Emoji.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

// The app's images live in the static app library and need registering once.
static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

using platform::ui::Button;
using platform::ui::ProgressHUD;

// A shown key window of the given height whose root screen's view holds the views under test.
class ChatViewsFixture : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        initResources();
    }
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        window.reset();
        AppHomeFixture::TearDown();
    }

    void showWindow(qreal height)
    {
        window = std::make_unique<platform::ui::Window>(QSizeF(320, height));
        screen = new platform::ui::ViewController;
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        support::pumpEvents();
    }

    std::unique_ptr<platform::ui::Window> window;
    platform::ui::ViewController *screen = nullptr;
};

struct BoardRecorder : QVFaceDelegate
{
    QStringList picked;
    int deletes = 0;
    int sends = 0;
    void selectedFacialView(const QString &face, bool isDelete) override
    {
        if (isDelete)
            ++deletes;
        else
            picked << face;
    }
    void sendFace() override { ++sends; }
};

Button *keyWithTag(const FacialView *grid, int tag)
{
    for (QWidget *child : grid->subviews()) {
        auto *key = qobject_cast<Button *>(child);
        if (key && key->tag() == tag)
            return key;
    }
    return nullptr;
}

using ChatBoardTest = ChatViewsFixture;

// The board on the toolbar (200 high): 35 emoji keys in 8 columns, the fifth row three emoji then
// the send and delete keys; each key reaches the toolbar with its own emoji, the delete key as a
// delete (even with nothing typed), the send key as a send.
TEST_F(ChatBoardTest, KeysReachTheToolbar)
{
    showWindow(667);
    auto *board = new QVFaceView(QRectF(0, 46, 320, 200));
    screen->view()->addSubview(board);
    BoardRecorder toolbar;
    board->setDelegate(&toolbar);
    const FacialView *grid = board->facialView();
    EXPECT_EQ(grid->frame(), QRectF(5, 5, 310, 190));

    const QStringList faces = Emoji::allEmoji();
    const qreal w = 310.0 / 8;
    const qreal h = 190.0 / 5;
    for (int index = 0; index < Emoji::kCount; ++index) {
        Button *key = keyWithTag(grid, index);
        ASSERT_NE(key, nullptr) << index;
        EXPECT_EQ(key->currentTitle(), faces.at(index));
        EXPECT_EQ(key->frame(), QRectF((index % 8) * w, (index / 8) * h, w, h)) << index;
        EXPECT_TRUE(board->stringIsFace(faces.at(index)));
    }
    EXPECT_EQ(keyWithTag(grid, Emoji::kCount), nullptr);
    Button *deleteKey = keyWithTag(grid, FacialView::kDeleteTag);
    ASSERT_NE(deleteKey, nullptr);
    EXPECT_EQ(deleteKey->frame(), QRectF(7 * w, 4 * h, w, h));
    EXPECT_FALSE(board->stringIsFace(QStringLiteral("[):]")));

    keyWithTag(grid, 0)->sendActions(Button::TouchUpInside);
    keyWithTag(grid, 34)->sendActions(Button::TouchUpInside);
    deleteKey->sendActions(Button::TouchUpInside);
    EXPECT_EQ(toolbar.picked, (QStringList{faces.at(0), faces.at(34)}));
    EXPECT_EQ(toolbar.deletes, 1);
    int sendKeys = 0;
    for (QWidget *child : grid->subviews()) {
        auto *key = qobject_cast<Button *>(child);
        if (key && key->currentTitle() == QStringLiteral("发送")) {
            ++sendKeys;
            EXPECT_EQ(key->frame(), QRectF(6 * w - 10, 4 * h + 5, w + 10, h - 10));
            key->sendActions(Button::TouchUpInside);
        }
    }
    EXPECT_EQ(sendKeys, 1);
    EXPECT_EQ(toolbar.sends, 1);
}

using ChatHintTest = ChatViewsFixture;

// A hint sits below the middle of the window by 200 points on a 568-point-high screen and 150 on
// any other, plus the caller's offset; touches pass through it, and it goes after 2 s.
TEST_F(ChatHintTest, HintSitsBelowTheMiddleAndGoesAfterTwoSeconds)
{
    for (const auto &[height, offset, expected] :
         {std::tuple<qreal, qreal, qreal>{568, 0, 200}, {568, 10, 210}, {667, 0, 150}, {667, 10, 160}}) {
        showWindow(height);
        QPointer<ProgressHUD> hint = UIViewController_HUD::showHint(QStringLiteral("已复制"), offset);
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->parentWidget(), window.get());
        EXPECT_DOUBLE_EQ(hint->box()->frame().center().y() - height / 2, expected) << height << " " << offset;
        EXPECT_TRUE(hint->testAttribute(Qt::WA_TransparentForMouseEvents));
        EXPECT_EQ(hint->text(), QStringLiteral("已复制"));
        advance(1900);
        EXPECT_FALSE(hint.isNull());
        EXPECT_FALSE(hint->isHiding());
        advance(100 + 1000 * ProgressHUD::kFadeSeconds + 10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(hint.isNull());
        window.reset();
    }
}

// hideHud hides the indicator the screen showed last, and does nothing without one.
TEST_F(ChatHintTest, HideHudHidesTheRememberedIndicator)
{
    showWindow(667);
    UIViewController_HUD::hideHud(screen);
    EXPECT_EQ(UIViewController_HUD::HUD(screen), nullptr);
    ProgressHUD *first =
        UIViewController_HUD::showHudInView(screen, screen->view(), QStringLiteral("加载..."));
    ProgressHUD *second =
        UIViewController_HUD::showHudInView(screen, screen->view(), QStringLiteral("发送..."));
    EXPECT_EQ(UIViewController_HUD::HUD(screen), second);
    UIViewController_HUD::hideHud(screen);
    EXPECT_TRUE(second->isHiding());
    EXPECT_FALSE(first->isHiding());
}

using IMAlertViewTest = ChatViewsFixture;

// The cancel button answers 0 and the others from 1; with no button title at all nothing shows.
TEST_F(IMAlertViewTest, AnswersTheButtonIndexToTheBlock)
{
    showWindow(667);
    EXPECT_EQ(IMAlertView::showAlertWithTitle("提示", "x", {}, QString(), {}), nullptr);
    EXPECT_TRUE(platform::ui::AlertView::visibleAlerts().isEmpty());

    QList<int> heard;
    IMAlertView *only = IMAlertView::showAlertWithTitle(
        "提示", "确定删除?", [&](int index, IMAlertView *) { heard << index; }, "取消", {});
    ASSERT_NE(only, nullptr);
    EXPECT_EQ(only->numberOfButtons(), 1);
    only->clickButtonAtIndex(0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    IMAlertView *both = IMAlertView::showAlertWithTitle(
        "提示", "确定删除?", [&](int index, IMAlertView *alert) { heard << index * 10 + (alert ? 1 : 0); },
        "取消", {"确定", "稍后"});
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->buttonTitleAtIndex(2), QStringLiteral("稍后"));
    both->clickButtonAtIndex(2);
    EXPECT_EQ(heard, (QList<int>{0, 21}));
}

using IMTextViewTest = ChatViewsFixture;

// While the placeholder shows, the view reads as empty; editing clears it, ending with no text
// brings it back, and an empty text set by code changes nothing.
TEST_F(IMTextViewTest, PlaceholderIsNoText)
{
    showWindow(667);
    auto *view = new IMTextView(QRectF(10, 80, 300, 80));
    screen->view()->addSubview(view);
    view->setPlaceholder(QStringLiteral("说点什么"));
    EXPECT_TRUE(view->isShowingPlaceholder());
    EXPECT_EQ(view->TextView::text(), QStringLiteral("说点什么"));
    EXPECT_EQ(view->text(), QString());

    view->startEditing();
    EXPECT_EQ(view->TextView::text(), QString());
    EXPECT_EQ(view->textColor(), QColor(Qt::black));
    view->finishEditing();
    EXPECT_TRUE(view->isShowingPlaceholder());

    view->setText(QStringLiteral("你好"));
    EXPECT_EQ(view->text(), QStringLiteral("你好"));
    view->setText(QString());
    EXPECT_EQ(view->text(), QStringLiteral("你好"));
    view->finishEditing();
    EXPECT_EQ(view->text(), QStringLiteral("你好"));
    EXPECT_FALSE(view->isShowingPlaceholder());
}

} // namespace
