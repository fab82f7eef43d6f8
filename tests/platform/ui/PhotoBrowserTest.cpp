#include <functional>
#include <memory>

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include "platform/ui/PhotoBrowser.h"
#include "support/AppHomeFixture.h"

using platform::ui::PhotoBrowser;
using PhotoBrowserState = PhotoBrowser::PhotoState;

namespace {
// Sends one mouse event with a time stamp, as the window system would.
void mouse(QWidget *widget, QEvent::Type type, const QPointF &at, quint64 time,
           Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    event.setTimestamp(time);
    QApplication::sendEvent(widget, &event);
}

// A slow drag from `from` to `to` over half a second, so only its distance counts.
void photoBrowserDrag(QWidget *widget, const QPointF &from, const QPointF &to)
{
    mouse(widget, QEvent::MouseButtonPress, from, 1000);
    for (int step = 1; step <= 10; ++step)
        mouse(widget, QEvent::MouseMove, from + (to - from) * step / 10.0, 1000 + step * 50);
    mouse(widget, QEvent::MouseButtonRelease, to, 1600, Qt::NoButton);
}

void tap(QWidget *widget, const QPointF &at)
{
    mouse(widget, QEvent::MouseButtonPress, at, 1000);
    mouse(widget, QEvent::MouseButtonRelease, at, 1050, Qt::NoButton);
}

void doubleTap(QWidget *widget, const QPointF &at)
{
    tap(widget, at);
    mouse(widget, QEvent::MouseButtonDblClick, at, 1150);
    mouse(widget, QEvent::MouseButtonRelease, at, 1200, Qt::NoButton);
}

void wheel(QWidget *widget, const QPointF &at, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image;
}

// A browser of 320 x 480 points whose loader keeps the requests for the test to answer.
class PhotoBrowserTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        browser = std::make_unique<PhotoBrowser>(QRectF(0, 0, 320, 480));
        browser->setLoader([this](const QUrl &url, std::function<void(const QImage &)> done) {
            requests.append({url, std::move(done)});
        });
        browser->setCloseHandler([this] { ++closed; });
    }

    void TearDown() override
    {
        browser.reset();
        AppHomeFixture::TearDown();
    }

    static QList<QUrl> urls(int n)
    {
        QList<QUrl> list;
        for (int i = 0; i < n; ++i)
            list << QUrl(QStringLiteral("http://127.0.0.1:9/p%1.jpg").arg(i));
        return list;
    }

    QStringList requestedNames() const
    {
        QStringList names;
        for (const auto &request : requests)
            names << request.first.fileName();
        return names;
    }

    std::unique_ptr<PhotoBrowser> browser;
    QList<QPair<QUrl, std::function<void(const QImage &)>>> requests;
    int closed = 0;
};

struct PagingCase
{
    const char *name;
    int start;
    std::function<void(PhotoBrowser *)> action;
    int expected;
};

class PhotoBrowserPagingTest : public PhotoBrowserTest, public ::testing::WithParamInterface<PagingCase>
{
};
} // namespace

// Every way of turning pages lands on the right photo and the caption follows; a short drag snaps
// back, drags past either end stay on the end photo, and a start index past the end shows the last.
TEST_P(PhotoBrowserPagingTest, TurnsPagesAndCaptionFollows)
{
    const PagingCase &c = GetParam();
    browser->setPhotoImages(
        {picture(40, 30), picture(40, 30), picture(40, 30), picture(40, 30), picture(40, 30)});
    QList<int> told;
    browser->setPageChangedHandler([&](int index) { told << index; });
    browser->setCurrentIndex(c.start);
    told.clear();
    c.action(browser.get());
    EXPECT_EQ(browser->currentIndex(), c.expected) << c.name;
    EXPECT_EQ(browser->captionText(), QStringLiteral("%1/5").arg(c.expected + 1)) << c.name;
    if (c.expected == qBound(0, c.start, 4))
        EXPECT_TRUE(told.isEmpty()) << c.name;
    else
        EXPECT_EQ(told.value(told.size() - 1, -1), c.expected) << c.name;
    // The strip rests exactly on the page: the photo is centred, not left half-way.
    EXPECT_EQ(browser->photoRect(c.expected).center(), QPointF(160, 240)) << c.name;
    EXPECT_EQ(closed, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Gestures, PhotoBrowserPagingTest,
    ::testing::Values(PagingCase{"start past the end", 7, [](PhotoBrowser *) {}, 4},
                      PagingCase{"start below zero", -2, [](PhotoBrowser *) {}, 0},
                      PagingCase{"swipe left a third", 1,
                                 [](PhotoBrowser *b) {
                                     photoBrowserDrag(b, {250, 200}, {140, 210});
                                 },
                                 2},
                      PagingCase{"swipe right a third", 2,
                                 [](PhotoBrowser *b) {
                                     photoBrowserDrag(b, {60, 200}, {170, 190});
                                 },
                                 1},
                      PagingCase{"short drag snaps back", 2,
                                 [](PhotoBrowser *b) {
                                     photoBrowserDrag(b, {200, 200}, {150, 200});
                                 },
                                 2},
                      PagingCase{"quick flick", 2,
                                 [](PhotoBrowser *b) {
                                     mouse(b, QEvent::MouseButtonPress, {200, 200}, 1000);
                                     mouse(b, QEvent::MouseMove, {185, 200}, 1010);
                                     mouse(b, QEvent::MouseMove, {170, 200}, 1020);
                                     mouse(b, QEvent::MouseButtonRelease, {160, 200}, 1030, Qt::NoButton);
                                 },
                                 3},
                      PagingCase{"past the first photo", 0,
                                 [](PhotoBrowser *b) {
                                     photoBrowserDrag(b, {20, 200}, {300, 200});
                                 },
                                 0},
                      PagingCase{"past the last photo", 4,
                                 [](PhotoBrowser *b) {
                                     photoBrowserDrag(b, {300, 200}, {20, 200});
                                 },
                                 4},
                      PagingCase{"next arrow", 0,
                                 [](PhotoBrowser *b) {
                                     tap(b, {300, 458});
                                 },
                                 1},
                      PagingCase{"previous arrow at the start", 0,
                                 [](PhotoBrowser *b) {
                                     tap(b, {20, 458});
                                 },
                                 0},
                      PagingCase{"keys", 3,
                                 [](PhotoBrowser *b) {
                                     QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
                                     QApplication::sendEvent(b, &right);
                                     QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
                                     QApplication::sendEvent(b, &left);
                                     QApplication::sendEvent(b, &left);
                                 },
                                 2},
                      PagingCase{"wheel notch", 1,
                                 [](PhotoBrowser *b) {
                                     wheel(b, {160, 200}, -120, Qt::NoModifier);
                                 },
                                 2}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// Pictures are fetched for the page shown and its neighbours only, show as loading until the loader
// answers, and a failed fetch leaves the placeholder rather than a blank or a null image. Answers that
// come for an older list or after the browser is gone are dropped instead of landing on wrong photos.
TEST_F(PhotoBrowserTest, LoadsAroundTheCurrentPageAndDropsStaleAnswers)
{
    browser->setCurrentIndex(3);
    browser->setPhotoUrls(urls(6));
    EXPECT_EQ(browser->currentIndex(), 3);
    EXPECT_EQ(requestedNames(), (QStringList{"p3.jpg", "p4.jpg", "p2.jpg"}));
    EXPECT_EQ(browser->photoState(3), PhotoBrowserState::Loading);
    EXPECT_EQ(browser->photoState(0), PhotoBrowserState::Waiting);

    requests[0].second(picture(640, 480));
    requests[1].second(QImage());
    EXPECT_EQ(browser->photoState(3), PhotoBrowserState::Loaded);
    EXPECT_EQ(browser->photoState(4), PhotoBrowserState::Failed);
    EXPECT_TRUE(browser->photoImage(4).isNull());
    // Fitted to the width, proportions kept, centred.
    EXPECT_EQ(browser->photoRect(3), QRectF(0, 120, 320, 240));

    browser->showNextPhoto(false);
    EXPECT_EQ(requestedNames().last(), "p5.jpg");
    EXPECT_EQ(requests.size(), 4);

    auto stale = requests[2].second; // p2 of the first list
    browser->setPhotoUrls(urls(3));
    EXPECT_EQ(browser->currentIndex(), 2);
    stale(picture(10, 10));
    EXPECT_EQ(browser->photoState(2), PhotoBrowserState::Loading);
    EXPECT_TRUE(browser->photoImage(2).isNull());

    auto late = requests.last().second;
    browser.reset();
    late(picture(10, 10));
}

// Double tap toggles 2x around the tapped point and back; Ctrl+wheel zooms within 1x..3x; turning the
// page starts the next photo unzoomed. A tap closes only after the double-tap time has passed, so the
// first tap of a double tap never closes the browser; a long vertical swipe closes it.
TEST_F(PhotoBrowserTest, ZoomTapAndSwipeToClose)
{
    // Portrait pictures: zoomed 2x they overhang the view both ways, so the anchor can be kept.
    browser->setPhotoImages({picture(480, 640), picture(480, 640)});
    const QPointF anchor(80, 180);
    const QRectF before = browser->photoRect(0);
    const QPointF picturePoint = (anchor - before.topLeft()) / before.width();

    doubleTap(browser.get(), anchor);
    advance(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(closed, 0);
    EXPECT_DOUBLE_EQ(browser->zoomScale(), 2.0);
    const QRectF zoomed = browser->photoRect(0);
    EXPECT_EQ(zoomed.size(), before.size() * 2);
    EXPECT_EQ(zoomed.topLeft() + picturePoint * zoomed.width(), anchor);

    doubleTap(browser.get(), anchor);
    EXPECT_DOUBLE_EQ(browser->zoomScale(), 1.0);
    EXPECT_EQ(browser->photoRect(0), before);

    for (int i = 0; i < 20; ++i)
        wheel(browser.get(), {160, 240}, 240, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(browser->zoomScale(), PhotoBrowser::kMaximumZoom);
    for (int i = 0; i < 20; ++i)
        wheel(browser.get(), {160, 240}, -240, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(browser->zoomScale(), 1.0);

    browser->setZoomScale(2.5, {160, 240});
    browser->showNextPhoto(false);
    EXPECT_DOUBLE_EQ(browser->zoomScale(), 1.0);

    tap(browser.get(), {160, 240});
    advance(QApplication::doubleClickInterval() - 1);
    EXPECT_EQ(closed, 0);
    advance(2);
    EXPECT_EQ(closed, 1);

    photoBrowserDrag(browser.get(), {160, 200}, {170, 290});
    EXPECT_EQ(closed, 1);
    photoBrowserDrag(browser.get(), {160, 200}, {165, 340});
    EXPECT_EQ(closed, 2);
}

// A browser without photos shows no caption and ignores gestures instead of dividing by zero or
// indexing an empty list.
TEST_F(PhotoBrowserTest, EmptyListIsHarmless)
{
    browser->setPhotoUrls({});
    EXPECT_EQ(browser->captionText(), "");
    browser->setCurrentIndex(3);
    photoBrowserDrag(browser.get(), {300, 200}, {20, 200});
    doubleTap(browser.get(), {100, 100});
    wheel(browser.get(), {160, 240}, -120, Qt::NoModifier);
    EXPECT_EQ(browser->currentIndex(), 0);
    EXPECT_TRUE(requests.isEmpty());
    QImage canvas(320, 480, QImage::Format_ARGB32);
    browser->render(&canvas);
}

// Pictures and addresses mixed keep their order: the pictures show at once, the addresses load
// through the loader around the current page; anything else is left out.
TEST_F(PhotoBrowserTest, MixedItemsKeepTheirOrder)
{
    const QImage first = picture(40, 30);
    const QUrl second(QStringLiteral("http://127.0.0.1:9/second.jpg"));
    browser->setPhotoItems({QVariant::fromValue(first), QVariant(QStringLiteral("not a photo")),
                            QVariant::fromValue(second), QVariant::fromValue(QImage())});
    ASSERT_EQ(browser->count(), 3);
    EXPECT_EQ(browser->photoState(0), PhotoBrowserState::Loaded);
    EXPECT_EQ(browser->photoImage(0), first);
    EXPECT_EQ(requestedNames(), QStringList{"second.jpg"});
    EXPECT_EQ(browser->photoState(2), PhotoBrowserState::Failed);
    requests.first().second(picture(30, 40));
    EXPECT_EQ(browser->photoState(1), PhotoBrowserState::Loaded);
    EXPECT_EQ(browser->captionText(), "1/3");
}

// Controls set to fade go after a while without input; the next touch brings them back without
// acting (a tap where a faded arrow or action button was neither turns the page nor acts), and a
// tap on the action button then acts on the current page. Without fading they stay.
TEST_F(PhotoBrowserTest, FadedControlsComeBackBeforeTheyAct)
{
    browser->setPhotoUrls(urls(3));
    QList<int> actions;
    browser->setDisplaysActionButton(true);
    browser->setActionHandler([&](int index) { actions << index; });
    advance(PhotoBrowser::kControlsIdleMSecs * 2);
    EXPECT_TRUE(browser->controlsVisible());

    browser->setHidesControlsWhenIdle(true);
    advance(PhotoBrowser::kControlsIdleMSecs - 1);
    EXPECT_TRUE(browser->controlsVisible());
    advance(1);
    EXPECT_FALSE(browser->controlsVisible());

    const QPointF nextArrow(310, 470);
    tap(browser.get(), nextArrow);
    EXPECT_TRUE(browser->controlsVisible());
    EXPECT_EQ(browser->currentIndex(), 0);
    tap(browser.get(), nextArrow);
    EXPECT_EQ(browser->currentIndex(), 1);

    advance(PhotoBrowser::kControlsIdleMSecs);
    ASSERT_FALSE(browser->controlsVisible());
    const QPointF action = browser->actionButtonRect().center();
    tap(browser.get(), action);
    EXPECT_TRUE(actions.isEmpty());
    tap(browser.get(), action);
    EXPECT_EQ(actions, QList<int>{1});
    advance(QApplication::doubleClickInterval() + 50);
    EXPECT_EQ(closed, 0);
}
