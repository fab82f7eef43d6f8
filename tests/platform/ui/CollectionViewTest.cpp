/*
 * Checks how a collection view places its items and how it recycles their cells. One small data
 * source and delegate feeds both tests: it reports item counts, hands out labelled cells,
 * optionally gives sizes and records taps. The parameterised test loads a flow layout with the
 * numbers of one case, reloads, and compares selected item frames and the content size with values
 * worked out by hand. The other scrolls through a long grid in a shown window, counting cells and
 * checking their texts, then jumps to an item and taps its neighbour. In both, the cell class is
 * registered and the data source set before the reload that needs them.
 */
#include <cmath>
#include <memory>
#include <optional>

#include <gtest/gtest.h>

#include "Finger.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/Label.h"
#include "support/Pump.h"

using platform::ui::CollectionView;
using platform::ui::CollectionViewCell;
using platform::ui::CollectionViewFlowLayout;
using platform::ui::DelegateOperation;
using platform::ui::IndexPath;
using platform::ui::Label;
using platform::ui::View;

namespace {

class NumberCell : public CollectionViewCell
{
public:
    NumberCell()
    {
        label = new Label;
        contentView()->addSubview(label);
        ++made;
    }
    Label *label;
    // Counts constructions and never goes down when a cell is destroyed. It is shared by every
    // test in the process, so a test that reads it must reset it first.
    static inline int made = 0;
};

// Items in sections, with optional per-item sizes; records selections.
class Items : public platform::ui::CollectionViewDataSource, public platform::ui::CollectionViewDelegate
{
public:
    // One entry per section, so the list's length is the number of sections: {2, 4} means two
    // sections with two and four items.
    QList<int> counts;
    // May be left empty; responds() then denies SizeForItem, and the layout's own item size
    // applies.
    std::function<QSizeF(const IndexPath &)> size;
    QList<IndexPath> selected;

    bool responds(DelegateOperation op) const override
    {
        // Only SizeForItem depends on the case. Without this answer the size callback below could
        // call an empty std::function, which throws std::bad_function_call.
        return op != DelegateOperation::SizeForItem || bool(size);
    }
    int numberOfSectionsInCollectionView(CollectionView *) override { return int(counts.size()); }
    int collectionViewNumberOfItemsInSection(CollectionView *, int section) override
    {
        // value() yields 0 for a section outside the list, where indexing would assert or read out
        // of bounds.
        return counts.value(section);
    }
    CollectionViewCell *collectionViewCellForItemAtIndexPath(CollectionView *view,
                                                             const IndexPath &path) override
    {
        // The cast is unchecked and holds because both tests register NumberCell under "n".
        // Registering another class under that identifier would make the label access undefined.
        auto *cell = static_cast<NumberCell *>(
            view->dequeueReusableCellWithReuseIdentifier(QStringLiteral("n"), path));
        // Set on every dequeue, since a recycled cell still carries the text of its earlier item.
        // The section and item in the text, such as "0-1501", let a test tell which item a cell
        // was last filled for.
        cell->label->setText(QStringLiteral("%1-%2").arg(path.section()).arg(path.item()));
        return cell;
    }
    std::optional<QSizeF> collectionViewLayoutSizeForItemAtIndexPath(CollectionView *,
                                                                     const IndexPath &path) override
    {
        return size(path);
    }
    void collectionViewDidSelectItemAtIndexPath(CollectionView *, const IndexPath &path) override
    {
        selected << path;
    }
};

struct FlowCase
{
    const char *name;
    CollectionViewFlowLayout::ScrollDirection direction;
    QSizeF viewSize;
    QSizeF itemSize;
    // The minimum gap between neighbours in one line; full lines may end up with a wider one.
    qreal interitem;
    // In QMarginsF order: left, top, right, bottom.
    QMarginsF inset;
    // Only the extent along the scroll direction matters in these cases: the height when vertical,
    // as in (0, 30), the width when sideways, as in (30, 0).
    QSizeF header;
    QSizeF footer;
    QList<int> counts;
    std::function<QSizeF(const IndexPath &)> size;
    // Just the items worth checking, not the whole section.
    QList<std::pair<IndexPath, QRectF>> expected;
    QSizeF contentSize;
};

class FlowLayoutTest : public ::testing::TestWithParam<FlowCase>
{
};

} // namespace

// Items flow into lines that wrap at the view's width (vertical) or height (sideways); full lines share
// their spare room between items, the last line keeps the spacing of the line above it (or the minimum
// when that would not fit), short items sit in the middle of their line, and each section starts a new
// line after its header and inset.
TEST_P(FlowLayoutTest, ItemFrames)
{
    const FlowCase &c = GetParam();
    auto layout = std::make_unique<CollectionViewFlowLayout>();
    layout->setScrollDirection(c.direction);
    layout->setItemSize(c.itemSize);
    layout->setMinimumInteritemSpacing(c.interitem);
    // The same in every case, so all expected line positions build on it: rows of 100 start at 0,
    // 110 and 220.
    layout->setMinimumLineSpacing(10);
    layout->setSectionInset(c.inset);
    layout->setHeaderReferenceSize(c.header);
    layout->setFooterReferenceSize(c.footer);
    // Declared before the view, which is given plain pointers to it, so that it is destroyed after
    // the view.
    Items items;
    items.counts = c.counts;
    items.size = c.size;
    CollectionView view(QRectF(QPointF(0, 0), c.viewSize), std::move(layout));
    view.registerClass<NumberCell>(QStringLiteral("n"));
    view.setDataSource(&items);
    view.setDelegate(&items);
    view.reloadData();
    for (const auto &[path, frame] : c.expected) {
        const QRectF actual = view.frameForItemAtIndexPath(path);
        // Positions get a tolerance because shared-out gaps such as 50/3 have no exact
        // floating-point value; sizes pass through undivided.
        EXPECT_NEAR(actual.x(), frame.x(), 0.01) << c.name << " item " << path.item();
        EXPECT_NEAR(actual.y(), frame.y(), 0.01) << c.name << " item " << path.item();
        EXPECT_EQ(actual.size(), frame.size()) << c.name << " item " << path.item();
    }
    EXPECT_EQ(view.contentSize(), c.contentSize) << c.name;
}

using Direction = CollectionViewFlowLayout::ScrollDirection;
using Frames = QList<std::pair<IndexPath, QRectF>>;

// In the second case 320 less the side insets leaves 290, which holds four items of 60 with gaps
// of 5 (255) but not five (320). The spare 290 - 240 = 50 is split over three gaps, and the last
// line reuses that 50/3. Its top is header 30 + inset 10 + item 60 + line gap 10 = 110, and the
// content ends at 110 + 60 + 10 = 180.
INSTANTIATE_TEST_SUITE_P(
    Cases, FlowLayoutTest,
    ::testing::Values(FlowCase{"vertical grid",
                               Direction::Vertical,
                               QSizeF(320, 480),
                               QSizeF(100, 100),
                               10,
                               {},
                               {},
                               {},
                               {7},
                               {},
                               Frames{{IndexPath(0, 1), QRectF(110, 0, 100, 100)},
                                      {IndexPath(0, 4), QRectF(110, 110, 100, 100)},
                                      {IndexPath(0, 6), QRectF(0, 220, 100, 100)}},
                               QSizeF(320, 320)},
                      FlowCase{"insets, header and a short last line",
                               Direction::Vertical,
                               QSizeF(320, 480),
                               QSizeF(60, 60),
                               5,
                               QMarginsF(15, 10, 15, 10),
                               QSizeF(0, 30),
                               {},
                               {6},
                               {},
                               Frames{{IndexPath(0, 0), QRectF(15, 40, 60, 60)},
                                      {IndexPath(0, 3), QRectF(15 + 3 * (60 + 50.0 / 3), 40, 60, 60)},
                                      {IndexPath(0, 5), QRectF(15 + 60 + 50.0 / 3, 110, 60, 60)}},
                               QSizeF(320, 180)},
                      FlowCase{"sideways columns",
                               Direction::Horizontal,
                               QSizeF(320, 250),
                               QSizeF(100, 100),
                               10,
                               {},
                               {},
                               {},
                               {5},
                               {},
                               Frames{{IndexPath(0, 1), QRectF(0, 150, 100, 100)},
                                      {IndexPath(0, 2), QRectF(110, 0, 100, 100)},
                                      {IndexPath(0, 4), QRectF(220, 0, 100, 100)}},
                               QSizeF(320, 250)},
                      FlowCase{"sizes per item",
                               Direction::Vertical,
                               QSizeF(300, 480),
                               {},
                               10,
                               {},
                               {},
                               {},
                               {4},
                               [](const IndexPath &p) {
                                   // 100 + 150 fill the first line, leaving a gap of 50. Repeating
                                   // it below would need 80 + 50 + 200 = 330 of 300, so the gap
                                   // drops to 10 and the last item starts at 90. Being 40 high in
                                   // a line of 60, it sits 10 lower, at 60.
                                   static const QList<QSizeF> sizes{QSizeF(100, 40), QSizeF(150, 40),
                                                                    QSizeF(80, 60), QSizeF(200, 40)};
                                   return sizes.at(p.item());
                               },
                               Frames{{IndexPath(0, 1), QRectF(150, 0, 150, 40)},
                                      {IndexPath(0, 2), QRectF(0, 50, 80, 60)},
                                      {IndexPath(0, 3), QRectF(90, 60, 200, 40)}},
                               QSizeF(300, 110)},
                      FlowCase{"sections with footers",
                               Direction::Vertical,
                               QSizeF(320, 480),
                               QSizeF(100, 100),
                               10,
                               {},
                               {},
                               QSizeF(0, 20),
                               {2, 4},
                               {},
                               Frames{{IndexPath(0, 1), QRectF(110, 0, 100, 100)},
                                      {IndexPath(1, 0), QRectF(0, 120, 100, 100)},
                                      {IndexPath(1, 3), QRectF(0, 230, 100, 100)}},
                               QSizeF(320, 350)},
                      FlowCase{"sideways with insets",
                               Direction::Horizontal,
                               QSizeF(320, 130),
                               QSizeF(50, 50),
                               10,
                               QMarginsF(8, 5, 8, 5),
                               QSizeF(30, 0),
                               {},
                               {3},
                               {},
                               Frames{{IndexPath(0, 0), QRectF(38, 5, 50, 50)},
                                      {IndexPath(0, 1), QRectF(38, 75, 50, 50)},
                                      {IndexPath(0, 2), QRectF(98, 5, 50, 50)}},
                               QSizeF(156, 130)}),
    [](const auto &info) { return "case" + std::to_string(info.index); });

// Scrolling a long grid keeps a screenful of cells and reuses them; each cell shows its own item. A
// tap selects the item under it and scrolling to an item brings it into view.
TEST(CollectionViewTest, ReusesCellsAndSelects)
{
    View window(QRectF(0, 0, 320, 480));
    auto layout = std::make_unique<CollectionViewFlowLayout>();
    layout->setItemSize(QSizeF(100, 100));
    auto *view = new CollectionView(QRectF(0, 0, 320, 480), std::move(layout));
    window.addSubview(view);
    Items items;
    items.counts = {2000};
    view->registerClass<NumberCell>(QStringLiteral("n"));
    view->setDataSource(&items);
    view->setDelegate(&items);
    window.show();
    support::pumpEvents();
    // Reset after the window has been shown, so that only cells built from this reload onwards
    // count.
    NumberCell::made = 0;
    view->reloadData();
    // Rows repeat every 110, so 480 / 110 rounds up to 5, plus one because a view can cut a row at
    // both edges: 3 * 6 = 18 cells.
    const int screenful = 3 * (int(std::ceil(480.0 / 110)) + 1);
    int mostLive = 0;
    for (qreal y = 0; y < view->maximumContentOffset().y(); y += 480) {
        view->setContentOffset(QPointF(0, y));
        // Searches all descendants, so hidden cells still parented to the view count too. The
        // construction count complements it: cells destroyed and rebuilt at each step would keep
        // this number low but drive that one up.
        mostLive = qMax(mostLive, int(view->findChildren<CollectionViewCell *>().size()));
        for (const IndexPath &path : view->indexPathsForVisibleItems()) {
            auto *cell = static_cast<NumberCell *>(view->cellForItemAtIndexPath(path));
            EXPECT_EQ(cell->label->text(), QStringLiteral("0-%1").arg(path.item()));
            EXPECT_EQ(cell->frame(), view->frameForItemAtIndexPath(path));
        }
    }
    EXPECT_LE(mostLive, screenful);
    EXPECT_LE(NumberCell::made, screenful);

    view->scrollToItemAtIndexPath(IndexPath(0, 1500), CollectionView::ScrollPosition::Top, false);
    // Three items a row put item 1500 at the start of row 500, so its top is 500 * 110 = 55000.
    EXPECT_EQ(view->contentOffset().y(), view->frameForItemAtIndexPath(IndexPath(0, 1500)).top());
    testing_ui::Finger finger(&window);
    const QRectF frame = view->frameForItemAtIndexPath(IndexPath(0, 1501));
    // Frames are in content coordinates, while the finger works in the window, where the view sits
    // at the origin. The centre (160, 55050) less the offset becomes (160, 50).
    finger.tap(frame.center() - view->contentOffset());
    // Comparing the whole list also catches a tap reported twice.
    EXPECT_EQ(items.selected, (QList<IndexPath>{IndexPath(0, 1501)}));
    EXPECT_TRUE(view->cellForItemAtIndexPath(IndexPath(0, 1501))->isSelected());
}
