// The choice list with its delegate, flags and blocks: filing into index sections, headers and index
// titles with and without showAllIndex, the index jump, choosing several rows and finishing.
#include <memory>
#include <optional>

#include <QPointer>
#include <QVariantMap>

#include <gtest/gtest.h>

#include "ChatSideFixture.h"
#include "app/QVAppWiring.h"
#include "chatViews/IMChooseViewController.h"
#include "chatViews/IMChooseViewDelegate.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "support/AppHomeFixture.h"
#include "support/Pump.h"

static void chooseListInitResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

QVariant choosePerson(const QString &name, int id)
{
    return QVariantMap{{QStringLiteral("name"), name}, {QStringLiteral("id"), id}};
}

QString chooseNameOf(const QVariant &record)
{
    return record.toMap().value(QStringLiteral("name")).toString();
}

int chooseIdOf(const QVariant &record)
{
    return record.toMap().value(QStringLiteral("id")).toInt();
}

// Eight people whose names start with CJK, Latin, a digit, nothing and an emoji.
QVariantList choosePeople()
{
    return {choosePerson(QStringLiteral("王丽"), 1),    choosePerson(QStringLiteral("李强"), 2),
            choosePerson(QStringLiteral("Amy"), 3),     choosePerson(QStringLiteral("zoe"), 4),
            choosePerson(QStringLiteral("3号家长"), 5), choosePerson(QString(), 6),
            choosePerson(QStringLiteral("😀小明"), 7),   choosePerson(QStringLiteral("吴敏"), 8)};
}

class PeopleDelegate : public IMChooseViewDelegate
{
public:
    QVariantList people = choosePeople();
    bool loads = true;
    bool finishes = true;
    bool closeAnswer = true;
    int loadCount = 0;
    QList<QVariantList> finished;

    bool respondsToLoadDataSource() const override { return loads; }
    QVariantList viewControllerLoadDataSource(IMChooseViewController *) override
    {
        ++loadCount;
        return people;
    }
    bool respondsToDidFinishSelectedSources() const override { return finishes; }
    bool viewControllerDidFinishSelectedSources(IMChooseViewController *, const QVariantList &chosen) override
    {
        finished << chosen;
        return closeAnswer;
    }
};

class ChooseListTest : public support::AppHomeFixture
{
protected:
    void SetUp() override
    {
        AppHomeFixture::SetUp();
        chooseListInitResources();
        QVAppWiring::install();
        screens = std::make_unique<chatside::ScreenWindow>();
    }
    void TearDown() override
    {
        screens.reset();
        AppHomeFixture::TearDown();
    }

    // A list filed by name, each section in the order of the ids, rows showing the names.
    IMChooseViewController *makeList(bool withDelegate = true)
    {
        auto *list = new IMChooseViewController;
        if (withDelegate)
            list->setDelegate(&people);
        list->objectComparisonStringBlock = chooseNameOf;
        list->comparisonObjectSelector = [](const QVariant &a, const QVariant &b) {
            return chooseIdOf(a) < chooseIdOf(b);
        };
        list->cellForRowAtIndexPath = [list](TableView *table,
                                             const IndexPath &indexPath) -> TableViewCell * {
            TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("person"));
            if (!cell)
                cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("person"));
            cell->textLabel()->setText(chooseNameOf(list->recordAtIndexPath(indexPath)));
            return cell;
        };
        return list;
    }
    void tapRow(IMChooseViewController *list, const IndexPath &indexPath)
    {
        TableView *table = list->tableView();
        table->scrollToRowAtIndexPath(indexPath, TableView::ScrollPosition::Middle, false);
        table->layoutIfNeeded();
        screens->tapAt(table, table->rectForRowAtIndexPath(indexPath).center() - table->contentOffset());
    }
    static int section(const char *title) { return title[0] == '#' ? 26 : title[0] - 'A'; }

    PeopleDelegate people;
    std::unique_ptr<chatside::ScreenWindow> screens;
};

struct IndexDisplayCase
{
    const char *name;
    bool showAllIndex;
    QStringList indexTitles;
};

class ChooseListIndexTest : public ChooseListTest, public ::testing::WithParamInterface<IndexDisplayCase>
{
};

// The records land under their letters with "#" last, each section ordered by the comparison block; the
// index and the 22-point grey headers show only the sections with records unless showAllIndex, which
// shows every title and header, also of the empty sections.
TEST_P(ChooseListIndexTest, FilesRecordsAndShowsTheirSections)
{
    IMChooseViewController *list = makeList();
    list->setShowAllIndex(GetParam().showAllIndex);
    screens->push(list);
    ASSERT_EQ(people.loadCount, 1);
    ASSERT_EQ(list->dataSource().size(), 27);
    auto ids = [list](const char *title) {
        QList<int> result;
        for (const QVariant &record : list->dataSource().at(section(title)))
            result << chooseIdOf(record);
        return result;
    };
    EXPECT_EQ(ids("A"), (QList<int>{3}));
    EXPECT_EQ(ids("L"), (QList<int>{2}));
    EXPECT_EQ(ids("W"), (QList<int>{1, 8}));
    EXPECT_EQ(ids("Z"), (QList<int>{4}));
    EXPECT_EQ(ids("#"), (QList<int>{5, 6, 7}));

    TableView *table = list->tableView();
    EXPECT_EQ(table->sectionIndexTitles(), GetParam().indexTitles);
    for (int s = 0; s < 27; ++s) {
        const bool shown = GetParam().showAllIndex || !list->dataSource().at(s).isEmpty();
        EXPECT_EQ(table->rectForHeaderInSection(s).height(), shown ? 22 : 0) << "section " << s;
    }
    table->scrollToSection(section("W"), false);
    table->layoutIfNeeded();
    QWidget *header = table->headerViewForSection(section("W"));
    ASSERT_NE(header, nullptr);
    auto *label = header->findChild<platform::ui::Label *>();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("W"));
    EXPECT_EQ(label->frame(), QRectF(10, 0, 100, 22));
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath(section("W"), 0)).height(), 50);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ChooseListIndexTest,
    ::testing::Values(
        IndexDisplayCase{"filled_sections",
                         false,
                         {QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("W"), QStringLiteral("Z"),
                          QStringLiteral("#")}},
        IndexDisplayCase{
            "all_sections", true,
            QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"),
                        QStringLiteral("E"), QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H"),
                        QStringLiteral("I"), QStringLiteral("J"), QStringLiteral("K"), QStringLiteral("L"),
                        QStringLiteral("M"), QStringLiteral("N"), QStringLiteral("O"), QStringLiteral("P"),
                        QStringLiteral("Q"), QStringLiteral("R"), QStringLiteral("S"), QStringLiteral("T"),
                        QStringLiteral("U"), QStringLiteral("V"), QStringLiteral("W"), QStringLiteral("X"),
                        QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("#")}}),
    [](const ::testing::TestParamInfo<IndexDisplayCase> &info) { return std::string(info.param.name); });

// With only the filled sections in the index, a title jumps to its own section: "W", the third title,
// must not bring up the third section ("C").
TEST_F(ChooseListTest, IndexTitleJumpsToItsOwnSection)
{
    for (int i = 0; i < 30; ++i)
        people.people << choosePerson(QStringLiteral("吴") + QString::number(i), 100 + i);
    IMChooseViewController *list = makeList();
    screens->push(list);
    TableView *table = list->tableView();
    ASSERT_EQ(table->sectionIndexTitles().indexOf(QStringLiteral("W")), 2);
    const QRectF title = table->rectForSectionIndexTitle(2);
    screens->tapAt(table, title.center());
    EXPECT_EQ(table->contentOffset().y(), table->rectForSection(section("W")).top());
}

// Choosing: the bar button ("选择") enters choosing mode, taps toggle rows, and the button ("完成")
// hands the chosen records in the order chosen to the delegate, whose true answer closes the list.
TEST_F(ChooseListTest, ChoosesSeveralAndFinishes)
{
    IMChooseViewController *list = makeList();
    screens->push(list);
    platform::ui::Button *button = list->chooseButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->currentTitle(), QStringLiteral("选择"));
    screens->tap(button);
    EXPECT_TRUE(list->tableView()->isEditing());
    EXPECT_EQ(button->currentTitle(), QStringLiteral("完成"));
    TableViewCell *firstRow = list->tableView()->cellForRowAtIndexPath(IndexPath(section("A"), 0));
    ASSERT_NE(firstRow, nullptr);
    EXPECT_TRUE(firstRow->showsSelectionMark());
    EXPECT_EQ(firstRow->tintColor(), QColor(32, 194, 219)) << "choice marks in the app's tint";

    tapRow(list, IndexPath(section("Z"), 0));
    tapRow(list, IndexPath(section("A"), 0));
    tapRow(list, IndexPath(section("#"), 2));
    tapRow(list, IndexPath(section("W"), 1));
    tapRow(list, IndexPath(section("A"), 0)); // taken back
    EXPECT_EQ(list->selectedIndexPaths(),
              (QList<IndexPath>{IndexPath(section("Z"), 0), IndexPath(section("#"), 2),
                                IndexPath(section("W"), 1)}));
    EXPECT_TRUE(people.finished.isEmpty());

    // The closed list is deleted once events run again: look at it before that.
    screens->tapWithoutEvents(button);
    EXPECT_FALSE(list->tableView()->isEditing());
    ASSERT_EQ(people.finished.size(), 1);
    QList<int> ids;
    for (const QVariant &record : people.finished.first())
        ids << chooseIdOf(record);
    EXPECT_EQ(ids, (QList<int>{4, 7, 8}));
    QINDRA_PUMP_UNTIL(!screens->isShowing(list));
}

// A delegate that answers no keeps the list open; one that does not answer at all, or no delegate,
// closes it; without a delegate nothing is loaded.
TEST_F(ChooseListTest, FinishingFollowsTheDelegatesAnswer)
{
    people.closeAnswer = false;
    IMChooseViewController *list = makeList();
    screens->push(list);
    list->doneAction();
    support::pumpEvents();
    EXPECT_EQ(people.finished.size(), 1);
    EXPECT_TRUE(screens->isShowing(list));

    people.finishes = false;
    list->doneAction();
    EXPECT_EQ(people.finished.size(), 1);
    QINDRA_PUMP_UNTIL(!screens->isShowing(list));

    IMChooseViewController *alone = makeList(false);
    screens->push(alone);
    EXPECT_TRUE(alone->dataSource().isEmpty());
    EXPECT_EQ(alone->tableView()->numberOfSections(), 0);
    alone->doneAction();
    QINDRA_PUMP_UNTIL(!screens->isShowing(alone));
}

// Selecting a row twice keeps one entry, deselecting a row never selected changes nothing, and a select
// block replaces the default handling.
TEST_F(ChooseListTest, SelectionBookkeeping)
{
    IMChooseViewController *list = makeList();
    screens->push(list);
    TableView *table = list->tableView();
    list->tableViewDidSelectRowAtIndexPath(table, IndexPath(section("W"), 0));
    list->tableViewDidSelectRowAtIndexPath(table, IndexPath(section("W"), 0));
    list->tableViewDidDeselectRowAtIndexPath(table, IndexPath(section("L"), 0));
    EXPECT_EQ(list->selectedIndexPaths(), (QList<IndexPath>{IndexPath(section("W"), 0)}));

    QVariantList picked;
    list->didSelectRowAtIndexPathCompletion = [&picked](const QVariant &record) { picked << record; };
    list->tableViewDidSelectRowAtIndexPath(table, IndexPath(section("Z"), 0));
    EXPECT_EQ(list->selectedIndexPaths().size(), 1);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(chooseIdOf(picked.first()), 4);
    EXPECT_EQ(list->sectionForString(QString()), -1);
    EXPECT_EQ(list->sectionForString(QStringLiteral("wang")), section("W"));
}

// Loading again shows the records once: appended sections would repeat every index title and leave the
// choice pointing at rows that moved.
TEST_F(ChooseListTest, LoadingAgainReplacesTheSections)
{
    IMChooseViewController *list = makeList();
    screens->push(list);
    list->tableViewDidSelectRowAtIndexPath(list->tableView(), IndexPath(section("W"), 0));
    people.people.append(choosePerson(QStringLiteral("安然"), 9));
    list->loadDataSource();
    EXPECT_EQ(list->dataSource().size(), 27);
    EXPECT_EQ(list->tableView()->numberOfSections(), 27);
    EXPECT_EQ(list->tableView()->sectionIndexTitles(),
              (QStringList{QStringLiteral("A"), QStringLiteral("L"), QStringLiteral("W"), QStringLiteral("Z"),
                           QStringLiteral("#")}));
    EXPECT_EQ(list->dataSource().at(section("A")).size(), 2);
    EXPECT_TRUE(list->selectedIndexPaths().isEmpty());
}

// Without the text block nothing is filed: every section is empty and the index is bare. With
// defaultEditing the list opens in choosing mode and its button ("完成") finishes at once.
TEST_F(ChooseListTest, NoTextBlockAndDefaultEditing)
{
    IMChooseViewController *list = makeList();
    list->objectComparisonStringBlock = {};
    list->setDefaultEditing(true);
    screens->push(list);
    ASSERT_EQ(list->dataSource().size(), 27);
    for (const QVariantList &s : list->dataSource())
        EXPECT_TRUE(s.isEmpty());
    EXPECT_TRUE(list->tableView()->sectionIndexTitles().isEmpty());
    EXPECT_TRUE(list->tableView()->isEditing());
    EXPECT_EQ(list->chooseButton()->currentTitle(), QStringLiteral("完成"));
    screens->tap(list->chooseButton());
    EXPECT_EQ(people.finished.size(), 1);
    QINDRA_PUMP_UNTIL(!screens->isShowing(list));
}

} // namespace
