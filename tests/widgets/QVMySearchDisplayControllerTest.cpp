#include <gtest/gtest.h>

#include "PopupScene.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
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

} // namespace
