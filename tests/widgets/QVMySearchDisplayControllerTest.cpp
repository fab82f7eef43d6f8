#include <gtest/gtest.h>

#include "PopupScene.h"
#include "platform/ui/Finger.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"
#include "support/Pump.h"
#include "widgets/QVMySearchDisplayController.h"

using namespace platform::ui;

namespace {

// Answers the results table with the names that contain the bar's text.
class NameSource : public TableViewDataSource
{
public:
    explicit NameSource(TextField *bar) : m_bar(bar) {}
    int tableViewNumberOfRowsInSection(TableView *, int) override
    {
        int rows = 0;
        for (const QString &name : m_names)
            rows += name.contains(m_bar->text()) ? 1 : 0;
        return rows;
    }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *, const IndexPath &) override
    {
        return new TableViewCell(TableViewCell::Style::Default, QStringLiteral("name"));
    }

private:
    TextField *m_bar;
    QStringList m_names = {QStringLiteral("王老师"), QStringLiteral("李老师"), QStringLiteral("王校长")};
};

class SearchDisplayTest : public test::PopupFixture
{
};

// The address book's search: active with text, the results cover the screen below the bar and show
// the matching rows; switching off empties the bar and takes the results away at once, whatever the
// animation flag says.
TEST_F(SearchDisplayTest, ResultsFollowTheBarWhileActive)
{
    auto *bar = new TextField(QRectF(0, 64, 375, 44));
    screen->view()->addSubview(bar);
    auto *search = new QVMySearchDisplayController(bar, screen);
    NameSource source(bar);
    TableView *results = search->searchResultsTableView();
    results->setDataSource(&source);
    EXPECT_FALSE(results->isVisible());

    search->setActive(true, true);
    EXPECT_TRUE(search->isActive());
    bar->setText(QStringLiteral("王"));
    Q_EMIT bar->editingChanged();
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(results->frame(), QRectF(0, 108, 375, 667 - 108));
    EXPECT_EQ(results->numberOfRowsInSection(0), 2);

    search->setActive(false, true);
    EXPECT_FALSE(search->isActive());
    EXPECT_TRUE(bar->text().isEmpty());
    EXPECT_FALSE(results->isVisible());
    results->setDataSource(nullptr);
}

// A long list of plain rows, for the list the bar heads.
class LongListSource : public TableViewDataSource
{
public:
    int tableViewNumberOfRowsInSection(TableView *, int) override { return 60; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &) override
    {
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        return cell ? cell : new TableViewCell(TableViewCell::Style::Default, QStringLiteral("row"));
    }
};

// The rows the user chose among the results.
class ChosenResults : public TableViewDelegate
{
public:
    void tableViewDidSelectRowAtIndexPath(TableView *, const IndexPath &indexPath) override
    {
        chosen << indexPath;
    }
    QList<IndexPath> chosen;
};

// How far the list under the bar was scrolled when the search started.
class SearchFromScrolledListTest : public test::PopupFixture, public ::testing::WithParamInterface<qreal>
{
};

// The address books put the bar at the head of their list, and users start a search with the list
// scrolled anywhere. The bar comes back whole into view at the list's top and the results hang right
// below it, on screen, where a finger tapping a result reaches it. Placed below where the bar had
// scrolled to, the results would lie above the screen (far down the list) or under a half-hidden bar,
// and the tap would choose nothing.
TEST_P(SearchFromScrolledListTest, ResultsShowBelowTheBarAndTakeATap)
{
    const qreal listTop = 64;
    auto *list = new TableView(QRectF(0, listTop, 375, 667 - listTop), TableView::Style::Plain);
    screen->view()->addSubview(list);
    auto *bar = new TextField(QRectF(0, 0, 375, 44));
    list->setTableHeaderView(bar);
    LongListSource rows;
    list->setDataSource(&rows);
    list->reloadData();
    list->setContentOffset(QPointF(0, GetParam()));
    list->layoutIfNeeded();

    auto *search = new QVMySearchDisplayController(bar, screen);
    NameSource names(bar);
    ChosenResults chosen;
    TableView *results = search->searchResultsTableView();
    results->setDataSource(&names);
    results->setDelegate(&chosen);
    search->setActive(true, false);
    bar->setText(QStringLiteral("王"));
    Q_EMIT bar->editingChanged();

    EXPECT_EQ(bar->mapTo(screen->view(), QPoint(0, 0)), QPoint(0, int(listTop)));
    ASSERT_TRUE(results->isVisible());
    EXPECT_EQ(results->frame(), QRectF(0, listTop + 44, 375, 667 - listTop - 44));

    const IndexPath second(0, 1);
    results->layoutIfNeeded();
    const QPointF rowCentre = results->rectForRowAtIndexPath(second).center() - results->contentOffset();
    testing_ui::Finger finger(window.get());
    finger.tap(results->mapTo(window.get(), rowCentre.toPoint()));
    support::pumpEvents();
    EXPECT_EQ(chosen.chosen, QList<IndexPath>{second});

    results->setDataSource(nullptr);
    results->setDelegate(nullptr);
    list->setDataSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Offsets, SearchFromScrolledListTest, ::testing::Values(0, 20, 1800),
                         [](const ::testing::TestParamInfo<qreal> &info) {
                             return "ScrolledBy" + std::to_string(int(info.param));
                         });

} // namespace

struct ResultsBackgroundCase
{
    const char *name;
    QColor background;
    qreal cornerRadius;
    bool listShowsThrough; // the red list under the results is seen where no row is
};

class SearchResultsBackgroundTest : public test::PopupFixture,
                                    public ::testing::WithParamInterface<ResultsBackgroundCase>
{
};

// Results that paint their whole frame opaque hide the list under them, which Qt then leaves unpainted;
// results a screen makes see-through, or rounds, must still let that list be painted under them, or
// stale pixels would show where it lies.
TEST_P(SearchResultsBackgroundTest, TheListUnderTheResultsShowsOnlyThroughSeeThroughResults)
{
    const ResultsBackgroundCase &c = GetParam();
    auto *list = new View(QRectF(0, 108, 375, 667 - 108));
    list->setBackgroundColor(Qt::red);
    screen->view()->addSubview(list);
    auto *bar = new TextField(QRectF(0, 64, 375, 44));
    screen->view()->addSubview(bar);
    auto *search = new QVMySearchDisplayController(bar, screen);
    NameSource source(bar);
    TableView *results = search->searchResultsTableView();
    results->setDataSource(&source);
    results->setBackgroundColor(c.background);
    results->setCornerRadius(c.cornerRadius);
    search->setActive(true, false);
    bar->setText(QStringLiteral("王"));
    Q_EMIT bar->editingChanged();
    results->layoutIfNeeded();

    // Below the two found rows, in the bottom corner (outside a rounded one), where no row lies.
    const QImage shot = window->grab().toImage();
    const QColor seen = shot.pixelColor(QPoint(1, 665) * shot.devicePixelRatio());
    EXPECT_EQ(seen == QColor(Qt::red), c.listShowsThrough) << c.name << ": " << qPrintable(seen.name());
    results->setDataSource(nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Backgrounds, SearchResultsBackgroundTest,
    ::testing::Values(ResultsBackgroundCase{"white", Qt::white, 0, false},
                      ResultsBackgroundCase{"see-through", QColor(255, 255, 255, 0), 0, true},
                      ResultsBackgroundCase{"rounded", Qt::white, 12, true}),
    [](const ::testing::TestParamInfo<ResultsBackgroundCase> &info) {
        return QString::fromLatin1(info.param.name).remove(QLatin1Char('-')).toStdString();
    });
