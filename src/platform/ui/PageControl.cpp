/*
 * Draws the dots from a page count and a current page, and turns taps into page steps. All changes
 * of page go through setCurrentPage(), which clamps and repaints but sends nothing; endTracking()
 * alone reports ValueChanged. dotRect() serves both painting and hit testing, so the two always
 * agree.
 */
#include "platform/ui/PageControl.h"

#include <QPainter>

namespace platform::ui {

namespace {
const qreal kDot = 7;
// Distance from one dot's left edge to the next, which leaves a gap of 9.
const qreal kPitch = 16;
} // namespace

PageControl::PageControl(QWidget *parent) : PageControl(QRectF(), parent) {}

PageControl::PageControl(const QRectF &frame, QWidget *parent)
    : Control(frame, parent), m_pageColor(255, 255, 255, 90)
{
}

void PageControl::setNumberOfPages(int pages)
{
    m_numberOfPages = qMax(0, pages);
    // Clamps the page again to the new count: page 4 of 5 becomes page 2 when the count drops to
    // 3.
    setCurrentPage(m_currentPage);
    update();
}

void PageControl::setCurrentPage(int page)
{
    // With no pages the index is forced to 0, so set the count before the page.
    m_currentPage = m_numberOfPages > 0 ? qBound(0, page, m_numberOfPages - 1) : 0;
    update();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    update();
}

void PageControl::setPageIndicatorTintColor(const QColor &color)
{
    m_pageColor = color;
    update();
}

void PageControl::setCurrentPageIndicatorTintColor(const QColor &color)
{
    m_currentColor = color;
    update();
}

bool PageControl::isShowingDots() const
{
    return m_numberOfPages > 0 && !(m_hidesForSinglePage && m_numberOfPages <= 1);
}

QRectF PageControl::dotRect(int page) const
{
    // The last dot has no gap after it: 3 pages take 3 * 16 - 9 = 39, so in a width of 100 the
    // dots start at 30.5, 46.5 and 62.5.
    const qreal rowWidth = m_numberOfPages * kPitch - (kPitch - kDot);
    const qreal left = (width() - rowWidth) / 2;
    return QRectF(left + page * kPitch, (height() - kDot) / 2, kDot, kDot);
}

QSizeF PageControl::sizeForNumberOfPages(int pages)
{
    // The row plus one pitch of room on each side: 3 pages give 39 + 32 = 71.
    return QSizeF(pages > 0 ? pages * kPitch - (kPitch - kDot) + 2 * kPitch : 0, 37);
}

QSizeF PageControl::sizeThatFits(const QSizeF &) const
{
    return sizeForNumberOfPages(m_numberOfPages);
}

bool PageControl::beginTracking(const QPointF &)
{
    return isShowingDots();
}

void PageControl::endTracking(const QPointF &point, bool inside)
{
    if (!inside || !isShowingDots())
        return;
    const int before = m_currentPage;
    const QRectF current = dotRect(m_currentPage);
    // Only x counts, and a tap on the current dot itself does nothing.
    if (point.x() < current.left())
        setCurrentPage(m_currentPage - 1);
    else if (point.x() > current.right())
        setCurrentPage(m_currentPage + 1);
    // At either end the clamp leaves the page as it was, and then no event is sent.
    if (m_currentPage != before)
        sendActions(ValueChanged);
}

void PageControl::paintEvent(QPaintEvent *event)
{
    Control::paintEvent(event);
    if (!isShowingDots())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int page = 0; page < m_numberOfPages; ++page) {
        painter.setBrush(page == m_currentPage ? m_currentColor : m_pageColor);
        painter.drawEllipse(dotRect(page));
    }
}

} // namespace platform::ui
