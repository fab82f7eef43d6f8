#include <memory>

#include <QPointer>

#include <gtest/gtest.h>

#include "WidgetScene.h"
#include "platform/foundation/Scheduler.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Finger.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "support/AppHomeFixture.h"
#include "widgets/LoopScrollView/QVFocusImageFrame.h"
#include "widgets/LoopScrollView/QVFocusImageFrameDelegate.h"

using platform::Scheduler;
using platform::ui::ImageView;
using platform::ui::View;

namespace {

constexpr qreal kWidth = 375;
constexpr qreal kHeight = 160;

struct RecordingDelegate : QVFocusImageFrameDelegate
{
    void focusImageFrameDidSelectItem(QVFocusImageFrame *, const QVFocusImageItem &item) override
    {
        selected << item.tag();
    }
    void focusImageFrameCurrentItem(QVFocusImageFrame *, int index) override { pages << index; }
    QList<int> selected;
    QList<int> pages;
};

// Entries as a screen builds them from its records: tag = index in its data.
QVariantList entries(int n, bool captions = false)
{
    QVariantList list;
    for (int i = 0; i < n; ++i) {
        QVariantMap dict{{QStringLiteral("image"), QStringLiteral("gallery_sample")},
                         {QStringLiteral("tag"), 10 + i}};
        if (captions)
            dict.insert(QStringLiteral("title"), QStringLiteral("校园新闻 %1").arg(i + 1));
        list << dict;
    }
    return list;
}

QList<int> tagsOf(const QList<QVFocusImageItem> &items)
{
    QList<int> tags;
    for (const QVFocusImageItem &item : items)
        tags << item.tag();
    return tags;
}

} // namespace

class QVFocusImageFrameTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        support::AppHomeFixture::SetUp();
        scene = std::make_unique<widgets_test::WidgetScene>();
    }
    void TearDown() override
    {
        scene.reset();
        support::AppHomeFixture::TearDown();
    }
    QVFocusImageFrame *make(int n, bool autoPlay = true, bool captions = false)
    {
        auto *frame =
            new QVFocusImageFrame(QRectF(0, 64, kWidth, kHeight), &delegate, entries(n, captions), autoPlay);
        scene->view()->addSubview(frame);
        return frame;
    }
    static qreal x(const QVFocusImageFrame *frame) { return frame->scrollView()->contentOffset().x(); }
    static int dot(const QVFocusImageFrame *frame) { return frame->pageControl()->currentPage(); }

    std::unique_ptr<widgets_test::WidgetScene> scene;
    RecordingDelegate delegate;
};

struct PagesCase
{
    const char *name;
    int entries;
    QList<int> pageTags;
    int dots;
    bool dotsShown;
    qreal startX;
    int pendingSwitches;
};

class QVFocusImagePagesTest : public QVFocusImageFrameTest, public ::testing::WithParamInterface<PagesCase>
{
};

// With more than one entry the pages wrap the entries between a copy of the last and a copy of the first
// and the carousel opens on the first real entry with one switch scheduled; one entry is a lone page
// with the dots hidden and no switch; none is nothing at all.
TEST_P(QVFocusImagePagesTest, PagesWrapTheEntries)
{
    const PagesCase &c = GetParam();
    QVFocusImageFrame *frame = make(c.entries);
    EXPECT_EQ(tagsOf(frame->pageItems()), c.pageTags);
    EXPECT_EQ(frame->scrollView()->contentSize(), QSizeF(kWidth * c.pageTags.size(), kHeight));
    EXPECT_EQ(frame->scrollView()->frame(), QRectF(0, 0, kWidth, kHeight));
    EXPECT_TRUE(frame->scrollView()->isPagingEnabled());
    EXPECT_FALSE(frame->scrollView()->showsHorizontalScrollIndicator());
    EXPECT_EQ(frame->pageControl()->numberOfPages(), c.dots);
    EXPECT_EQ(frame->pageControl()->isShowingDots(), c.dotsShown);
    EXPECT_FALSE(frame->pageControl()->isUserInteractionEnabled());
    EXPECT_EQ(dot(frame), 0);
    EXPECT_EQ(x(frame), c.startX);
    EXPECT_EQ(Scheduler::instance().pendingCount(frame), c.pendingSwitches);
    EXPECT_TRUE(delegate.pages.isEmpty()) << "the delegate is set after the set-up";

    // Taps report the page's item; with no pages there is nothing to report.
    auto *tap = qobject_cast<platform::ui::TapGestureRecognizer *>(
        platform::ui::gestureRecognizersOf(frame->scrollView()).value(0));
    ASSERT_NE(tap, nullptr);
    tap->sendTap(QPointF(100, 80));
    EXPECT_EQ(delegate.selected, c.entries == 0 ? QList<int>{} : QList<int>{10});
}

INSTANTIATE_TEST_SUITE_P(Entries, QVFocusImagePagesTest,
                         ::testing::Values(PagesCase{"none", 0, {}, 0, false, 0, 0},
                                           PagesCase{"one", 1, {10}, 1, false, 0, 0},
                                           PagesCase{"two", 2, {11, 10, 11, 10}, 2, true, kWidth, 1},
                                           PagesCase{"three", 3, {12, 10, 11, 12, 10}, 3, true, kWidth, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

// Auto-play on the manual clock: every 5 s one page on; two entries go A → B → (copy of A, jump to A)
// with the indicator 0, 1, 0, and always exactly one switch waiting. Nothing moves a moment early.
TEST_F(QVFocusImageFrameTest, AutoPlayMovesEveryFiveSecondsAndWraps)
{
    QVFocusImageFrame *frame = make(2);
    advance(4999);
    EXPECT_EQ(x(frame), kWidth);
    advance(1);
    EXPECT_EQ(x(frame), 2 * kWidth);
    EXPECT_EQ(dot(frame), 1);
    EXPECT_EQ(Scheduler::instance().pendingCount(frame), 1);
    advance(5000);
    EXPECT_EQ(x(frame), kWidth) << "the copy of A jumps back to the real A";
    EXPECT_EQ(dot(frame), 0);
    EXPECT_EQ(delegate.pages, (QList<int>{1, 0}));
    EXPECT_EQ(Scheduler::instance().pendingCount(frame), 1);

    // Three entries cycle through all of them.
    delegate.pages.clear();
    QVFocusImageFrame *three = make(3);
    frame->setDelegate(nullptr);
    advance(5000 * 4);
    EXPECT_EQ(delegate.pages, (QList<int>{1, 2, 0, 1}));
    EXPECT_EQ(x(three), 2 * kWidth);
}

// Without auto-play nothing is ever scheduled; the carousel only moves by hand.
TEST_F(QVFocusImageFrameTest, WithoutAutoPlayNothingMoves)
{
    QVFocusImageFrame *frame = make(3, false);
    EXPECT_EQ(Scheduler::instance().pendingCount(frame), 0);
    advance(60'000);
    EXPECT_EQ(x(frame), kWidth);
}

// Dragging right from the first real entry with a finger reaches the leading copy of the last entry and
// lands on the real last entry, with the indicator on the last page; dragging left from the last entry
// comes round to the first. A jump made under the finger and undone by its next move would leave the
// carousel on a copy or on the wrong entry.
TEST_F(QVFocusImageFrameTest, DraggingPastEitherEndWrapsAround)
{
    QVFocusImageFrame *frame = make(3, false);
    testing_ui::Finger finger(scene->window.get());
    finger.drag(QPointF(20, 140), QPointF(20 + kWidth - 30, 140), 12, 200);
    EXPECT_FALSE(frame->scrollView()->isDragging());
    EXPECT_EQ(x(frame), 3 * kWidth);
    EXPECT_EQ(dot(frame), 2);
    ASSERT_FALSE(delegate.pages.isEmpty());
    EXPECT_EQ(delegate.pages.last(), 2);

    finger.drag(QPointF(kWidth - 30, 140), QPointF(0, 140), 12, 200);
    EXPECT_EQ(x(frame), kWidth);
    EXPECT_EQ(dot(frame), 0);
    EXPECT_EQ(delegate.pages.last(), 0);

    // A drag that overshoots the leading copy (the content stretching past its edge under the finger)
    // still lands on the last entry, not one page on from it.
    finger.drag(QPointF(20, 140), QPointF(20 + kWidth + 40, 140), 12, 200);
    EXPECT_EQ(x(frame), 3 * kWidth);
    EXPECT_EQ(dot(frame), 2);

    // Code that shows the leading copy jumps the same way.
    frame->scrollView()->setContentOffset(QPointF(kWidth, 0));
    frame->scrollView()->setContentOffset(QPointF(0, 0));
    EXPECT_EQ(x(frame), 3 * kWidth);
}

struct FocusImageFrameTapCase
{
    const char *name;
    qreal offset;
    int tag;
};

class QVFocusImageTapTest : public QVFocusImageFrameTest,
                            public ::testing::WithParamInterface<FocusImageFrameTapCase>
{
};

// A tap reports the item of the page under it; the copies at either end report the entry they copy.
// The scroll view is placed with the carousel not listening, so no wrap moves it first.
TEST_P(QVFocusImageTapTest, TapReportsThePageItem)
{
    QVFocusImageFrame *frame = make(3, false);
    frame->scrollView()->setDelegate(nullptr);
    frame->scrollView()->setContentOffset(QPointF(GetParam().offset, 0));
    frame->singleTapGestureRecognizer(nullptr);
    EXPECT_EQ(delegate.selected, QList<int>{GetParam().tag});
}

INSTANTIATE_TEST_SUITE_P(Pages, QVFocusImageTapTest,
                         ::testing::Values(FocusImageFrameTapCase{"leadingCopy", 0, 12},
                                           FocusImageFrameTapCase{"first", kWidth, 10},
                                           FocusImageFrameTapCase{"last", 3 * kWidth, 12},
                                           FocusImageFrameTapCase{"trailingCopy", 4 * kWidth, 10},
                                           FocusImageFrameTapCase{"betweenPages", 1.5 * kWidth, 10}),
                         [](const auto &info) { return std::string(info.param.name); });

struct IndexCase
{
    const char *name;
    int entries;
    int index;
    qreal x;
    int dot;
};

class QVFocusImageIndexTest : public QVFocusImageFrameTest, public ::testing::WithParamInterface<IndexCase>
{
};

// scrollToIndex shows the entry's page; an index past the last entry, or a negative one, shows the last
// entry; a lone page stays at 0. The indicator follows at once.
TEST_P(QVFocusImageIndexTest, ScrollToIndexShowsTheEntry)
{
    const IndexCase &c = GetParam();
    QVFocusImageFrame *frame = make(c.entries, false);
    frame->scrollToIndex(c.index);
    EXPECT_EQ(x(frame), c.x);
    EXPECT_EQ(dot(frame), c.dot);
}

INSTANTIATE_TEST_SUITE_P(
    Indexes, QVFocusImageIndexTest,
    ::testing::Values(IndexCase{"first", 3, 0, kWidth, 0}, IndexCase{"second", 3, 1, 2 * kWidth, 1},
                      IndexCase{"last", 3, 2, 3 * kWidth, 2}, IndexCase{"pastTheEnd", 3, 7, 3 * kWidth, 2},
                      IndexCase{"negative", 3, -1, 3 * kWidth, 2}, IndexCase{"lonePage", 1, 3, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

// Captions move the dots to the right-hand 75 points in white on light grey and lay a dark band with the
// caption over the bottom 20 points of every captioned picture; without captions the dots span the width
// in the theme colour.
TEST_F(QVFocusImageFrameTest, CaptionsPlaceTheDotsAndTheBand)
{
    QVFocusImageFrame *captioned = make(2, false, true);
    EXPECT_EQ(captioned->pageControl()->frame(), QRectF(kWidth - 75, kHeight - 16, 75, 10));
    EXPECT_EQ(captioned->pageControl()->currentPageIndicatorTintColor(), QColor(Qt::white));
    EXPECT_EQ(captioned->pageControl()->pageIndicatorTintColor(), platform::ui::Appearance::lightGrayColor());
    const QList<QWidget *> pages = captioned->scrollView()->subviews();
    ASSERT_EQ(pages.size(), 4);
    for (int i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        auto *page = qobject_cast<ImageView *>(pages.at(i));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->frame(), QRectF(i * kWidth, 0, kWidth, kHeight));
        EXPECT_EQ(page->contentMode(), ImageView::ContentMode::ScaleAspectFill);
        EXPECT_TRUE(page->clipsToBounds());
        const QList<QWidget *> parts = page->subviews();
        ASSERT_EQ(parts.size(), 2);
        auto *band = qobject_cast<View *>(parts.at(0));
        EXPECT_EQ(band->frame(), QRectF(0, kHeight - 20, kWidth, 20));
        EXPECT_EQ(band->backgroundColor(), platform::ui::rgb(0, 0, 0, 0.3));
        auto *caption = qobject_cast<platform::ui::Label *>(parts.at(1));
        ASSERT_NE(caption, nullptr);
        EXPECT_EQ(caption->frame(), QRectF(5, kHeight - 20, kWidth - 80, 20));
        EXPECT_EQ(caption->textColor(), QColor(Qt::white));
        EXPECT_TRUE(caption->font().bold());
        EXPECT_EQ(caption->font().pixelSize(), 13);
    }
    EXPECT_EQ(
        qobject_cast<platform::ui::Label *>(qobject_cast<View *>(pages.at(0))->subviews().at(1))->text(),
        QStringLiteral("校园新闻 2"));

    QVFocusImageFrame *plain = make(2, false, false);
    EXPECT_EQ(plain->pageControl()->frame(), QRectF(0, kHeight - 16, kWidth, 10));
    EXPECT_EQ(plain->pageControl()->currentPageIndicatorTintColor(), QColor(32, 194, 219));
    EXPECT_EQ(plain->pageControl()->pageIndicatorTintColor(), platform::ui::rgb(0, 0, 0, 0.345));
    EXPECT_TRUE(qobject_cast<View *>(plain->scrollView()->subviews().at(1))->subviews().isEmpty());
}

// An image value that names a picture of the app shows it at once; any other is loaded as an address
// with no placeholder.
TEST_F(QVFocusImageFrameTest, ImageIsAnAppPictureOrAnAddress)
{
    const ImageView::UrlLoader previous = ImageView::urlLoader();
    QList<QUrl> requested;
    ImageView::setUrlLoader([&requested](const QUrl &url, std::function<void(const QImage &)>) {
        requested << url;
        return ImageView::CancelHandle();
    });
    const QVariantList list{
        QVariantMap{{QStringLiteral("image"), QStringLiteral("gallery_sample")}},
        QVariantMap{{QStringLiteral("image"), QStringLiteral("http://127.0.0.1:9/banner.jpg")}}};
    auto *frame = new QVFocusImageFrame(QRectF(0, 0, kWidth, kHeight), nullptr, list, false);
    scene->view()->addSubview(frame);
    const QList<QWidget *> pages = frame->scrollView()->subviews();
    ASSERT_EQ(pages.size(), 4);
    auto *named = qobject_cast<ImageView *>(pages.at(1));
    auto *loaded = qobject_cast<ImageView *>(pages.at(2));
    EXPECT_EQ(named->image(), platform::ui::Image::named(QStringLiteral("gallery_sample")));
    EXPECT_FALSE(named->image().isNull());
    EXPECT_TRUE(named->imageUrl().isEmpty());
    EXPECT_TRUE(loaded->image().isNull());
    EXPECT_EQ(loaded->imageUrl(), QUrl(QStringLiteral("http://127.0.0.1:9/banner.jpg")));
    EXPECT_EQ(requested.count(QUrl(QStringLiteral("http://127.0.0.1:9/banner.jpg"))), 2)
        << "page and its copy";
    ImageView::setUrlLoader(previous);
}

// The switch stops when the carousel leaves its window (its window hidden, or the carousel taken out
// of a header that a screen rebuilds) and starts a fresh interval when it comes back; a destroyed
// carousel leaves nothing scheduled.
TEST_F(QVFocusImageFrameTest, SwitchStopsOutOfTheWindowAndWithTheCarousel)
{
    QPointer<QVFocusImageFrame> frame = make(3);
    advance(2000);
    scene->window->hide();
    EXPECT_EQ(Scheduler::instance().pendingCount(frame.data()), 0);
    advance(20'000);
    EXPECT_EQ(x(frame), kWidth);
    scene->window->show();
    EXPECT_EQ(Scheduler::instance().pendingCount(frame.data()), 1);
    advance(4999);
    EXPECT_EQ(x(frame), kWidth);
    advance(1);
    EXPECT_EQ(x(frame), 2 * kWidth);

    frame->setOwnedOutsideTree(true);
    frame->removeFromSuperview();
    EXPECT_EQ(Scheduler::instance().pendingCount(frame.data()), 0);
    advance(20'000);
    EXPECT_EQ(x(frame), 2 * kWidth);
    scene->view()->addSubview(frame);
    EXPECT_EQ(Scheduler::instance().pendingCount(frame.data()), 1);
    advance(5000);
    EXPECT_EQ(x(frame), 3 * kWidth);

    const void *address = frame.data();
    delete frame.data();
    EXPECT_EQ(Scheduler::instance().pendingCount(address), 0);
    advance(10'000);
}

// The end of a drag that will not decelerate moves on to page (x + width) / W; one that decelerates is
// left to the scroll view's own settling.
TEST_F(QVFocusImageFrameTest, EndOfDragWithoutDecelerationMovesOn)
{
    QVFocusImageFrame *frame = make(3, false);
    frame->scrollViewDidEndDragging(frame->scrollView(), true);
    EXPECT_EQ(x(frame), kWidth);
    frame->scrollViewDidEndDragging(frame->scrollView(), false);
    EXPECT_EQ(x(frame), 2 * kWidth);
}

struct ItemCase
{
    const char *name;
    QVariant dict;
    QString title;
    QString image;
    int tag;
};

class QVFocusImageItemTest : public ::testing::TestWithParam<ItemCase>
{
};

// Entries come from screen records: the tag may be a number or numeric text and is 0 when absent; a
// value that is no dictionary gives an empty item rather than a crash.
TEST_P(QVFocusImageItemTest, ItemFromDictionary)
{
    const ItemCase &c = GetParam();
    const QVFocusImageItem item(c.dict);
    EXPECT_EQ(item.title(), c.title);
    EXPECT_EQ(item.image(), c.image);
    EXPECT_EQ(item.tag(), c.tag);
    EXPECT_EQ(item.hasTitle(), !c.title.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Dictionaries, QVFocusImageItemTest,
    ::testing::Values(
        ItemCase{"full",
                 QVariantMap{{"title", QStringLiteral("开学典礼")}, {"image", "http://a/b.jpg"}, {"tag", 4}},
                 QStringLiteral("开学典礼"), "http://a/b.jpg", 4},
        ItemCase{"tagAsText", QVariantMap{{"image", "banner"}, {"tag", "7"}}, QString(), "banner", 7},
        ItemCase{"noTag", QVariantMap{{"image", "banner"}}, QString(), "banner", 0},
        ItemCase{"notADictionary", QVariant(QStringLiteral("banner")), QString(), QString(), 0},
        ItemCase{"nothing", QVariant(), QString(), QString(), 0}),
    [](const auto &info) { return std::string(info.param.name); });
