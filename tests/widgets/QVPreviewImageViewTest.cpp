/*
 * Drives a picture view through its two stages, loading a small picture from an address and
 * opening a full-screen browser on a large one when tapped. The fixture replaces the image loader,
 * which is shared program-wide, with one that records each address and holds the callback, so a
 * test decides when a picture arrives. Taps go straight to the view's recognizer, and the result
 * is read back from the controller presented over the scene's root.
 */
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "WidgetScene.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PhotoBrowser.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "support/AppHomeFixture.h"
#include "widgets/QVPreviewImageView.h"

using platform::ui::ImageView;
using platform::ui::PhotoBrowser;

class QVPreviewImageViewTest : public support::AppHomeFixture
{
protected:
    // The old loader must be read before the new one is set, or TearDown would have nothing to
    // restore. The new one is in place before the view exists, so no request can slip past the
    // recording.
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        previousLoader = ImageView::urlLoader();
        ImageView::setUrlLoader([this](const QUrl &url, std::function<void(const QImage &)> done) {
            requested << url;
            pending = std::move(done);
            return ImageView::CancelHandle();
        });
        scene = std::make_unique<widgets_test::WidgetScene>();
        preview = new QVPreviewImageView(QRectF(15, 100, 80, 80));
        scene->view()->addSubview(preview);
    }
    // The scene goes while the recording loader and its captured fixture are still alive; the
    // loader is then put back so that later tests do not call into a destroyed fixture.
    void TearDown() override
    {
        scene.reset();
        ImageView::setUrlLoader(previousLoader);
        support::AppHomeFixture::TearDown();
    }
    // A failed ASSERT here leaves only this helper, and the calling test carries on. The point
    // (40, 40) is the middle of the 80 by 80 view in its own coordinates.
    void tap()
    {
        const QList<platform::ui::GestureRecognizer *> recognizers =
            platform::ui::gestureRecognizersOf(preview);
        ASSERT_EQ(recognizers.size(), 1);
        auto *recognizer = qobject_cast<platform::ui::TapGestureRecognizer *>(recognizers.first());
        ASSERT_NE(recognizer, nullptr);
        recognizer->sendTap(QPointF(40, 40));
    }
    // Gives null when nothing is presented, when the presented controller is of another kind or
    // empty, or when its top view is not a browser.
    PhotoBrowser *presentedBrowser() const
    {
        auto *navigation =
            qobject_cast<platform::ui::NavigationController *>(scene->root->presentedViewController());
        if (!navigation || !navigation->topViewController())
            return nullptr;
        return qobject_cast<PhotoBrowser *>(navigation->topViewController()->view());
    }

    ImageView::UrlLoader previousLoader;
    QList<QUrl> requested;
    // Holds only the latest request's callback; a further request overwrites it.
    std::function<void(const QImage &)> pending;
    std::unique_ptr<widgets_test::WidgetScene> scene;
    QVPreviewImageView *preview = nullptr;
};

// The small picture shows the app's default notice picture until its address arrives, then the picture.
TEST_F(QVPreviewImageViewTest, SetUrlShowsThePlaceholderUntilThePictureArrives)
{
    EXPECT_TRUE(preview->isUserInteractionEnabled());
    preview->setUrl(QStringLiteral("http://127.0.0.1:9/small/1.jpg"));
    EXPECT_EQ(preview->url(), QStringLiteral("http://127.0.0.1:9/small/1.jpg"));
    // Comparing the whole list also catches a repeated request. It must hold before going on,
    // since calling an empty pending would throw.
    ASSERT_EQ(requested, QList<QUrl>{QUrl(QStringLiteral("http://127.0.0.1:9/small/1.jpg"))});
    const QImage placeholder = platform::ui::Image::named(QStringLiteral("edc_notice_default"));
    // Two null images compare equal, so a missing placeholder would otherwise pass the next check.
    ASSERT_FALSE(placeholder.isNull());
    EXPECT_EQ(preview->image(), placeholder);
    QImage arrived(20, 20, QImage::Format_RGB32);
    arrived.fill(Qt::darkCyan);
    pending(arrived);
    EXPECT_EQ(preview->image(), arrived);
}

struct BrowserCase
{
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char *name;
    int tag;
};

class QVPreviewBrowserTest : public QVPreviewImageViewTest, public ::testing::WithParamInterface<BrowserCase>
{
};

// A tap opens the photo browser over the screen on the one large picture, whatever the view's tag: 1000
// and 1001 (rows with two pictures) or none, since an index past the single photo starts on it. The
// browser fills the screen, zooms to fill, shows its arrows, and asks the large address, not the small.
TEST_P(QVPreviewBrowserTest, TapOpensTheBrowserOnTheLargePicture)
{
    preview->setTag(GetParam().tag);
    preview->setUrl(QStringLiteral("http://127.0.0.1:9/small/2.jpg"));
    preview->setPreUrl(QStringLiteral("http://127.0.0.1:9/large/2.jpg"));
    preview->setPViewController(scene->root);
    // Forgets what the setters asked for, so a match at the end can only come from the tap or
    // later.
    requested.clear();
    tap();
    const QUrl large(QStringLiteral("http://127.0.0.1:9/large/2.jpg"));
    EXPECT_EQ(preview->photos(), QList<QUrl>{large});
    EXPECT_EQ(preview->numberOfPhotosInPhotoBrowser(nullptr), 1);
    EXPECT_EQ(preview->photoBrowser(nullptr, 0), large);
    EXPECT_TRUE(preview->photoBrowser(nullptr, 1).isEmpty());

    PhotoBrowser *browser = presentedBrowser();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->count(), 1);
    EXPECT_EQ(browser->currentIndex(), 0);
    EXPECT_TRUE(browser->zoomPhotosToFill());
    EXPECT_TRUE(browser->displaysNavigationArrows());
    EXPECT_EQ(browser->frame(), QRectF(0, 0, 375, 667));
    // Needs no null check: presentedBrowser() found the browser through this same cast.
    auto *navigation =
        qobject_cast<platform::ui::NavigationController *>(scene->root->presentedViewController());
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // The request may come only once events run, so the test pumps instead of checking at once.
    QINDRA_PUMP_UNTIL(requested.contains(large));
}

INSTANTIATE_TEST_SUITE_P(Tags, QVPreviewBrowserTest,
                         ::testing::Values(BrowserCase{"first", 1000}, BrowserCase{"second", 1001},
                                           BrowserCase{"untagged", 0}),
                         [](const auto &info) { return std::string(info.param.name); });

// Without a screen to present it the tap does nothing (no browser, no crash); the photos are still
// rebuilt.
TEST_F(QVPreviewImageViewTest, WithoutScreenTheTapOpensNothing)
{
    preview->setPreUrl(QStringLiteral("http://127.0.0.1:9/large/3.jpg"));
    tap();
    EXPECT_EQ(scene->root->presentedViewController(), nullptr);
    EXPECT_EQ(preview->photos().size(), 1);
}
