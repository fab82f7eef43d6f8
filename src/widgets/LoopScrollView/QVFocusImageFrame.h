#pragma once

#include <QList>
#include <QVariantList>

#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "widgets/LoopScrollView/QVFocusImageItem.h"

namespace platform::ui {
class PageControl;
class TapGestureRecognizer;
} // namespace platform::ui

class QVFocusImageFrameDelegate;

// Seconds between the automatic page switches.
inline constexpr double SWITCH_FOCUS_PICTURE_INTERVAL = 5.0;

// The banner of focus pictures at the top of a tab: full-width pages, each with an optional caption, that
// move on by themselves every 5 seconds, wrap around from the last picture to the first and back, and
// show a page indicator.
//
// With n > 1 entries the pages are a copy of the last entry, the n entries and a copy of the first; the
// carousel rests on real entries and, when a copy comes into view, jumps without animation to the entry
// it copies, so the strip seems endless.
//
// The switch runs on the scheduler with the carousel as its target: it stops while the carousel is out
// of a window and when it is destroyed, and starts again when the carousel comes back.
class QVFocusImageFrame : public platform::ui::View, public platform::ui::ScrollViewDelegate
{
    Q_OBJECT

public:
    static constexpr qreal kPageControlHeight = 10;
    static constexpr qreal kCaptionedPageControlWidth = 75;
    static constexpr qreal kCaptionHeight = 20;

    // `imageItems` holds one dictionary per entry ("title", "image", "tag").
    QVFocusImageFrame(const QRectF &frame, QVFocusImageFrameDelegate *delegate,
                      const QVariantList &imageItems, bool isAuto, QWidget *parent = nullptr);
    ~QVFocusImageFrame() override;

    QVFocusImageFrameDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVFocusImageFrameDelegate *delegate) { m_delegate = delegate; }
    bool isAutoPlay() const { return m_isAutoPlay; }
    // One item per page, copies included.
    const QList<QVFocusImageItem> &pageItems() const { return m_items; }
    platform::ui::ScrollView *scrollView() const { return m_scrollView; }
    platform::ui::PageControl *pageControl() const { return m_pageControl; }

    // Moves, animated, to the page of entry `index`; an index past the last entry (or negative) shows
    // the last entry.
    void scrollToIndex(int index);

    // The scroll view's delegate.
    void scrollViewDidScroll(platform::ui::ScrollView *scrollView) override;
    void scrollViewDidEndDragging(platform::ui::ScrollView *scrollView, bool willDecelerate) override;
    void singleTapGestureRecognizer(platform::ui::TapGestureRecognizer *recognizer);
    // One automatic step to the next page; schedules the next step while there is more than one page.
    void switchFocusImageItems();
    void moveToTargetPosition(qreal targetX);

private:
    void setupViews();
    void scheduleSwitch();
    void windowDidChange(bool inWindow);
    int pageCount() const { return int(m_items.size()); }
    qreal pageWidth() const { return width(); }

    QList<QVFocusImageItem> m_items;
    bool m_isAutoPlay = false;
    platform::ui::ScrollView *m_scrollView = nullptr;
    platform::ui::PageControl *m_pageControl = nullptr;
    QVFocusImageFrameDelegate *m_delegate = nullptr;
};
