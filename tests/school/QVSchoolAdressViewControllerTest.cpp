#include <QFile>
#include <QList>
#include <QUrl>

#include "SchoolScreenFixture.h"
#include "core/QVConfigrationTool.h"
#include "messages/QVMainContactCell.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "school/QVSchoolAdressViewController.h"
#include "school/QVSchoolContactViewController.h"
#include "widgets/QVMySearchDisplayController.h"
#include "widgets/QVSearchBar.h"
#include "widgets/QVUserToolView.h"

namespace {

using namespace school_test;
using platform::ui::AlertView;
using platform::ui::TableView;
using scenario_cases::PrintTo;

const QString kAddressPath = QStringLiteral("brell_spring/rest/address");

// The address book page in a window, signed in as the seed's teacher at school 101, with dialled
// numbers recorded.
class AddressBookFixture : public SchoolScreenFixture
{
protected:
    void SetUp() override
    {
        SchoolScreenFixture::SetUp();
        QVUserToolView::setDialer([this](const QUrl &url) { dialed << url; });
        signInTeacher();
    }
    void TearDown() override
    {
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        QVUserToolView::setDialer({});
        SchoolScreenFixture::TearDown();
    }
    // The next address book answer is `body` instead of the seed's school.
    void answerBook(const QByteArray &body)
    {
        sim::SimFault fault = support::answerWith("GET", kAddressPath, 200, body);
        fault.times = 1;
        sim().addFault(fault);
    }
    QVSchoolContactViewController *open(const QSizeF &size = QSizeF(375, 667))
    {
        page = new QVSchoolAdressViewController();
        show(page, size);
        return page->contactViewController();
    }
    static QStringList sectionNames(QVSchoolContactViewController *list, int section)
    {
        QStringList names;
        for (const QVariant &record : list->allContacts().value(section).toMap().value("data").toList())
            names << record.toMap().value("name").toString();
        return names;
    }
    // Types `text` into the search bar as a user would.
    static void type(QVSchoolContactViewController *list, const QString &text)
    {
        list->searchController()->setActive(true, false);
        list->searchBar()->setText(text);
        Q_EMIT list->searchBar()->editingChanged();
        support::pumpEvents();
    }
    static QStringList rowTexts(TableView *table, int section)
    {
        QStringList texts;
        for (int row = 0; row < table->numberOfRowsInSection(section); ++row) {
            table->scrollToRowAtIndexPath({section, row}, TableView::ScrollPosition::Middle, false);
            auto *cell = qobject_cast<QVMainContactCell *>(table->cellForRowAtIndexPath({section, row}));
            texts << (cell ? cell->userNameLabel()->text() : QStringLiteral("<no cell>"));
        }
        return texts;
    }
    static QStringList alertTexts()
    {
        QStringList texts;
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            texts << alert->message();
        return texts;
    }

    QVSchoolAdressViewController *page = nullptr;
    QList<QUrl> dialed;
};

class AddressBookTest : public AddressBookFixture
{
};

// The page "全校通讯录" holds the list as a contained screen below its bar, without a bar of its own.
// The list asks for the session's whole book (page 0, 1000 rows, no school or class) and groups the
// seed's contacts by surname reading: 单 with S, 区 and 欧阳 with O, 曾 and 翟 with Z, the Latin and
// digit names under "其他" last, and no I, U or V.
TEST_F(AddressBookTest, PageEmbedsTheListOfTheSessionsSchool)
{
    QVSchoolContactViewController *list = open();
    EXPECT_EQ(page->naviBar()->title(), QStringLiteral("全校通讯录"));
    ASSERT_TRUE(page->childViewControllers().contains(list));
    EXPECT_EQ(list->view()->parentWidget(), page->contentView());
    EXPECT_EQ(page->contentView()->frame(), QRectF(0, 64, 375, 603));
    EXPECT_EQ(list->view()->frame(), QRectF(0, 0, 375, 603));
    EXPECT_TRUE(list->naviBar() == nullptr || list->naviBar()->isHidden());
    QINDRA_PUMP_UNTIL(list->contactsSearch().size() == 60);

    const QList<sim::SimLogEntry> requests = sim().requests("GET", kAddressPath);
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests.first().value("page"), "0");
    EXPECT_EQ(requests.first().value("rows"), "1000");
    for (const char *absent : {"schoolId", "classesId"})
        EXPECT_TRUE(requests.first().value(absent).isEmpty()) << absent;

    const QStringList index = list->searchIndexes();
    EXPECT_EQ(index.last(), QStringLiteral("其他"));
    for (const char *never : {"I", "U", "V"})
        EXPECT_FALSE(index.contains(never)) << never;
    auto section = [&](const char *title) { return sectionNames(list, int(index.indexOf(title))); };
    EXPECT_TRUE(section("S").contains("单文"));
    EXPECT_TRUE(section("O").contains("区永和"));
    EXPECT_TRUE(section("O").contains("欧阳娜娜"));
    EXPECT_TRUE(section("Z").contains("曾小贤"));
    EXPECT_TRUE(section("Z").contains("翟雨"));
    EXPECT_EQ(section("其他"),
              (QStringList{"Emily Brown", "David Lee", "Zoë Martin", "3号楼门卫", "110联动值班室"}));
    EXPECT_EQ(list->myTableView()->sectionIndexTitles(), index);
    EXPECT_TRUE(QFile::exists(CustomViewController::cacheFilePath("get_class_contents_address_1011")));
}

struct BookCase
{
    const char *scenario;
    QByteArray body;
    QStringList index;
    QList<QStringList> rows; // per section, the rows' texts
};

class AddressBookGroupsTest : public AddressBookFixture, public ::testing::WithParamInterface<BookCase>
{
};

// Sections and index follow the letters present, "其他" last; each header reads "   " and the
// title in a 25-point band; rows show "name - department" in the server's order without a photo.
TEST_P(AddressBookGroupsTest, ShowsGroupsAndIndexOfTheLettersPresent)
{
    const BookCase &c = GetParam();
    answerBook(c.body);
    QVSchoolContactViewController *list = open();
    // The indicator of the first visit goes when the answer is handled.
    QINDRA_PUMP_UNTIL(requestCount("GET", kAddressPath) == 1 &&
                      platform::ui::ProgressHUD::hudsOn(list->view()).isEmpty());
    support::pumpEvents();
    TableView *table = list->myTableView();
    EXPECT_EQ(list->searchIndexes(), c.index);
    EXPECT_EQ(table->sectionIndexTitles(), c.index);
    ASSERT_EQ(table->numberOfSections(), c.rows.size());
    for (int section = 0; section < c.rows.size(); ++section) {
        EXPECT_EQ(rowTexts(table, section), c.rows.at(section)) << "section " << section;
        EXPECT_EQ(table->rectForHeaderInSection(section).height(), 25);
        auto *header = qobject_cast<platform::ui::Label *>(table->headerViewForSection(section));
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->text(), QStringLiteral("   ") + c.index.at(section));
    }
    if (!c.rows.isEmpty()) {
        auto *cell = qobject_cast<QVMainContactCell *>(table->cellForRowAtIndexPath({0, 0}));
        ASSERT_NE(cell, nullptr);
        EXPECT_TRUE(cell->userImageButton()->isHidden());
        // The name starts in line with the row's separator and the text of the rows beside it (15),
        // not at an x of its own.
        EXPECT_EQ(cell->userNameLabel()->frame().left(), 15);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Books, AddressBookGroupsTest,
    ::testing::Values(
        BookCase{"zhangAndLi",
                 R"([{"name": "张伟", "department": "教务处"}, {"name": "李娜", "department": "语文组"},
                     {"name": "张敏", "department": "数学组"}])",
                 {"L", "Z"},
                 {{"李娜 - 语文组"}, {"张伟 - 教务处", "张敏 - 数学组"}}},
        BookCase{"othersLast",
                 R"([{"name": "Tom", "department": "英语组"}, {"name": "曾小贤", "department": "教务处"},
                     {"name": "8号门卫", "department": "保卫处"}, {"name": "欧阳娜娜", "department": "英语组"}])",
                 {"O", "Z", "其他"},
                 {{"欧阳娜娜 - 英语组"}, {"曾小贤 - 教务处"}, {"Tom - 英语组", "8号门卫 - 保卫处"}}},
        BookCase{"empty", "[]", {}, {}}));

// A search finds contacts of every group whose names contain the text, ignoring case, in the
// server's order, in one section without index; the side index stays with the main list.
// The search at the head of the book is a bar as phones draw it: a white field inset in a grey strip,
// its text well in from the field's rounded edge, and a cancel button while it is in use that ends the
// search. A bare field as the header put the text 2 points from the screen's edge, cut the first
// character's stroke and offered no way out but a tap elsewhere.
TEST_F(AddressBookTest, SearchBarHoldsAnInsetFieldAndACancelButton)
{
    QVSchoolContactViewController *list = open();
    platform::ui::TextField *field = list->searchBar();
    ASSERT_NE(field, nullptr);
    auto *bar = qobject_cast<QVSearchBar *>(list->myTableView()->tableHeaderView());
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(field->parentWidget(), bar);
    EXPECT_EQ(bar->frame().height(), 44);
    EXPECT_GE(field->frame().left(), 8);
    EXPECT_GE(field->frame().top(), 6);
    EXPECT_LE(field->frame().bottom(), bar->height() - 6);
    EXPECT_GE(field->textRectForBounds(field->bounds()).left(), 8);

    list->searchController()->setActive(true, false);
    support::pumpEvents();
    ASSERT_TRUE(bar->cancelButton()->isVisibleTo(bar));
    EXPECT_LE(field->frame().right(), bar->cancelButton()->frame().left());
    field->setText(QStringLiteral("王"));
    Q_EMIT field->editingChanged();
    bar->cancelButton()->sendActions(platform::ui::Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_FALSE(list->searchController()->isActive());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(bar->cancelButton()->isVisibleTo(bar));
}

class AddressBookSearchPlaceTest : public AddressBookFixture, public ::testing::WithParamInterface<QSizeF>
{
};

// A search started from the book's head (the bar starts scrolled out of sight above the first row) shows
// the whole grey strip below the navigation bar, its field inset as at rest. Brought into view alone,
// the field stood against the bar's line with the strip's top hidden behind the bar.
TEST_P(AddressBookSearchPlaceTest, SearchShowsTheWholeStripBelowTheBar)
{
    QVSchoolContactViewController *list = open(GetParam());
    QINDRA_PUMP_UNTIL(list->contactsSearch().size() == 60);
    auto *bar = qobject_cast<QVSearchBar *>(list->myTableView()->tableHeaderView());
    ASSERT_NE(bar, nullptr);
    type(list, QStringLiteral("王"));
    ASSERT_TRUE(list->searchResultsTableView()->isVisible());
    QWidget *screen = page->view();
    const int barBottom = page->naviBar()->mapTo(screen, QPoint(0, page->naviBar()->height())).y();
    EXPECT_EQ(bar->mapTo(screen, QPoint(0, 0)).y(), barBottom);
    EXPECT_GE(list->searchBar()->mapTo(screen, QPoint(0, 0)).y() - barBottom, 6);
    EXPECT_EQ(list->searchResultsTableView()->mapTo(screen, QPoint(0, 0)).y(), barBottom + bar->height());
}

INSTANTIATE_TEST_SUITE_P(Phones, AddressBookSearchPlaceTest,
                         ::testing::Values(QSizeF(375, 667), QSizeF(320, 568)),
                         [](const auto &info) { return std::to_string(int(info.param.width())); });

TEST_F(AddressBookTest, SearchFindsAcrossGroupsIgnoringCase)
{
    answerBook(R"([{"name": "王丽", "department": "校长室"}, {"name": "Emily Wang", "department": "英语组"},
                   {"name": "李王", "department": "语文组"}, {"name": "emil", "department": "音乐组"},
                   {"name": "Zoë", "department": "音乐组"}])");
    QVSchoolContactViewController *list = open();
    QINDRA_PUMP_UNTIL(list->contactsSearch().size() == 5);
    TableView *results = list->searchResultsTableView();

    type(list, QStringLiteral("王"));
    EXPECT_TRUE(results->isVisible());
    EXPECT_EQ(results->numberOfSections(), 1);
    EXPECT_TRUE(results->sectionIndexTitles().isEmpty());
    EXPECT_EQ(rowTexts(results, 0), (QStringList{"王丽 - 校长室", "李王 - 语文组"}));
    type(list, QStringLiteral("EMIL"));
    EXPECT_EQ(rowTexts(results, 0), (QStringList{"Emily Wang - 英语组", "emil - 音乐组"}));
    type(list, QStringLiteral("zoe"));
    EXPECT_EQ(rowTexts(results, 0), (QStringList{"Zoë - 音乐组"}));
    type(list, QStringLiteral("赵"));
    EXPECT_EQ(results->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(list->myTableView()->sectionIndexTitles().isEmpty());
}

// The phone button dials the contact's mobile; a contact without one (missing or empty) gets the
// alert "暂无电话号码" and nobody is called; the message button does nothing here.
TEST_F(AddressBookTest, PhoneButtonDialsOrSaysThereIsNoNumber)
{
    answerBook(R"([{"name": "王丽", "department": "校长室", "mobile": "13800000001"},
                   {"name": "王芳", "department": "三年级组"}, {"name": "王强", "department": "后勤", "mobile": ""}])");
    QVSchoolContactViewController *list = open();
    QINDRA_PUMP_UNTIL(list->contactsSearch().size() == 3);
    TableView *table = list->myTableView();
    auto cellAt = [&](int row) {
        return qobject_cast<QVMainContactCell *>(table->cellForRowAtIndexPath({0, row}));
    };
    ASSERT_NE(cellAt(0), nullptr);
    cellAt(0)->phoneButton()->sendActions(platform::ui::Control::TouchUpInside);
    cellAt(0)->messageButton()->sendActions(platform::ui::Control::TouchUpInside);
    EXPECT_EQ(dialed, (QList<QUrl>{QUrl("tel:13800000001")}));
    EXPECT_TRUE(alertTexts().isEmpty());
    for (int row : {1, 2}) {
        cellAt(row)->phoneButton()->sendActions(platform::ui::Control::TouchUpInside);
        support::pumpEvents();
    }
    EXPECT_EQ(dialed.size(), 1);
    EXPECT_EQ(alertTexts(), (QStringList{"暂无电话号码", "暂无电话号码"}));
}

// The cache only decides the indicator, and its name follows the class: the first visit loads under
// "加载...", the next without it, and after a switch to the other class with it again. An answer
// that is not a list leaves the book empty, and a failed request reports the network error.
TEST_F(AddressBookTest, IndicatorFollowsTheCacheOfTheClassAndFailuresLeaveItEmpty)
{
    auto hudShown = [](QVSchoolContactViewController *list) {
        return !platform::ui::ProgressHUD::hudsOn(list->view()).isEmpty();
    };
    sim::SimFault hold;
    hold.method = QStringLiteral("GET");
    hold.path = kAddressPath;
    hold.hold = true;
    const int held = sim().addFault(hold);
    QVSchoolContactViewController *first = open();
    QINDRA_PUMP_UNTIL(requestCount("GET", kAddressPath) == 1);
    EXPECT_TRUE(hudShown(first));
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(first->contactsSearch().size() == 60);
    QVSchoolContactViewController *second = open();
    QINDRA_PUMP_UNTIL(requestCount("GET", kAddressPath) == 2);
    EXPECT_FALSE(hudShown(second));
    EXPECT_TRUE(second->allContacts().isEmpty());
    platform::UserDefaults::standardUserDefaults().setInteger(1, QVDefaultsKeys::kCurrentClassIndexKey);
    QVSchoolContactViewController *otherClass = open();
    QINDRA_PUMP_UNTIL(requestCount("GET", kAddressPath) == 3);
    EXPECT_TRUE(hudShown(otherClass));
    simServer().removeFault(held);
    sim().releaseHeld();

    answerBook(R"({"name": "不是列表"})");
    QVSchoolContactViewController *notAList = open();
    QINDRA_PUMP_UNTIL(requestCount("GET", kAddressPath) == 4);
    support::pumpEvents();
    EXPECT_EQ(notAList->myTableView()->numberOfSections(), 0);

    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://127.0.0.1:1"));
    QVSchoolContactViewController *failed = open();
    QINDRA_PUMP_UNTIL(platform::ui::StatusBarNotice::current() &&
                      platform::ui::StatusBarNotice::current()->text() ==
                          QStringLiteral("网络连接错误，请检查网络连接！"));
    EXPECT_EQ(failed->myTableView()->numberOfSections(), 0);
}

} // namespace
