#include <gtest/gtest.h>

#include <QTest>
#include <QtMath>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

using platform::ui::ImageView;
using ImageViewMode = platform::ui::ImageView::ContentMode;

namespace {

QImage imageViewSolid(const QColor &color, QSize size = QSize(10, 10))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// A loader that answers only when the test says so, and remembers cancellations.
struct FakeLoader
{
    struct Request
    {
        QUrl url;
        std::function<void(const QImage &)> done;
        bool cancelled = false;
    };
    std::vector<std::shared_ptr<Request>> requests;

    ImageView::UrlLoader loader()
    {
        return [this](const QUrl &url, std::function<void(const QImage &)> done) {
            auto request = std::make_shared<Request>(Request{url, std::move(done)});
            requests.push_back(request);
            return [request] { request->cancelled = true; };
        };
    }
};

class ImageViewUrlTest : public ::testing::Test
{
protected:
    void SetUp() override { ImageView::setUrlLoader(fake.loader()); }
    void TearDown() override { ImageView::setUrlLoader({}); }

    FakeLoader fake;
};

} // namespace

struct ModeCase
{
    const char *name;
    ImageViewMode mode;
    QSizeF image;
    QRectF expected; // in bounds (0, 0, 200, 100)
};

class ImageViewModeTest : public ::testing::TestWithParam<ModeCase>
{
};

// Where each content mode puts a picture; aspect modes that squeeze or stretch would distort every
// avatar and banner.
TEST_P(ImageViewModeTest, ImageRectangle)
{
    const ModeCase &c = GetParam();
    EXPECT_EQ(ImageView::imageRect(c.mode, c.image, QRectF(0, 0, 200, 100)), c.expected) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ImageViewModeTest,
    ::testing::Values(
        ModeCase{"fill stretches", ImageViewMode::ScaleToFill, QSizeF(50, 50), QRectF(0, 0, 200, 100)},
        ModeCase{"fit, tall image", ImageViewMode::ScaleAspectFit, QSizeF(50, 100), QRectF(75, 0, 50, 100)},
        ModeCase{"fit, wide image", ImageViewMode::ScaleAspectFit, QSizeF(400, 100), QRectF(0, 25, 200, 50)},
        ModeCase{"fill crops", ImageViewMode::ScaleAspectFill, QSizeF(50, 50), QRectF(0, -50, 200, 200)},
        ModeCase{"fill, small wide image", ImageViewMode::ScaleAspectFill, QSizeF(40, 10),
                 QRectF(-100, 0, 400, 100)},
        ModeCase{"center keeps size", ImageViewMode::Center, QSizeF(300, 40), QRectF(-50, 30, 300, 40)},
        ModeCase{"top", ImageViewMode::Top, QSizeF(20, 10), QRectF(90, 0, 20, 10)},
        ModeCase{"bottom", ImageViewMode::Bottom, QSizeF(20, 10), QRectF(90, 90, 20, 10)},
        ModeCase{"left", ImageViewMode::Left, QSizeF(20, 10), QRectF(0, 45, 20, 10)},
        ModeCase{"right", ImageViewMode::Right, QSizeF(20, 10), QRectF(180, 45, 20, 10)},
        ModeCase{"top left", ImageViewMode::TopLeft, QSizeF(20, 10), QRectF(0, 0, 20, 10)},
        ModeCase{"bottom right", ImageViewMode::BottomRight, QSizeF(20, 10), QRectF(180, 90, 20, 10)},
        ModeCase{"no image", ImageViewMode::ScaleAspectFit, QSizeF(), QRectF()}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// A picture drawn at twice the size lays out at its size in points; the highlighted picture replaces
// the image only while highlighted.
TEST(ImageViewTest, PointSizesAndHighlightedImage)
{
    QImage doubled = imageViewSolid(Qt::red, QSize(40, 20));
    doubled.setDevicePixelRatio(2);
    ImageView view(doubled);
    EXPECT_EQ(view.frame(), QRectF(0, 0, 20, 10));
    view.setFrame(QRectF(0, 0, 100, 100));
    view.setContentMode(ImageViewMode::Center);
    EXPECT_EQ(view.displayedImageRect(), QRectF(40, 45, 20, 10));
    view.setHighlightedImage(imageViewSolid(Qt::blue, QSize(30, 30)));
    EXPECT_EQ(view.displayedImage().pixelColor(0, 0), QColor(Qt::red));
    view.setHighlighted(true);
    EXPECT_EQ(view.displayedImage().pixelColor(0, 0), QColor(Qt::blue));
    EXPECT_EQ(view.displayedImageRect(), QRectF(35, 35, 30, 30));
}

// A clipped rounded image view cuts its picture itself with a smooth edge and needs no coarse mask; a
// subview that is only a picture is drawn by it, cut smoothly too. A subview that is a widget of its own
// (one that takes touches) can only be cut by the mask, so the mask comes back while it is there.
TEST(ImageViewTest, RoundedClipUsesMaskOnlyForWidgetSubviews)
{
    ImageView view(QRectF(0, 0, 40, 40));
    view.setImage(imageViewSolid(Qt::red, QSize(40, 40)));
    view.setCornerRadius(20);
    view.setClipsToBounds(true);
    EXPECT_TRUE(view.mask().isEmpty());
    QImage shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(20, 20), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(0, 0), QColor(Qt::red));

    auto *badge = new ImageView(QRectF(30, 0, 10, 10));
    badge->setImage(imageViewSolid(Qt::blue));
    view.addSubview(badge);
    EXPECT_TRUE(view.mask().isEmpty());
    EXPECT_TRUE(badge->isDrawnBySuperview());
    shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(33, 7), QColor(Qt::blue)) << "the badge is drawn inside the circle";
    EXPECT_NE(shot.pixelColor(39, 0), QColor(Qt::blue)) << "the badge is cut by the circle";
    delete badge;

    auto *button = new ImageView(QRectF(30, 0, 10, 10));
    button->setUserInteractionEnabled(true);
    view.addSubview(button);
    EXPECT_FALSE(button->isDrawnBySuperview());
    EXPECT_FALSE(view.mask().isEmpty());
    delete button;
    EXPECT_TRUE(view.mask().isEmpty());
}

// A round photo on a button (a child's or a parent's picture in a list) is the button's image, which
// fills it to its corners: the button draws it, cut to the circle with a smooth edge, and its ring lies
// over it whole. Cut by a one-bit mask, the edge came out as steps, without a blended pixel anywhere on
// it, and the ring was cut off with it.
TEST(ImageViewTest, ARoundPhotoOnAButtonHasASmoothEdgeAndItsRing)
{
    platform::ui::View parent(QRectF(0, 0, 60, 60));
    parent.setBackgroundColor(Qt::white);
    auto *photo = new platform::ui::Button(QRectF(5, 5, 50, 50));
    photo->setImage(imageViewSolid(Qt::red, QSize(100, 100)), platform::ui::Control::StateNormal);
    photo->setCornerRadius(25);
    photo->setClipsToBounds(true);
    photo->setBorderWidth(2);
    photo->setBorderColor(Qt::blue);
    parent.addSubview(photo);
    photo->layoutIfNeeded();
    EXPECT_TRUE(photo->mask().isEmpty());
    const QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(30, 30), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(6, 6), QColor(Qt::white)) << "outside the circle";
    // The ring: blue where it lies on the photo's edge, at the left, right, top and bottom.
    for (const QPoint at : {QPoint(5, 30), QPoint(54, 30), QPoint(30, 5), QPoint(30, 54)})
        EXPECT_EQ(shot.pixelColor(at).blue() > 200 && shot.pixelColor(at).red() < 100, true)
            << at.x() << "," << at.y() << " " << shot.pixelColor(at).name().toStdString();
    // Blended pixels along the diagonal part of the edge: neither the white behind nor the ring's blue.
    int blended = 0;
    for (int x = 5; x < 30; ++x) {
        const QColor c = shot.pixelColor(x, x);
        if (c != QColor(Qt::white) && c != QColor(Qt::blue) && c != QColor(Qt::red))
            ++blended;
    }
    EXPECT_GT(blended, 0) << "the edge has no blended pixel: cut by a mask";
}

// A rounded card that clips (a class star's): its picture and its caption, added once the card has its
// frame and rounding, are drawn by the card, cut smoothly, so no mask steps its corners. A caption
// announced to the card from its own constructor is only known for what it is later: the card looks
// again once it is. A caption a recognizer watches takes touches, and keeps the mask.
TEST(ImageViewTest, ARoundedCardDrawsItsPictureAndCaptionItself)
{
    platform::ui::View card(QRectF(0, 0, 80, 100));
    card.setBackgroundColor(Qt::white);
    card.setCornerRadius(5);
    card.setClipsToBounds(true);
    auto *picture = new ImageView(QRectF(0, 0, 80, 70));
    picture->setImage(imageViewSolid(Qt::red, QSize(80, 70)));
    card.addSubview(picture);
    auto *caption = new platform::ui::Label(QRectF(6, 70, 68, 30), &card);
    caption->setText(QStringLiteral("周欣怡"));
    support::pumpEvents();
    EXPECT_TRUE(picture->isDrawnBySuperview());
    EXPECT_TRUE(caption->isDrawnBySuperview());
    EXPECT_TRUE(card.mask().isEmpty());
    const QImage shot = card.grab().toImage();
    EXPECT_EQ(shot.pixelColor(40, 35), QColor(Qt::red));
    EXPECT_NE(shot.pixelColor(0, 0), QColor(Qt::red)) << "the corner is cut";

    auto *tappable = new platform::ui::Label(QRectF(0, 90, 80, 10));
    card.addSubview(tappable);
    support::pumpEvents();
    ASSERT_TRUE(tappable->isDrawnBySuperview());
    platform::ui::addGestureRecognizer(tappable, new platform::ui::TapGestureRecognizer());
    support::pumpEvents();
    EXPECT_FALSE(tappable->isDrawnBySuperview());
    EXPECT_FALSE(card.mask().isEmpty());
}

// A photo larger than its view is drawn from a copy scaled once for its place; the copy must follow
// what is shown: a new picture of the same size, and a new size of the view, each show anew (a copy
// kept by size alone would show the old photo in a reused row).
TEST(ImageViewTest, PhotoLargerThanTheViewFollowsPictureAndSize)
{
    const auto halves = [](const QColor &left, const QColor &right) {
        QImage image(400, 200, QImage::Format_RGB32);
        image.fill(left);
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() / 2; x < image.width(); ++x)
                image.setPixelColor(x, y, right);
        return image;
    };
    ImageView view(QRectF(0, 0, 40, 20));
    view.setContentMode(ImageViewMode::ScaleAspectFill);
    view.setImage(halves(Qt::red, Qt::blue));
    QImage shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 10), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(35, 10), QColor(Qt::blue));

    view.setImage(halves(Qt::green, Qt::yellow));
    shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 10), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(35, 10), QColor(Qt::yellow));

    view.setFrame(QRectF(0, 0, 80, 40));
    shot = view.grab().toImage();
    ASSERT_EQ(shot.size(), QSize(80, 40) * shot.devicePixelRatio());
    EXPECT_EQ(shot.pixelColor(10, 20), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(70, 20), QColor(Qt::yellow));
    // Filled, not stretched: a square view shows the middle of the picture, both halves.
    view.setFrame(QRectF(0, 0, 40, 40));
    shot = view.grab().toImage();
    EXPECT_EQ(shot.pixelColor(2, 20), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(37, 20), QColor(Qt::yellow));
}

// The placeholder shows while loading and stays when the load fails; the answer replaces it.
TEST_F(ImageViewUrlTest, PlaceholderThenLoadedImage)
{
    ImageView view(QRectF(0, 0, 50, 50));
    view.setImageWithUrl(QUrl(QStringLiteral("http://127.0.0.1/a.jpg")), imageViewSolid(Qt::gray));
    ASSERT_EQ(fake.requests.size(), 1u);
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::gray));
    EXPECT_TRUE(view.isLoadingUrl());
    fake.requests[0]->done(imageViewSolid(Qt::green));
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::green));
    EXPECT_FALSE(view.isLoadingUrl());

    view.setImageWithUrl(QUrl(QStringLiteral("http://127.0.0.1/b.jpg")), imageViewSolid(Qt::gray));
    fake.requests[1]->done(QImage());
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::gray));
}

// A placeholder glyph in a box that fills and crops is fitted whole, at loading and after a failed
// load; the loaded photo fills the box. A square glyph filled into a wide row box lost its top and foot.
TEST_F(ImageViewUrlTest, PlaceholderIsFittedWhereThePhotoFills)
{
    ImageView view(QRectF(0, 0, 100, 50));
    view.setContentMode(ImageViewMode::ScaleAspectFill);
    view.setImageWithUrl(QUrl(QStringLiteral("http://127.0.0.1/a.jpg")), imageViewSolid(Qt::gray));
    EXPECT_EQ(view.displayedImageRect(), QRectF(25, 0, 50, 50));
    fake.requests[0]->done(imageViewSolid(Qt::green));
    EXPECT_EQ(view.displayedImageRect(), QRectF(0, -25, 100, 100));

    view.setImageWithUrl(QUrl(QStringLiteral("http://127.0.0.1/b.jpg")), imageViewSolid(Qt::gray));
    fake.requests[1]->done(QImage());
    EXPECT_EQ(view.displayedImageRect(), QRectF(25, 0, 50, 50));
    // A picture set by code is the view's own picture again.
    view.setImage(imageViewSolid(Qt::blue));
    EXPECT_EQ(view.displayedImageRect(), QRectF(0, -25, 100, 100));
}

// A reused cell gets a new address before the old picture arrives: the old load is cancelled and its
// late answer must not show the previous row's picture.
TEST_F(ImageViewUrlTest, NewAddressCancelsTheOldAndDropsItsLateAnswer)
{
    ImageView view(QRectF(0, 0, 50, 50));
    view.setImageWithUrl(QUrl(QStringLiteral("http://127.0.0.1/old.jpg")));
    view.setImageWithUrl(QUrl(QStringLiteral("http://127.0.0.1/new.jpg")));
    ASSERT_EQ(fake.requests.size(), 2u);
    EXPECT_TRUE(fake.requests[0]->cancelled);
    EXPECT_FALSE(fake.requests[1]->cancelled);
    fake.requests[0]->done(imageViewSolid(Qt::red));
    EXPECT_TRUE(view.image().isNull());
    fake.requests[1]->done(imageViewSolid(Qt::green));
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::green));

    // An image set by code also wins over a load in flight.
    view.setImageWithUrl(QUrl(QStringLiteral("http://127.0.0.1/third.jpg")));
    view.setImage(imageViewSolid(Qt::blue));
    EXPECT_TRUE(fake.requests[2]->cancelled);
    fake.requests[2]->done(imageViewSolid(Qt::red));
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::blue));
}

// A view that dies cancels its load, and an answer that comes anyway touches nothing.
TEST_F(ImageViewUrlTest, DestroyedViewCancelsAndIgnoresLateAnswer)
{
    auto view = std::make_unique<ImageView>(QRectF(0, 0, 50, 50));
    view->setImageWithUrl(QUrl(QStringLiteral("http://127.0.0.1/a.jpg")));
    view.reset();
    ASSERT_EQ(fake.requests.size(), 1u);
    EXPECT_TRUE(fake.requests[0]->cancelled);
    fake.requests[0]->done(imageViewSolid(Qt::red)); // must not crash
}

// A loader answering at once from its cache shows the picture at once and leaves nothing to cancel.
TEST(ImageViewTest, LoaderAnsweringAtOnce)
{
    int cancels = 0;
    ImageView::setUrlLoader([&](const QUrl &, std::function<void(const QImage &)> done) {
        done(imageViewSolid(Qt::green));
        return [&] { ++cancels; };
    });
    ImageView view(QRectF(0, 0, 50, 50));
    view.setImageWithUrl(QUrl(QStringLiteral("http://127.0.0.1/cached.jpg")), imageViewSolid(Qt::gray));
    EXPECT_EQ(view.image().pixelColor(0, 0), QColor(Qt::green));
    view.setImageWithUrl(QUrl(QStringLiteral("http://127.0.0.1/next.jpg")));
    EXPECT_EQ(cancels, 0);
    ImageView::setUrlLoader({});
}

class ImageViewAnimationTest : public support::AppHomeFixture
{
};

// Frames follow the app's clock: three frames over 0.3 s change every 100 ms; a count of one cycle
// stops by itself and shows the still image again.
TEST_F(ImageViewAnimationTest, FramesAdvanceWithTheClock)
{
    ImageView view(QRectF(0, 0, 20, 20));
    view.setImage(imageViewSolid(Qt::black));
    view.setAnimationImages({imageViewSolid(Qt::red), imageViewSolid(Qt::green), imageViewSolid(Qt::blue)});
    view.setAnimationDuration(0.3);
    view.startAnimating();
    EXPECT_EQ(view.displayedImage().pixelColor(0, 0), QColor(Qt::red));
    advance(99);
    EXPECT_EQ(view.currentAnimationFrame(), 0);
    advance(1);
    EXPECT_EQ(view.displayedImage().pixelColor(0, 0), QColor(Qt::green));
    advance(200);
    EXPECT_EQ(view.currentAnimationFrame(), 0); // endless: round again
    EXPECT_TRUE(view.isAnimating());
    view.stopAnimating();
    EXPECT_EQ(view.displayedImage().pixelColor(0, 0), QColor(Qt::black));

    view.setAnimationRepeatCount(1);
    view.startAnimating();
    advance(300);
    EXPECT_FALSE(view.isAnimating());
    EXPECT_EQ(view.displayedImage().pixelColor(0, 0), QColor(Qt::black));
}

// A loader that knows sizes gets the size a load names (a button's thumbnail in device pixels) and an
// invalid one for a whole picture. A loader set afterwards without sizes serves the sized loads too,
// with the whole picture: a test's or a screen's own loader is never bypassed by the sized loads.
TEST(ImageViewTest, SizedLoadsGoToTheLoaderSetLast)
{
    QList<QSize> sized;
    int plainCalls = 0;
    ImageView::setSizedUrlLoader([&](const QUrl &, const QSize &cover, std::function<void(const QImage &)>) {
        sized << cover;
        return ImageView::CancelHandle([] {});
    });
    platform::ui::Button tile(QRectF(0, 0, 60, 40));
    const QUrl address(QStringLiteral("http://127.0.0.1/a.jpg"));
    tile.setImageWithUrl(address, platform::ui::Control::StateNormal, QImage(), QSizeF(60, 40));
    tile.setImageWithUrl(address, platform::ui::Control::StateNormal);
    const qreal ratio = tile.devicePixelRatioF();
    EXPECT_EQ(sized, QList<QSize>({QSize(qCeil(60 * ratio), qCeil(40 * ratio)), QSize()}));
    ASSERT_TRUE(ImageView::urlLoader());

    ImageView::setUrlLoader([&](const QUrl &, std::function<void(const QImage &)>) {
        ++plainCalls;
        return ImageView::CancelHandle([] {});
    });
    tile.setImageWithUrl(address, platform::ui::Control::StateNormal, QImage(), QSizeF(60, 40));
    EXPECT_EQ(plainCalls, 1);
    EXPECT_EQ(sized.size(), 2);
    ImageView::setUrlLoader({});
    EXPECT_FALSE(ImageView::sizedUrlLoader());
}
