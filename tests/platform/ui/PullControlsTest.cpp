#include <memory>

#include <gtest/gtest.h>

#include "Finger.h"
#include "platform/ui/TableView.h"
#include "support/Pump.h"

using platform::ui::IndexPath;
using platform::ui::InfiniteScrollControl;
using platform::ui::PullToRefreshControl;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::View;

namespace {

class Rows : public platform::ui::TableViewDataSource
{
public:
    int count = 30;
    int tableViewNumberOfRowsInSection(TableView *, int) override { return count; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("cell"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("cell"));
        cell->textLabel()->setText(QString::number(indexPath.row()));
        return cell;
    }
};

class PullFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<View>(QRectF(0, 0, 375, 667));
        table = new TableView(QRectF(0, 0, 375, 667), TableView::Style::Plain);
        table->setDataSource(&rows);
        window->addSubview(table);
        table->reloadData();
        window->show();
        support::pumpEvents();
        finger = std::make_unique<testing_ui::Finger>(window.get());
    }

    void pullDown(qreal distance) { finger->drag(QPointF(187, 100), QPointF(187, 100 + distance)); }
    void pushUp() { finger->drag(QPointF(187, 600), QPointF(187, 100)); }

    Rows rows;
    std::unique_ptr<View> window;
    TableView *table = nullptr;
    std::unique_ptr<testing_ui::Finger> finger;
};

} // namespace

// A pull past the threshold refreshes once and holds the spinner in view until the owner stops it;
// pulls while it spins and short pulls do nothing; after the stop the next pull refreshes again. A
// control that fired on every offset change, or never reset, would fail here.
TEST_F(PullFixture, PullToRefreshFiresOncePerPull)
{
    int refreshes = 0;
    PullToRefreshControl *control = table->addPullToRefresh([&] { ++refreshes; });
    pullDown(300);
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(control->isAnimating());
    EXPECT_EQ(table->contentInset().top(), PullToRefreshControl::kHeight);
    EXPECT_EQ(table->contentOffset().y(), -PullToRefreshControl::kHeight);

    pullDown(300);
    EXPECT_EQ(refreshes, 1);

    control->stopAnimating();
    EXPECT_FALSE(control->isAnimating());
    EXPECT_EQ(table->contentInset().top(), 0);
    EXPECT_EQ(table->contentOffset().y(), 0);

    pullDown(40);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(table->contentOffset().y(), 0);

    pullDown(300);
    EXPECT_EQ(refreshes, 2);
    control->stopAnimating();

    // Adding it again replaces the action, not the control.
    int other = 0;
    EXPECT_EQ(table->addPullToRefresh([&] { ++other; }), control);
    control->triggerRefresh();
    EXPECT_EQ(other, 1);
    EXPECT_EQ(refreshes, 2);
}

// Scrolling to the end asks for more once; further scrolling waits until the owner stops the footer,
// then the next scroll at the end asks again. Moving the offset from code never asks, and a disabled
// footer neither shows, asks nor keeps its room below the content.
TEST_F(PullFixture, LoadMoreFiresOnceUntilStopped)
{
    int loads = 0;
    InfiniteScrollControl *control = table->addInfiniteScroll([&] { ++loads; });
    EXPECT_EQ(table->contentInset().bottom(), InfiniteScrollControl::kHeight);

    table->setContentOffset(table->maximumContentOffset());
    EXPECT_EQ(loads, 0);
    table->setContentOffset(QPointF(0, 0));

    for (int i = 0; i < 4; ++i)
        pushUp();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(control->isAnimating());
    EXPECT_EQ(platform::ui::frameOf(control).top(), table->contentSize().height());

    control->stopAnimating();
    rows.count = 60;
    table->reloadData();
    EXPECT_EQ(platform::ui::frameOf(control).top(), 60 * 44);
    pushUp();
    EXPECT_EQ(loads, 1) << "not yet at the new end";
    for (int i = 0; i < 3; ++i)
        pushUp();
    EXPECT_EQ(loads, 2);

    control->stopAnimating();
    control->setLoadMoreEnabled(false);
    EXPECT_FALSE(control->isVisible());
    EXPECT_EQ(table->contentInset().bottom(), 0);
    pushUp();
    pushUp();
    EXPECT_EQ(loads, 2);
}

// A list shorter than the screen with both controls: pulling it down refreshes and does not also ask
// for the next page, while pushing it up does ask.
TEST_F(PullFixture, PullingAShortListDownDoesNotLoadMore)
{
    rows.count = 3;
    table->reloadData();
    int refreshes = 0;
    int loads = 0;
    PullToRefreshControl *refresh = table->addPullToRefresh([&] { ++refreshes; });
    table->addInfiniteScroll([&] { ++loads; });
    pullDown(300);
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(loads, 0);
    refresh->stopAnimating();
    finger->drag(QPointF(187, 400), QPointF(187, 300));
    EXPECT_EQ(loads, 1);
}
