/*
 * Shows the items of a data source in a scrolling view, keeping cells only for those the layout
 * places in the visible rectangle. Loading is lazy: a new data source or delegate only marks the
 * view unloaded, and the next layout or query runs reloadData(), which prepares the layout and
 * then fills the view through layoutVisible(). Scrolling comes back to layoutVisible(), which
 * moves cells between the visible map and the reuse pools. Selection is held by index path rather
 * than by cell, so it survives scrolling but not a reload.
 */
#include "platform/ui/CollectionView.h"

#include <QDebug>
#include <QMouseEvent>

namespace platform::ui {

namespace {
constexpr int kMaxPooledCellsPerIdentifier = 64;
} // namespace

CollectionView::CollectionView(QWidget *parent) : CollectionView(QRectF(), nullptr, parent) {}

CollectionView::CollectionView(const QRectF &frame, std::unique_ptr<CollectionViewFlowLayout> layout,
                               QWidget *parent)
    : ScrollView(frame, parent),
      m_layout(layout ? std::move(layout) : std::make_unique<CollectionViewFlowLayout>())
{
    setUpCollection();
}

CollectionView::~CollectionView()
{
    // Neither object is owned. Both pointers, and the copy ScrollView was given, are dropped first
    // so that the rest of the teardown cannot call through them.
    m_dataSource = nullptr;
    m_delegate = nullptr;
    ScrollView::setDelegate(nullptr);
}

void CollectionView::setUpCollection()
{
    if (m_layout->scrollDirection() == CollectionViewFlowLayout::ScrollDirection::Vertical)
        setAlwaysBounceVertical(true);
    else
        setAlwaysBounceHorizontal(true);
}

void CollectionView::invalidateLayout()
{
    // The scroll direction may be what changed, so the bounce of the other axis is switched off as
    // well.
    if (m_layout->scrollDirection() == CollectionViewFlowLayout::ScrollDirection::Vertical) {
        setAlwaysBounceHorizontal(false);
        setAlwaysBounceVertical(true);
    } else {
        setAlwaysBounceVertical(false);
        setAlwaysBounceHorizontal(true);
    }
    // Before the first load there is nothing to redo, since loading prepares the layout anyway.
    // Unlike reloadData(), this keeps the selection and the cells still in view.
    if (m_loaded) {
        prepareLayout();
        layoutVisible();
    }
}

void CollectionView::setDataSource(CollectionViewDataSource *dataSource)
{
    m_dataSource = dataSource;
    // Nothing is asked of the new source here; the cells of the old one stay until the next layout
    // or query reloads.
    m_loaded = false;
    setNeedsLayout();
}

void CollectionView::setDelegate(CollectionViewDelegate *delegate)
{
    m_delegate = delegate;
    ScrollView::setDelegate(delegate);
    // The delegate also supplies item sizes and spacing, so a layout prepared with the previous
    // one no longer holds. The reload this causes clears the selection too.
    if (m_loaded) {
        m_loaded = false;
        setNeedsLayout();
    }
}

void CollectionView::registerCellFactory(const QString &identifier,
                                         const std::function<CollectionViewCell *()> &factory)
{
    m_factories.insert(identifier, factory);
}

CollectionViewCell *CollectionView::dequeueReusableCellWithReuseIdentifier(const QString &identifier,
                                                                           const IndexPath &)
{
    QList<CollectionViewCell *> &pool = m_reusePool[identifier];
    if (!pool.isEmpty()) {
        // The cell recycled last is taken first. Taking it out of the pool keeps it from being
        // handed out twice.
        CollectionViewCell *cell = pool.takeLast();
        cell->prepareForReuse();
        return cell;
    }
    CollectionViewCell *cell = nullptr;
    if (auto factory = m_factories.value(identifier))
        cell = factory();
    if (!cell) {
        qWarning().noquote() << "CollectionView: no cell class registered for" << identifier;
        cell = new CollectionViewCell;
    }
    // recycleCell() picks the pool by this identifier, so it must be the one the cell was asked
    // for under.
    cell->m_reuseIdentifier = identifier;
    // The cell stays hidden until layoutVisible() has given it a frame and shows it.
    cell->hide();
    cell->setParent(this);
    return cell;
}

// Lets const queries trigger the first load, so a caller gets real answers without waiting for a
// layout pass.
void CollectionView::ensureLoaded() const
{
    if (!m_loaded)
        const_cast<CollectionView *>(this)->reloadData();
}

void CollectionView::prepareLayout()
{
    m_layout->prepare(this);
    // Remembered so that layoutSubviews() can tell when a resize has made the prepared layout out
    // of date.
    m_preparedSize = size();
    setContentSize(m_layout->contentSize());
}

void CollectionView::reloadData()
{
    // Set before any callback: a data source or delegate that queries the view during the reload
    // would otherwise start another reload from ensureLoaded().
    m_loaded = true;
    for (CollectionViewCell *cell : std::as_const(m_visibleCells))
        recycleCell(cell);
    m_visibleCells.clear();
    // Section views are asked for again; one answered before is let go when another takes its place.
    auto retire = [](QHash<int, QPointer<QWidget>> &views, QHash<int, QPointer<QWidget>> &stale) {
        // The old views are hidden and set aside, not deleted, because the data source may answer
        // with the same view again; supplementaryView() settles that per section. An entry whose
        // view was destroyed elsewhere is null and is skipped.
        for (auto it = views.cbegin(); it != views.cend(); ++it) {
            if (!it.value())
                continue;
            it.value()->hide();
            stale.insert(it.key(), it.value());
        }
        views.clear();
    };
    retire(m_headerViews, m_staleHeaderViews);
    retire(m_footerViews, m_staleFooterViews);
    // The old index paths may now name other items, so selection and press are forgotten. The
    // delegate is not told.
    m_selected.clear();
    m_pressed = IndexPath();
    prepareLayout();
    const QPointF clamped = clampedOffset(contentOffset());
    // Shorter content can leave the offset past its end. It is pulled back only when no drag or
    // deceleration is moving it.
    if (!isDragging() && !isDecelerating() && clamped != contentOffset())
        setContentOffset(clamped);
    layoutVisible();
}

int CollectionView::numberOfSections() const
{
    ensureLoaded();
    return m_layout->numberOfSections();
}

int CollectionView::numberOfItemsInSection(int section) const
{
    ensureLoaded();
    return m_layout->numberOfItemsInSection(section);
}

QRectF CollectionView::frameForItemAtIndexPath(const IndexPath &indexPath) const
{
    ensureLoaded();
    return m_layout->frameForItem(indexPath);
}

IndexPath CollectionView::indexPathForItemAtPoint(const QPointF &point) const
{
    ensureLoaded();
    // A tiny rectangle lets the layout's rectangle search answer for a point, which is in content
    // coordinates. A point between items gives an invalid index path.
    const QList<IndexPath> paths = m_layout->indexPathsForItemsInRect(QRectF(point, QSizeF(0.01, 0.01)));
    return paths.isEmpty() ? IndexPath() : paths.first();
}

CollectionViewCell *CollectionView::cellForItemAtIndexPath(const IndexPath &indexPath) const
{
    ensureLoaded();
    return m_visibleCells.value(indexPath, nullptr);
}

IndexPath CollectionView::indexPathForCell(const CollectionViewCell *cell) const
{
    // Searches by value, so the cost grows with the cells in view. A pooled cell is not in the map
    // and gives an invalid index path.
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it)
        if (it.value() == cell)
            return it.key();
    return IndexPath();
}

QList<CollectionViewCell *> CollectionView::visibleCells() const
{
    ensureLoaded();
    return m_visibleCells.values();
}

QList<IndexPath> CollectionView::indexPathsForVisibleItems() const
{
    ensureLoaded();
    return m_visibleCells.keys();
}

void CollectionView::layoutSubviews()
{
    ensureLoaded();
    // The new size must be laid out before the base class does its own layout, which would
    // otherwise work with the old content size.
    if (m_preparedSize != size())
        prepareLayout();
    ScrollView::layoutSubviews();
}

void CollectionView::contentOffsetDidChange()
{
    // A scroll before the first load does not force one.
    if (m_loaded)
        layoutVisible();
}

CollectionViewCell *CollectionView::obtainCell(const IndexPath &indexPath)
{
    CollectionViewCell *cell = m_dataSource->collectionViewCellForItemAtIndexPath(this, indexPath);
    if (!cell) {
        qWarning("CollectionView: the data source gave no cell for item %d of section %d", indexPath.item(),
                 indexPath.section());
        cell = new CollectionViewCell;
    }
    // A cell about to be shown must not stay in a pool as well, or a later dequeue could give it
    // to a second item.
    m_reusePool[cell->reuseIdentifier()].removeOne(cell);
    if (cell->parentWidget() != this) {
        cell->hide();
        cell->setParent(this);
    }
    return cell;
}

void CollectionView::recycleCell(CollectionViewCell *cell)
{
    cell->hide();
    // A pressed cell can be recycled while still highlighted, and the next item to use it must not
    // start out that way.
    cell->setHighlighted(false);
    QList<CollectionViewCell *> &pool = m_reusePool[cell->reuseIdentifier()];
    pool << cell;
    // Beyond 64 cells for one identifier the oldest goes. deleteLater() waits for the event loop,
    // so code still running with that cell does not lose it midway.
    while (pool.size() > kMaxPooledCellsPerIdentifier)
        pool.takeFirst()->deleteLater();
}

void CollectionView::layoutVisible()
{
    // Placing cells runs data source and delegate code that may scroll the view and so come back
    // here; `m_layingOut` turns such a nested call away while the maps are being changed.
    if (!m_loaded || m_layingOut || !m_dataSource)
        return;
    m_layingOut = true;
    const QRectF visible(contentOffset(), size());
    const QList<IndexPath> needed = m_layout->indexPathsForItemsInRect(visible);
    const QSet<IndexPath> neededSet(needed.cbegin(), needed.cend());
    // Cells that left the view are recycled before new ones are requested, so the data source can
    // dequeue them for the items coming in during this same pass.
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end();) {
        if (neededSet.contains(it.key())) {
            ++it;
            continue;
        }
        recycleCell(it.value());
        it = m_visibleCells.erase(it);
    }
    for (const IndexPath &indexPath : needed) {
        if (m_visibleCells.contains(indexPath))
            continue;
        CollectionViewCell *cell = obtainCell(indexPath);
        // Entered in the map before the delegate is called, so that cellForItemAtIndexPath()
        // already finds the cell from within that call.
        m_visibleCells.insert(indexPath, cell);
        cell->setFrame(m_layout->frameForItem(indexPath));
        // A reused cell carries the state of its former item, so selection is set either way, from
        // the stored index paths.
        cell->setSelected(m_selected.contains(indexPath));
        if (m_delegate && m_delegate->responds(DelegateOperation::WillDisplayItem))
            m_delegate->collectionViewWillDisplayCell(this, cell, indexPath);
        cell->show();
    }
    // Cells that stayed in view may have moved, for instance after invalidateLayout(), so their
    // frames are set again too.
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it)
        it.value()->setFrame(m_layout->frameForItem(it.key()));
    layoutSupplementary(m_layout->sectionsInRect(visible));
    m_layingOut = false;
}

QWidget *CollectionView::supplementaryView(CollectionViewDataSource::SupplementaryKind kind, int section)
{
    const bool header = kind == CollectionViewDataSource::SupplementaryKind::Header;
    QHash<int, QPointer<QWidget>> &views = header ? m_headerViews : m_footerViews;
    // A section keeps its view until the next reload. One destroyed elsewhere reads as null here
    // and is requested again.
    if (QWidget *existing = views.value(section))
        return existing;
    if (!m_dataSource->responds(DelegateOperation::ViewForSupplementaryElement))
        return nullptr;
    QWidget *view =
        m_dataSource->collectionViewViewForSupplementaryElementOfKind(this, kind, IndexPath(section, 0));
    // The view set aside by reloadData() is settled only now that the data source has answered: it
    // is deleted if another view, or none, takes its place, and kept if it came back.
    const QPointer<QWidget> old = (header ? m_staleHeaderViews : m_staleFooterViews).take(section);
    if (old && old != view)
        old->deleteLater();
    // No answer is remembered for a null view, so the data source is asked again on the next pass
    // that has room for it.
    if (!view)
        return nullptr;
    if (view->parentWidget() != this) {
        view->hide();
        view->setParent(this);
    }
    views.insert(section, view);
    return view;
}

void CollectionView::layoutSupplementary(const QList<int> &sections)
{
    const QSet<int> wanted(sections.cbegin(), sections.cend());
    // Headers and footers that leave the view are only hidden; they stay tied to their section and
    // are not pooled like cells.
    for (auto *views : {&m_headerViews, &m_footerViews})
        for (auto it = views->cbegin(); it != views->cend(); ++it)
            if (it.value() && !wanted.contains(it.key()))
                it.value()->hide();
    for (int section : sections) {
        for (auto kind : {CollectionViewDataSource::SupplementaryKind::Header,
                          CollectionViewDataSource::SupplementaryKind::Footer}) {
            const bool header = kind == CollectionViewDataSource::SupplementaryKind::Header;
            const QRectF frame =
                header ? m_layout->frameForHeader(section) : m_layout->frameForFooter(section);
            // An empty frame means the layout gives this header or footer no room, so the data
            // source is not asked for it.
            if (frame.isEmpty())
                continue;
            if (QWidget *view = supplementaryView(kind, section)) {
                setFrameOf(view, frame);
                view->show();
            }
        }
    }
}

void CollectionView::scrollToItemAtIndexPath(const IndexPath &indexPath, ScrollPosition position,
                                             bool animated)
{
    ensureLoaded();
    const QRectF frame = m_layout->frameForItem(indexPath);
    // A null frame is taken as the layout's answer for an item it does not have.
    if (frame.isNull()) {
        qWarning() << "CollectionView: cannot scroll to" << indexPath << "- no such item";
        return;
    }
    // Starting from the current offset, each named position changes one axis and leaves the other
    // where it is.
    QPointF target = contentOffset();
    switch (position) {
    case ScrollPosition::Top:
        target.setY(frame.top());
        break;
    case ScrollPosition::CenteredVertically:
        // An item 100 high at 1000 in a view 400 high is centred by an offset of 1050 - 200 = 850.
        target.setY(frame.center().y() - height() / 2);
        break;
    case ScrollPosition::Bottom:
        target.setY(frame.bottom() - height());
        break;
    case ScrollPosition::Left:
        target.setX(frame.left());
        break;
    case ScrollPosition::CenteredHorizontally:
        target.setX(frame.center().x() - width() / 2);
        break;
    case ScrollPosition::Right:
        target.setX(frame.right() - width());
        break;
    // Moves only as far as needed, and not at all if the item is in full view. At offset 0 in a
    // view 500 high, an item from 480 to 560 gives 560 - 500 = 60.
    case ScrollPosition::None: {
        const QRectF visible(contentOffset(), size());
        if (frame.top() < visible.top())
            target.setY(frame.top());
        else if (frame.bottom() > visible.bottom())
            target.setY(frame.bottom() - height());
        if (frame.left() < visible.left())
            target.setX(frame.left());
        else if (frame.right() > visible.right())
            target.setX(frame.right() - width());
        break;
    }
    }
    // Clamping means an item near either end of the content may not reach the position asked for.
    setContentOffset(clampedOffset(target), animated);
}

QList<IndexPath> CollectionView::indexPathsForSelectedItems() const
{
    QList<IndexPath> paths(m_selected.cbegin(), m_selected.cend());
    // The set has no order of its own; sorting gives callers a stable one.
    std::sort(paths.begin(), paths.end());
    return paths;
}

void CollectionView::selectItemAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position)
{
    ensureLoaded();
    if (m_layout->frameForItem(indexPath).isNull())
        return;
    if (!m_allowsMultipleSelection) {
        // The loop runs over a copied list, so deselecting may change the set meanwhile.
        for (const IndexPath &old : indexPathsForSelectedItems())
            if (old != indexPath)
                deselectItemAtIndexPath(old, false);
    }
    m_selected.insert(indexPath);
    // An item out of view has no cell to mark; layoutVisible() marks it when it scrolls in.
    if (CollectionViewCell *cell = m_visibleCells.value(indexPath))
        cell->setSelected(true);
    if (position != ScrollPosition::None)
        scrollToItemAtIndexPath(indexPath, position, animated);
}

void CollectionView::deselectItemAtIndexPath(const IndexPath &indexPath, bool)
{
    if (!m_selected.remove(indexPath))
        return;
    if (CollectionViewCell *cell = m_visibleCells.value(indexPath))
        cell->setSelected(false);
}

void CollectionView::touchesCancelled()
{
    if (CollectionViewCell *cell = m_visibleCells.value(m_pressed))
        cell->setHighlighted(false);
    // With the press forgotten, the release that follows selects nothing.
    m_pressed = IndexPath();
}

void CollectionView::mousePressEvent(QMouseEvent *event)
{
    ScrollView::mousePressEvent(event);
    // Cleared before the early return, so a press that cannot select leaves no earlier item behind
    // for the release.
    m_pressed = IndexPath();
    if (event->button() != Qt::LeftButton || !m_allowsSelection)
        return;
    // The event is in view coordinates and the layout in content coordinates: a press at y 120
    // with the view scrolled by 300 looks for an item at 420.
    m_pressed = indexPathForItemAtPoint(event->position() + contentOffset());
    if (CollectionViewCell *cell = m_visibleCells.value(m_pressed))
        cell->setHighlighted(true);
}

void CollectionView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // Copied and cleared first, so the press is over before any delegate call, which may reload
    // the view.
    const IndexPath indexPath = m_pressed;
    m_pressed = IndexPath();
    if (!indexPath.isValid())
        return;
    if (CollectionViewCell *cell = m_visibleCells.value(indexPath))
        cell->setHighlighted(false);
    // The release must fall on the item that was pressed. The offset is read afresh, so content
    // that moved in between counts.
    if (indexPathForItemAtPoint(event->position() + contentOffset()) != indexPath)
        return;
    // A tap on a selected item of a multiple selection takes it out again.
    if (m_allowsMultipleSelection && m_selected.contains(indexPath)) {
        deselectItemAtIndexPath(indexPath, false);
        if (m_delegate && m_delegate->responds(DelegateOperation::DidDeselectItem))
            m_delegate->collectionViewDidDeselectItemAtIndexPath(this, indexPath);
        return;
    }
    if (!m_allowsMultipleSelection) {
        // Done here although selectItemAtIndexPath() would also deselect the others, because that
        // path does not tell the delegate. Each deselection is reported before the new selection.
        for (const IndexPath &old : indexPathsForSelectedItems()) {
            if (old == indexPath)
                continue;
            deselectItemAtIndexPath(old, false);
            if (m_delegate && m_delegate->responds(DelegateOperation::DidDeselectItem))
                m_delegate->collectionViewDidDeselectItemAtIndexPath(this, old);
        }
    }
    selectItemAtIndexPath(indexPath, false, ScrollPosition::None);
    // In single selection a tap on the item already selected is reported again.
    if (m_delegate && m_delegate->responds(DelegateOperation::DidSelectItem))
        m_delegate->collectionViewDidSelectItemAtIndexPath(this, indexPath);
}

} // namespace platform::ui
