#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>

#include "platform/layout/IndexPath.h"
#include "platform/ui/CollectionViewCell.h"
#include "platform/ui/CollectionViewFlowLayout.h"
#include "platform/ui/ScrollView.h"

namespace platform::ui {

class CollectionView;

// Supplies a collection's items; counts and cells are required. Not owned by the view.
class CollectionViewDataSource
{
public:
    enum class SupplementaryKind { Header, Footer };

    virtual ~CollectionViewDataSource() = default;
    virtual bool responds(DelegateOperation) const { return true; }

    virtual int numberOfSectionsInCollectionView(CollectionView *) { return 1; }
    virtual int collectionViewNumberOfItemsInSection(CollectionView *view, int section) = 0;
    // A cell from CollectionView::dequeueReusableCellWithReuseIdentifier.
    virtual CollectionViewCell *collectionViewCellForItemAtIndexPath(CollectionView *view,
                                                                     const IndexPath &indexPath) = 0;
    // The header or footer of a section (its index path has item 0), shown where the layout gives it
    // room. The view deletes it when a later call for the section answers another.
    virtual QWidget *collectionViewViewForSupplementaryElementOfKind(CollectionView *, SupplementaryKind,
                                                                     const IndexPath &)
    {
        return nullptr;
    }
};

// Told what the user does, and asked for the flow layout's sizes per item and section (a value that is
// not answered falls back to the layout's property).
class CollectionViewDelegate : public ScrollViewDelegate
{
public:
    virtual void collectionViewDidSelectItemAtIndexPath(CollectionView *, const IndexPath &) {}
    virtual void collectionViewDidDeselectItemAtIndexPath(CollectionView *, const IndexPath &) {}
    virtual void collectionViewWillDisplayCell(CollectionView *, CollectionViewCell *, const IndexPath &) {}
    virtual std::optional<QSizeF> collectionViewLayoutSizeForItemAtIndexPath(CollectionView *,
                                                                             const IndexPath &)
    {
        return {};
    }
    virtual std::optional<QMarginsF> collectionViewLayoutInsetForSectionAtIndex(CollectionView *, int)
    {
        return {};
    }
    virtual std::optional<qreal> collectionViewLayoutMinimumLineSpacingForSectionAtIndex(CollectionView *,
                                                                                         int)
    {
        return {};
    }
    virtual std::optional<qreal>
    collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(CollectionView *, int)
    {
        return {};
    }
    virtual std::optional<QSizeF> collectionViewLayoutReferenceSizeForHeaderInSection(CollectionView *, int)
    {
        return {};
    }
    virtual std::optional<QSizeF> collectionViewLayoutReferenceSizeForFooterInSection(CollectionView *, int)
    {
        return {};
    }
};

// A scrolling grid of items placed by a flow layout. As with tables, only the items in view have cells;
// cells come from the classes registered for their reuse identifiers and are reused as they scroll.
class CollectionView : public ScrollView
{
    Q_OBJECT

public:
    enum class ScrollPosition { None, Top, CenteredVertically, Bottom, Left, CenteredHorizontally, Right };

    // The view owns the layout; a null layout gets a default one.
    CollectionView(const QRectF &frame, std::unique_ptr<CollectionViewFlowLayout> layout,
                   QWidget *parent = nullptr);
    explicit CollectionView(QWidget *parent = nullptr);
    ~CollectionView() override;

    CollectionViewFlowLayout *collectionViewLayout() const { return m_layout.get(); }
    // Lays the items out again after the layout's properties changed.
    void invalidateLayout();

    CollectionViewDataSource *dataSource() const { return m_dataSource; }
    void setDataSource(CollectionViewDataSource *dataSource);
    CollectionViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(CollectionViewDelegate *delegate);

    // Cells for an identifier are made by the factory (or the class) registered for it.
    void registerCellFactory(const QString &identifier, const std::function<CollectionViewCell *()> &factory);
    template <typename Cell> void registerClass(const QString &identifier)
    {
        registerCellFactory(identifier, [] { return new Cell; });
    }
    // A reused cell reset by prepareForReuse, else a new one; never null (an unregistered identifier
    // is reported and gets a plain cell).
    CollectionViewCell *dequeueReusableCellWithReuseIdentifier(const QString &identifier,
                                                               const IndexPath &indexPath);

    void reloadData();
    int numberOfSections() const;
    int numberOfItemsInSection(int section) const;

    QRectF frameForItemAtIndexPath(const IndexPath &indexPath) const;
    IndexPath indexPathForItemAtPoint(const QPointF &point) const;
    CollectionViewCell *cellForItemAtIndexPath(const IndexPath &indexPath) const;
    IndexPath indexPathForCell(const CollectionViewCell *cell) const;
    QList<CollectionViewCell *> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleItems() const;
    void scrollToItemAtIndexPath(const IndexPath &indexPath, ScrollPosition position, bool animated);

    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }
    bool allowsMultipleSelection() const { return m_allowsMultipleSelection; }
    void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    QList<IndexPath> indexPathsForSelectedItems() const;
    // From code: the delegate is not told.
    void selectItemAtIndexPath(const IndexPath &indexPath, bool animated, ScrollPosition position);
    void deselectItemAtIndexPath(const IndexPath &indexPath, bool animated);

    void layoutSubviews() override;

protected:
    void contentOffsetDidChange() override;
    void touchesCancelled() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setUpCollection();
    void ensureLoaded() const;
    void prepareLayout();
    void layoutVisible();
    CollectionViewCell *obtainCell(const IndexPath &indexPath);
    void recycleCell(CollectionViewCell *cell);
    void layoutSupplementary(const QList<int> &sections);
    QWidget *supplementaryView(CollectionViewDataSource::SupplementaryKind kind, int section);

    std::unique_ptr<CollectionViewFlowLayout> m_layout;
    CollectionViewDataSource *m_dataSource = nullptr;
    CollectionViewDelegate *m_delegate = nullptr;
    QHash<QString, std::function<CollectionViewCell *()>> m_factories;
    QHash<QString, QList<CollectionViewCell *>> m_reusePool;
    QMap<IndexPath, CollectionViewCell *> m_visibleCells;
    QHash<int, QPointer<QWidget>> m_headerViews;
    QHash<int, QPointer<QWidget>> m_footerViews;
    QHash<int, QPointer<QWidget>> m_staleHeaderViews;
    QHash<int, QPointer<QWidget>> m_staleFooterViews;
    QSet<IndexPath> m_selected;
    IndexPath m_pressed;
    bool m_allowsSelection = true;
    bool m_allowsMultipleSelection = false;
    bool m_loaded = false;
    bool m_layingOut = false;
    QSizeF m_preparedSize;
};

} // namespace platform::ui
