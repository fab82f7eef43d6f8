// The message read manager's photo browser: what it shows of a list of pictures and addresses, and
// what its action button does.
#include <memory>

#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

#include "chatViews/MessageReadManager.h"
#include "platform/services/RecordingPhotoLibrary.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

namespace {

using platform::ui::ActionSheet;
using platform::ui::AlertView;
using platform::ui::PhotoBrowser;

// A solid colour is enough to tell pictures apart, because QImage's == compares size and pixels,
// so the red and the blue picture never match.
QImage picture(QColor colour)
{
    QImage image(40, 30, QImage::Format_RGB32);
    // A QImage built from a size starts with uninitialised pixels; without the fill the
    // comparisons in the tests would mean nothing.
    image.fill(colour);
    return image;
}

class MessageReadManagerTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        auto recording = std::make_unique<platform::RecordingPhotoLibrary>();
        // The raw pointer has to be taken before the move, which leaves the unique_ptr empty.
        library = recording.get();
        platform::PhotoLibrary::setInstance(std::move(recording));
        window = std::make_unique<platform::ui::Window>(QSizeF(375, 667));
        root = new platform::ui::ViewController();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        support::pumpEvents();
    }
    void TearDown() override
    {
        // The window goes while the recording library is still installed, and the pump runs what
        // its destruction queued before the library is taken away.
        window.reset();
        support::pumpEvents();
        platform::PhotoLibrary::setInstance(nullptr);
        AppHomeFixture::TearDown();
    }
    // Goes through the shared manager, so photos given in one call can still matter in the next.
    // The result may be null if no browser appears, so callers assert on it first.
    PhotoBrowser *showBrowser(const QList<QVariant> &images)
    {
        MessageReadManager::defaultManager().showBrowserWithImages(images);
        support::pumpUntil([] { return MessageReadManager::defaultManager().photoBrowser() != nullptr; });
        return MessageReadManager::defaultManager().photoBrowser();
    }

    // Not owned here: it points at the instance handed to setInstance and must not be used after
    // TearDown replaces that.
    platform::RecordingPhotoLibrary *library = nullptr;
    std::unique_ptr<platform::ui::Window> window;
    platform::ui::ViewController *root = nullptr;
};

// A list mixing pictures and addresses keeps both, in the list's order, and the browser starts on the
// first with its controls: arrows, the action button, fading when not in use.
TEST_F(MessageReadManagerTest, MixedListKeepsEveryPhotoInOrder)
{
    const QImage red = picture(Qt::red);
    const QImage blue = picture(Qt::blue);
    const QUrl address(QStringLiteral("http://127.0.0.1:9/p.jpg"));
    // Four entries make three photos: 42 is neither picture nor address and is left out, so red,
    // the address and blue take indexes 0, 1 and 2.
    PhotoBrowser *browser = showBrowser(
        {QVariant::fromValue(red), QVariant::fromValue(address), QVariant::fromValue(blue), QVariant(42)});
    ASSERT_NE(browser, nullptr);
    ASSERT_EQ(browser->count(), 3);
    EXPECT_EQ(browser->photoImage(0), red);
    // The address holds its place in the list even though no picture has loaded for it.
    EXPECT_NE(browser->photoState(1), PhotoBrowser::PhotoState::Loaded);
    EXPECT_EQ(browser->photoImage(2), blue);
    EXPECT_EQ(browser->currentIndex(), 0);
    EXPECT_TRUE(browser->displaysNavigationArrows());
    EXPECT_TRUE(browser->displaysActionButton());
    EXPECT_TRUE(browser->hidesControlsWhenIdle());
    EXPECT_TRUE(browser->zoomPhotosToFill());

    // An empty list shows the photos of before.
    root->dismissViewControllerAnimated(false);
    support::pumpEvents();
    browser = showBrowser({});
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->count(), 3);
}

// The action button offers to keep the picture shown; saving it says how it went.
TEST_F(MessageReadManagerTest, ActionButtonSavesThePictureShown)
{
    const QImage red = picture(Qt::red);
    const QImage blue = picture(Qt::blue);
    PhotoBrowser *browser = showBrowser({QVariant::fromValue(red), QVariant::fromValue(blue)});
    ASSERT_NE(browser, nullptr);
    // Moving off the first photo makes the check for blue below prove that the shown picture is
    // saved, not simply the first.
    browser->setCurrentIndex(1);
    browser->grab(); // laid out at its size
    const QPointF at = browser->actionButtonRect().center();
    QMouseEvent press(QEvent::MouseButtonPress, at, browser->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // Qt's buttons argument is the state after the event, so the release has NoButton where the
    // press has LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, browser->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once and takes no ownership, which is why both events can live on the
    // stack.
    QApplication::sendEvent(browser, &press);
    QApplication::sendEvent(browser, &release);
    support::pumpEvents();
    ASSERT_EQ(ActionSheet::visibleSheets().size(), 1);
    ActionSheet *sheet = ActionSheet::visibleSheets().first();
    ASSERT_EQ(sheet->buttonTitleAtIndex(sheet->firstOtherButtonIndex()), QStringLiteral("保存图片"));
    sheet->clickButtonAtIndex(sheet->firstOtherButtonIndex());
    // The alert reports the outcome, so the library is checked only once it is up.
    QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
    ASSERT_EQ(library->savedImages().size(), 1);
    EXPECT_EQ(library->savedImages().first(), blue);
    EXPECT_EQ(AlertView::visibleAlerts().first()->message(), QStringLiteral("保存图片成功"));
}

} // namespace
