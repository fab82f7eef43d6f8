/*
 * Builds an endless paged strip of pictures and keeps its offset, page indicator and automatic
 * step in agreement. The constructor lays out the item list with its copies, and setupViews turns
 * each item into a page. From then on the scroll view's offset is the only record of where the
 * carousel stands: steps, taps and drags all work out their page from it. scrollViewDidScroll
 * turns that offset into wrap jumps, indicator updates and delegate calls. Timed steps form a
 * chain in which switchFocusImageItems schedules its own successor, and windowDidChange breaks or
 * restarts that chain.
 */
#include "widgets/LoopScrollView/QVFocusImageFrame.h"

#include <cmath>

#include "platform/foundation/Scheduler.h"
#include "platform/ui/Appearance.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "widgets/LoopScrollView/QVFocusImageFrameDelegate.h"
#include "widgets/QVLook.h"

using platform::Scheduler;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::PageControl;
using platform::ui::ScrollView;
using platform::ui::TapGestureRecognizer;
using platform::ui::View;

namespace {
constexpr qint64 kSwitchIntervalMSecs = qint64(SWITCH_FOCUS_PICTURE_INTERVAL * 1000);
} // namespace

// The items must be complete before setupViews, which takes its page count from them. The delegate
// is stored only afterwards, so a scroll callback during setup reports nothing to it.
QVFocusImageFrame::QVFocusImageFrame(const QRectF &frame, QVFocusImageFrameDelegate *delegate,
                                     const QVariantList &imageItems, bool isAuto, QWidget *parent)
    : View(frame, parent)
{
    const qsizetype n = imageItems.size();
    // Entries A, B, C become the pages C, A, B, C, A. A single entry gets no copies, and an empty
    // list gives no pages.
    if (n > 1) {
        // Each copy is made from the same dictionary as its entry, so it reports the same title and tag.
        m_items << QVFocusImageItem(imageItems.last());
        for (const QVariant &dict : imageItems)
            m_items << QVFocusImageItem(dict);
        m_items << QVFocusImageItem(imageItems.first());
    } else {
        for (const QVariant &dict : imageItems)
            m_items << QVFocusImageItem(dict);
    }
    m_isAutoPlay = isAuto;
    setupViews();
    m_delegate = delegate;
    connect(this, &View::windowChanged, this, &QVFocusImageFrame::windowDidChange);
}

QVFocusImageFrame::~QVFocusImageFrame()
{
    // The pending step captures this object, so it must be cancelled before the object goes.
    Scheduler::instance().cancelAll(this);
    m_items.clear();
    // Detached so that the scroll view cannot call back into a carousel that is being destroyed.
    m_scrollView->setDelegate(nullptr);
}

void QVFocusImageFrame::setupViews()
{
    const qreal w = pageWidth();
    const qreal h = height();
    const int pages = pageCount();

    m_scrollView = new ScrollView(bounds());
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setDelegate(this);
    addSubview(m_scrollView);

    // The first page decides the layout for the whole strip; with several entries that page is the
    // copy of the last one.
    const bool captioned = pages > 0 && m_items.first().hasTitle();
    const QRectF dots = captioned ? QRectF(w - kCaptionedPageControlWidth, h - 16, kCaptionedPageControlWidth,
                                           kPageControlHeight)
                                  : QRectF(0, h - 16, w, kPageControlHeight);
    // Must exist before the content size and offset are set below, because scrollViewDidScroll
    // uses it without a null check.
    m_pageControl = new PageControl(dots);
    m_pageControl->setHidesForSinglePage(true);
    m_pageControl->setUserInteractionEnabled(false);
    // The two copies get no dot: 5 pages show 3 dots.
    m_pageControl->setNumberOfPages(pages >= 2 ? pages - 2 : pages);
    m_pageControl->setCurrentPage(0);
    if (captioned) {
        m_pageControl->setPageIndicatorTintColor(platform::ui::Appearance::lightGrayColor());
        m_pageControl->setCurrentPageIndicatorTintColor(Qt::white);
    } else {
        m_pageControl->setCurrentPageIndicatorTintColor(QVLook::tintColor());
        m_pageControl->setPageIndicatorTintColor(platform::ui::rgb(0, 0, 0, 0.345));
    }
    addSubview(m_pageControl);

    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this,
                   [this](TapGestureRecognizer *recognizer) { singleTapGestureRecognizer(recognizer); });
    platform::ui::addGestureRecognizer(m_scrollView, tap);
    const qreal pageHeight = m_scrollView->height();
    m_scrollView->setContentSize(QSizeF(m_scrollView->width() * pages, pageHeight));

    for (int i = 0; i < pages; ++i) {
        const QVFocusImageItem &item = m_items.at(i);
        auto *imageView = new ImageView(QRectF(i * w, 0, w, pageHeight));
        imageView->setClipsToBounds(true);
        imageView->setContentMode(ImageView::ContentMode::ScaleAspectFill);
        // A name that yields no app image is treated as an address and loaded from there.
        const QImage named = item.image().isEmpty() ? QImage() : platform::ui::Image::named(item.image());
        if (!named.isNull())
            imageView->setImage(named);
        else if (!item.image().isEmpty())
            imageView->setImageWithUrl(QUrl(item.image()));
        if (item.hasTitle()) {
            auto *band = new View(QRectF(0, h - kCaptionHeight, w, kCaptionHeight));
            band->setBackgroundColor(platform::ui::rgb(0, 0, 0, 0.3));
            imageView->addSubview(band);
            // At a width of 320 the caption runs from 5 to 245, exactly where the captioned
            // indicator begins.
            auto *caption = new Label(QRectF(5, h - kCaptionHeight, w - 80, kCaptionHeight));
            caption->setTextColor(Qt::white);
            caption->setTextAlignment(Qt::AlignLeft);
            caption->setFont(Label::systemFont(13, true));
            caption->setText(item.title());
            imageView->addSubview(caption);
        }
        m_scrollView->addSubview(imageView);
    }

    if (pages > 1) {
        // Page 0 is a copy, so the strip starts one page in, on the first real entry.
        m_scrollView->setContentOffset(QPointF(w, 0), false);
        if (m_isAutoPlay)
            scheduleSwitch();
    }
}

void QVFocusImageFrame::scheduleSwitch()
{
    Scheduler::instance().after(this, kSwitchIntervalMSecs, [this] { switchFocusImageItems(); });
}

void QVFocusImageFrame::windowDidChange(bool inWindow)
{
    // A carousel taken out of its header (or whose window closed) stops switching; one that comes back
    // starts a fresh interval.
    Scheduler &scheduler = Scheduler::instance();
    if (!inWindow) {
        scheduler.cancelAll(this);
        return;
    }
    // The pending check keeps a second chain from starting beside one that setupViews already
    // scheduled.
    if (m_isAutoPlay && pageCount() > 1 && scheduler.pendingCount(this) == 0)
        scheduleSwitch();
}

void QVFocusImageFrame::switchFocusImageItems()
{
    // Dropping the pending step first leaves at most one scheduled, even when this is called
    // directly.
    Scheduler::instance().cancelAll(this);
    const qreal w = pageWidth();
    if (w > 0) {
        const qreal targetX = m_scrollView->contentOffset().x() + m_scrollView->width();
        // Rounding down lands on a page edge: with width 320, offset 350 gives 670, page 2, target
        // 640.
        const int page = int(std::floor(targetX / w));
        moveToTargetPosition(page * w);
    }
    if (pageCount() > 1 && m_isAutoPlay)
        scheduleSwitch();
}

void QVFocusImageFrame::moveToTargetPosition(qreal targetX)
{
    m_scrollView->setContentOffset(QPointF(targetX, 0), true);
}

void QVFocusImageFrame::scrollViewDidScroll(ScrollView *scrollView)
{
    if (!scrollView)
        return;
    const int pages = pageCount();
    const qreal w = pageWidth();
    if (w <= 0)
        return;
    // While a finger holds the strip the jump waits: a drag places the content from where it began, so
    // a jump under the finger would be undone by its next move. It happens as the strip settles.
    if (pages >= 3 && !scrollView->isDragging()) {
        // With 5 pages of 320, offset 1280 jumps to 320 and offset 0 to 960. Neither target meets
        // a jump condition, so a repeated callback does not jump again.
        const float x = float(scrollView->contentOffset().x());
        if (x >= float(w * (pages - 1)))
            scrollView->setContentOffset(QPointF(w, 0), false);
        else if (x <= 0)
            scrollView->setContentOffset(QPointF(w * (pages - 2), 0), false);
    }
    // Half a page is added to pick the nearest page: offset 500 gives 660 / 320, page 2, which is
    // entry 1 once the leading copy is subtracted.
    int page = int(std::floor((scrollView->contentOffset().x() + w / 2) / w));
    const int dots = m_pageControl->numberOfPages();
    if (pages > 1)
        page -= 1;
    // The trailing copy counts as the first entry and the leading copy as the last.
    if (page >= dots)
        page = 0;
    else if (page < 0)
        page = qMax(0, dots - 1);
    // Compared before the indicator is updated, so the delegate hears only real changes and still
    // finds the old page in the indicator during the call.
    if (page != m_pageControl->currentPage() && m_delegate &&
        m_delegate->responds(QVFocusImageFrameDelegate::Operation::CurrentItem))
        m_delegate->focusImageFrameCurrentItem(this, page);
    m_pageControl->setCurrentPage(page);
}

void QVFocusImageFrame::scrollViewDidEndDragging(ScrollView *scrollView, bool willDecelerate)
{
    // A drag that ends with momentum is left to the scroll view.
    if (willDecelerate || !scrollView)
        return;
    const qreal w = pageWidth();
    if (w <= 0)
        return;
    const int page = int(std::floor((scrollView->contentOffset().x() + scrollView->width()) / w));
    moveToTargetPosition(page * w);
}

void QVFocusImageFrame::singleTapGestureRecognizer(TapGestureRecognizer *)
{
    const qreal width = m_scrollView->width();
    if (width <= 0)
        return;
    // The page at the strip's left edge counts, not the tap's position. The range check protects
    // the list access when there are no items or the strip is pulled past an end.
    const int page = int(std::floor(m_scrollView->contentOffset().x() / width));
    if (page < 0 || page >= pageCount())
        return;
    if (m_delegate && m_delegate->responds(QVFocusImageFrameDelegate::Operation::DidSelectItem))
        m_delegate->focusImageFrameDidSelectItem(this, m_items.at(page));
}

void QVFocusImageFrame::scrollToIndex(int index)
{
    const int pages = pageCount();
    if (pages < 2) {
        moveToTargetPosition(0);
    } else {
        // With 5 pages, index 1 goes to page 2, while 7 or -1 becomes entry 2 on page 3. A pending
        // automatic step is not postponed.
        if (index < 0 || index >= pages - 2)
            index = pages - 3;
        moveToTargetPosition(pageWidth() * (index + 1));
    }
    scrollViewDidScroll(m_scrollView);
}
