// A choice list of class 1011's teachers and pupils fetched from the in-process
// server, signed in as the teacher 13800000001 at school 101: filed, chosen
// from by tapping and by searching, and handed back.
#include <memory>
#include <optional>

#include <QPointer>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "ChatSideFixture.h"
#include "SimDemoSeed.h"
#include "app/QVAppWiring.h"
#include "chatViews/BaseTableCellDelegate.h"
#include "chatViews/BaseTableViewCell.h"
#include "chatViews/IMChooseViewController.h"
#include "chatViews/IMChooseViewDelegate.h"
#include "chatViews/IMSearchBar.h"
#include "chatViews/IMSearchDisplayController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/chat/IndexedCollation.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"

static void choiceListEndToEndInitResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

using namespace sim::demo;
using platform::ui::IndexPath;
using platform::ui::TableView;

class ChoiceListEndToEndTest : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        choiceListEndToEndInitResources();
        QVAppWiring::install();
        ASSERT_NO_FATAL_FAILURE(actAs(kTeacherAccount, QVUserTool::kUserTypeTeacher, kSchoolA));
        screens = std::make_unique<chatside::ScreenWindow>();
    }
    void TearDown() override
    {
        screens.reset();
        SimServerFixture::TearDown();
    }

    // GET of a class list on the school root with the session; the answer's list.
    QVariantList fetchList(const QString &path)
    {
        HSHttpClient client;
        std::optional<QVariantList> list;
        client.httpResqustSessionWithUrlString(
            path, QStringLiteral("GET"),
            {{QStringLiteral("classesId"), kClassA1},
             {QStringLiteral("page"), 0},
             {QStringLiteral("rows"), 100}},
            [&list](const QVariant &answer) { list = answer.toList(); },
            [&list](const platform::HttpError &) { list = QVariantList(); });
        support::pumpUntil([&list] { return list.has_value(); });
        return list.value_or(QVariantList());
    }

    std::unique_ptr<chatside::ScreenWindow> screens;
};

// The class's people as the choice list's delegate supplies them, and the
// choice it receives.
class ClassPeople : public IMChooseViewDelegate
{
public:
    QVariantList people;
    QList<QVariantList> finished;
    QVariantList viewControllerLoadDataSource(IMChooseViewController *) override { return people; }
    bool viewControllerDidFinishSelectedSources(IMChooseViewController *, const QVariantList &chosen) override
    {
        finished << chosen;
        return true;
    }
};

QString endToEndNameOf(const QVariant &record)
{
    return record.toMap().value(QStringLiteral("name")).toString();
}

// A choice list of the class's teachers and pupils from the server: filed under
// their letters with "#" last, three chosen (two by tapping, one found by
// searching "王"), handed back through the blocks and the delegate; a sample
// row reports a long press with its index path.
TEST_F(ChoiceListEndToEndTest, ChoiceListOfTheClassFromTheServer)
{
    ClassPeople people;
    const QVariantList teachers = fetchList(QStringLiteral("rest/teacher"));
    const QVariantList pupils = fetchList(QStringLiteral("rest/student"));
    ASSERT_FALSE(teachers.isEmpty());
    ASSERT_FALSE(pupils.isEmpty());
    people.people = teachers + pupils;

    auto *list = new IMChooseViewController;
    list->setDelegate(&people);
    list->objectComparisonStringBlock = endToEndNameOf;
    list->comparisonObjectSelector = [](const QVariant &a, const QVariant &b) {
        return endToEndNameOf(a) < endToEndNameOf(b);
    };
    IMSearchDisplayController *search = nullptr;
    list->viewDidLoadBlock = [&search, &people](IMChooseViewController *screen) {
        auto *bar = new IMSearchBar(QRectF(0, 0, screen->view()->width(), 44));
        bar->setPlaceholder(QStringLiteral("搜索"));
        screen->tableView()->setTableHeaderView(bar);
        search = new IMSearchDisplayController(bar, screen);
        QObject::connect(bar->textField(), &platform::ui::TextField::editingChanged, search,
                         [bar, &search, &people] {
                             search->resultsSource.clear();
                             const QString text = bar->textField()->text();
                             for (const QVariant &record : std::as_const(people.people))
                                 if (!text.isEmpty() && endToEndNameOf(record).contains(text))
                                     search->resultsSource << record;
                             search->searchResultsTableView()->reloadData();
                         });
    };
    QStringList found;
    list->cellForRowAtIndexPath = [list](TableView *table, const IndexPath &indexPath) {
        auto *cell =
            static_cast<BaseTableViewCell *>(table->dequeueReusableCellWithIdentifier(QStringLiteral("p")));
        if (!cell)
            cell = new BaseTableViewCell(platform::ui::TableViewCell::Style::Default, QStringLiteral("p"));
        cell->setUsername(endToEndNameOf(list->recordAtIndexPath(indexPath)));
        cell->setIndexPath(indexPath);
        return cell;
    };
    screens->push(list);
    ASSERT_NE(search, nullptr);

    // Filed under their letters, the index in letter order with "#" last.
    const QStringList index = list->tableView()->sectionIndexTitles();
    ASSERT_FALSE(index.isEmpty());
    EXPECT_EQ(list->sectionTitles().last(), QStringLiteral("#"));
    QStringList sorted = index;
    std::sort(sorted.begin(), sorted.end(), [list](const QString &a, const QString &b) {
        return list->sectionTitles().indexOf(a) < list->sectionTitles().indexOf(b);
    });
    EXPECT_EQ(index, sorted);
    const int z = int(list->sectionTitles().indexOf(QStringLiteral("Z")));
    const int w = int(list->sectionTitles().indexOf(QStringLiteral("W")));
    // Each section holds the names of its letter, in the order of the comparison
    // block.
    for (int section = 0; section < list->dataSource().size(); ++section) {
        QStringList names;
        for (const QVariant &record : list->dataSource().at(section)) {
            names << endToEndNameOf(record);
            EXPECT_EQ(IndexedCollation::sectionForString(names.last()), section)
                << names.last().toStdString();
        }
        QStringList ordered = names;
        std::sort(ordered.begin(), ordered.end());
        EXPECT_EQ(names, ordered);
    }
    ASSERT_GE(list->dataSource().at(z).size(), 2);
    const QString firstChosen = endToEndNameOf(list->dataSource().at(z).at(1));
    const QString secondChosen = endToEndNameOf(list->dataSource().at(z).at(0));
    int wangRow = -1;
    for (int row = 0; row < list->dataSource().at(w).size(); ++row)
        if (endToEndNameOf(list->dataSource().at(w).at(row)) == QStringLiteral("王丽"))
            wangRow = row;
    ASSERT_GE(wangRow, 0) << "the teacher 王丽 is not under W";

    // A sample row of the list reports a long press with its index path.
    struct RowPresses : BaseTableCellDelegate
    {
        QList<IndexPath> pressed;
        void cellImageViewLongPressAtIndexPath(const IndexPath &indexPath) override { pressed << indexPath; }
    } presses;
    TableView *table = list->tableView();
    table->scrollToRowAtIndexPath(IndexPath(w, wangRow), TableView::ScrollPosition::Middle, false);
    table->layoutIfNeeded();
    auto *row = qobject_cast<BaseTableViewCell *>(table->cellForRowAtIndexPath(IndexPath(w, wangRow)));
    ASSERT_NE(row, nullptr);
    row->setDelegate(&presses);
    testing_ui::Finger finger(screens->window.get());
    const QPointF point = row->mapTo(screens->window.get(), QPointF(60, 25));
    finger.press(point);
    advance(800);
    support::pumpEvents();
    finger.release();
    support::pumpEvents();
    EXPECT_EQ(presses.pressed, (QList<IndexPath>{IndexPath(w, wangRow)}));

    EXPECT_TRUE(list->selectedIndexPaths().isEmpty()) << "the long press also chose the row";

    // Two chosen by tapping in choosing mode.
    screens->tap(list->chooseButton());
    for (const IndexPath &path : {IndexPath(z, 1), IndexPath(z, 0)}) {
        table->scrollToRowAtIndexPath(path, TableView::ScrollPosition::Middle, false);
        table->layoutIfNeeded();
        screens->tapAt(table, table->rectForRowAtIndexPath(path).center() - table->contentOffset());
    }
    ASSERT_EQ(list->selectedIndexPaths().size(), 2);

    // The third found by searching "王": the result's block chooses it in the
    // list.
    search->didSelectRowAtIndexPathCompletion = [search, list](TableView *, const IndexPath &indexPath) {
        const QVariant record = search->resultsSource.value(indexPath.row());
        for (int s = 0; s < list->dataSource().size(); ++s) {
            const qsizetype row = list->dataSource().at(s).indexOf(record);
            if (row >= 0)
                list->tableViewDidSelectRowAtIndexPath(list->tableView(), IndexPath(s, int(row)));
        }
        search->setActive(false, false);
    };
    // The list is still scrolled down to the chosen rows, its search bar out of sight above them.
    search->setActive(true, false);
    search->imSearchBar()->textField()->setText(QStringLiteral("王"));
    Q_EMIT search->imSearchBar()->textField()->editingChanged();
    TableView *results = search->searchResultsTableView();
    ASSERT_TRUE(results->isVisible());
    int teacherRow = -1;
    for (int row = 0; row < search->resultsSource.size(); ++row) {
        const QVariant &record = search->resultsSource.at(row);
        EXPECT_TRUE(endToEndNameOf(record).contains(QStringLiteral("王")));
        if (teachers.contains(record) && endToEndNameOf(record) == QStringLiteral("王丽"))
            teacherRow = row;
    }
    ASSERT_EQ(results->numberOfRowsInSection(0), search->resultsSource.size());
    ASSERT_GE(teacherRow, 0) << "the teacher 王丽 is not among the results";
    const IndexPath teacherPath(0, teacherRow);
    results->scrollToRowAtIndexPath(teacherPath, TableView::ScrollPosition::Middle, false);
    results->layoutIfNeeded();
    ASSERT_NE(qobject_cast<BaseTableViewCell *>(results->cellForRowAtIndexPath(teacherPath)), nullptr);
    screens->tapAt(results, results->rectForRowAtIndexPath(teacherPath).center() - results->contentOffset());
    EXPECT_FALSE(search->isActive());
    ASSERT_EQ(list->selectedIndexPaths().size(), 3);

    // Finished: the three records in the order chosen, and the list closes.
    screens->tap(list->chooseButton());
    ASSERT_EQ(people.finished.size(), 1);
    QStringList chosen;
    for (const QVariant &record : people.finished.first())
        chosen << endToEndNameOf(record);
    EXPECT_EQ(chosen, (QStringList{firstChosen, secondChosen, QStringLiteral("王丽")}));
    QINDRA_PUMP_UNTIL(!screens->isShowing(list));
}

} // namespace
