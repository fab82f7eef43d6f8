/*
 * Shows a list of summary rows that slides in over the key window and goes away after a row is
 * chosen or the view is dismissed. The constructor builds the hidden view with its table at the
 * starting frame, and show() puts it on the window and moves the table to its end frame. A row tap
 * goes through chooseRow, other taps and swipes through selfViewDisAppear; both end in close(),
 * which fades the view and removes it. After m_opening or m_closing changes, updateTouchShield has
 * to run so the shield matches the new state.
 */
#include "feed/QVSummarizeView.h"

#include "core/VariantValue.h"
#include "core/feed/QVGrowMenuLayout.h"
#include "feed/QVSummarizeCell.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Label.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"

using platform::ui::Animation;
using platform::ui::GestureRecognizer;
using platform::ui::IndexPath;
using platform::ui::SwipeGestureRecognizer;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TapGestureRecognizer;
using platform::ui::View;
using platform::ui::Window;

namespace {
bool summarizeViewIsInCell(QWidget *widget)
{
    // The touched widget may be a label deep inside a cell, so its parents are searched too; a
    // null widget gives false.
    for (QWidget *step = widget; step; step = step->parentWidget())
        if (qobject_cast<QVSummarizeCell *>(step))
            return true;
    return false;
}
} // namespace

QVSummarizeView::QVSummarizeView(const QRectF &frame, const QVariantList &entries, QWidget *parent)
    : View(parent), m_dataArray(QVGrowMenuLayout::summaryRows(entries))
{
    // An explicit hide keeps Qt from showing the view along with its parent before show() is
    // called.
    QWidget::hide();
    // Only the size of `frame` is used: a frame at (10, 20) of 300 by 500 gives a view at (0, 0)
    // of that size.
    const QSizeF screen = frame.isEmpty() ? Window::keyScreenSize() : frame.size();
    setFrame(QRectF(QPointF(0, 0), screen));
    setBackgroundColor(Qt::transparent);

    const int rows = int(m_dataArray.size());
    m_tableView =
        new TableView(QVGrowMenuLayout::summaryPanelFrame(rows, screen, false), TableView::Style::Plain);
    m_tableView->setBackgroundColor(Qt::transparent);
    m_tableView->setSeparatorStyle(TableView::SeparatorStyle::None);
    m_tableView->setRowHeight(QVGrowMenuLayout::kSummaryRowHeight);
    m_tableView->setShowsVerticalScrollIndicator(false);
    // The swipe test in addGestures reads this setting back, so a list that does not scroll can
    // also be swiped away.
    m_tableView->setScrollEnabled(QVGrowMenuLayout::summaryScrolls(rows, screen.height()));
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    addSubview(m_tableView);
    addGestures();
    updateTouchShield();
}

QVSummarizeView::~QVSummarizeView() = default;

QVSummarizeViewDelegate *QVSummarizeView::delegate() const
{
    // Null once a QObject delegate has been destroyed; a delegate of another kind is returned as
    // stored and must outlive the view or be reset.
    return m_delegateIsObject && !m_delegateObject ? nullptr : m_delegate;
}

void QVSummarizeView::setDelegate(QVSummarizeViewDelegate *delegate)
{
    m_delegate = delegate;
    m_delegateObject = dynamic_cast<QObject *>(delegate);
    m_delegateIsObject = m_delegateObject != nullptr;
}

void QVSummarizeView::addGestures()
{
    // A tap on a row is the table's; a tap anywhere else closes. A swipe closes from anywhere but a list
    // that scrolls, where the finger moves the rows.
    auto *tap = new TapGestureRecognizer;
    tap->addTarget(this, [this] { selfViewDisAppear(); });
    // Space inside the table but below its last row belongs to no cell, so a tap there closes the
    // view as well.
    tap->setShouldReceiveTouch([this](GestureRecognizer *, QWidget *touched, const QPointF &) {
        return takesTouches() && !summarizeViewIsInCell(touched);
    });
    platform::ui::addGestureRecognizer(this, tap);
    for (const SwipeGestureRecognizer::DirectionFlag direction :
         {SwipeGestureRecognizer::Up, SwipeGestureRecognizer::Down, SwipeGestureRecognizer::Left,
          SwipeGestureRecognizer::Right}) {
        auto *swipe = new SwipeGestureRecognizer;
        swipe->setDirection(direction);
        swipe->addTarget(this, [this] { selfViewDisAppear(); });
        swipe->setShouldReceiveTouch([this](GestureRecognizer *, QWidget *, const QPointF &point) {
            return takesTouches() &&
                   !(m_tableView->isScrollEnabled() && m_tableView->frame().contains(point));
        });
        platform::ui::addGestureRecognizer(this, swipe);
    }
}

void QVSummarizeView::updateTouchShield()
{
    if (!m_touchShield) {
        // Made on the first call and then reused; the flexible width and height keep it covering
        // the view if the size changes.
        m_touchShield = new View(bounds());
        m_touchShield->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
        addSubview(m_touchShield);
    }
    m_touchShield->setVisible(!takesTouches());
    // Raised above the table so that it, and not a row, lies under the finger while touches do not
    // count.
    if (!takesTouches())
        m_touchShield->raise();
}

void QVSummarizeView::show()
{
    Window *window = Window::keyWindow();
    // With no key window there is nothing to show on: a view without a parent schedules its own
    // deletion, one with a parent stays hidden. m_shown is still false then, so show() can be
    // tried again.
    if (!window) {
        if (!parentWidget())
            deleteLater();
        return;
    }
    if (m_shown)
        return;
    m_shown = true;
    window->addOverlay(this);
    // The qualified call matters: a plain show() would call this method again and return at the
    // m_shown test, leaving the view hidden.
    QWidget::show();
    raise();
    const int rows = int(m_dataArray.size());
    // Read once the view is on the window, so the end frame is worked out from the size it has
    // there.
    const QSizeF screen = size();
    QPointer<QVSummarizeView> self(this);
    Animation::animate(
        QVGrowMenuLayout::kSummarySlideSeconds,
        [this, rows, screen] {
            m_tableView->setFrame(QVGrowMenuLayout::summaryPanelFrame(rows, screen, true));
        },
        [self](bool) {
            if (!self)
                return;
            self->m_opening = false;
            self->updateTouchShield();
        });
}

// Leaves without a choice: a listener that responds to it is asked for the main side menu, then
// the view fades. Once closing has begun, further gestures do nothing.
void QVSummarizeView::selfViewDisAppear()
{
    if (m_closing)
        return;
    if (QVSummarizeViewDelegate *listener = delegate();
        listener && listener->responds(QVSummarizeViewDelegate::Operation::SummarizeViewShowMainSideMenu))
        listener->summarizeViewShowMainSideMenu();
    close();
}

void QVSummarizeView::chooseRow(int row)
{
    if (m_closing || row < 0 || row >= m_dataArray.size())
        return;
    // Closing comes first, so m_closing is already set when the listener hears the choice and a
    // second row cannot be reported. With 3 rows, 0 to 2 are accepted and 3 is ignored.
    close();
    if (QVSummarizeViewDelegate *listener = delegate();
        listener && listener->responds(QVSummarizeViewDelegate::Operation::SummarizeViewFeedbackData))
        listener->summarizeView(this, QVGrowMenuLayout::summaryChoice(m_dataArray, row));
}

void QVSummarizeView::close()
{
    if (m_closing)
        return;
    // Set before the shield is updated, which raises it over the rows for the length of the fade.
    // The view is removed only when the fade ends.
    m_closing = true;
    updateTouchShield();
    QPointer<QVSummarizeView> self(this);
    Animation::animate(
        QVGrowMenuLayout::kSummaryCloseSeconds, [this] { setAlpha(0); },
        [self](bool) {
            if (self)
                self->removeFromSuperview();
        });
}

int QVSummarizeView::tableViewNumberOfRowsInSection(TableView *, int)
{
    return int(m_dataArray.size());
}

TableViewCell *QVSummarizeView::tableViewCellForRowAtIndexPath(TableView *tableView,
                                                               const IndexPath &indexPath)
{
    // The cast gives null when no cell can be reused, and a new one is made. Title and shade are
    // both set below in either case, since a reused cell still carries those of another row.
    auto *cell = qobject_cast<QVSummarizeCell *>(
        tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(QVSummarizeCell::kReuseIdentifier)));
    if (!cell)
        cell = new QVSummarizeCell;
    const int row = indexPath.row();
    cell->contenLabel()->setText(
        VariantValue::textValue(m_dataArray.value(row).toMap().value(QStringLiteral("title"))));
    cell->contenLabel()->setBackgroundColor(QVGrowMenuLayout::summaryRowColor(row, int(m_dataArray.size())));
    return cell;
}

void QVSummarizeView::tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath)
{
    // chooseRow itself tests only m_closing and the row's range, so the wider touch test has to be
    // made here.
    if (!takesTouches())
        return;
    chooseRow(indexPath.row());
}
