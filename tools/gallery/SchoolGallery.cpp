// The school pages against the simulated bureau server running inside the gallery: the school tab
// (pictures, menu, news, the footer at the end), the tab of a school without pictures, the identity
// card over it, the menu grid with 1, 3 and 5 entries, the overview and news lists, the news rows, the
// school introduction (every row; fields missing; the numbers' sheet), the school address book (groups
// and index; search results) and the phone and contact rows.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimServer.h"
#include "account/ChooseLoginUserView.h"
#include "account/QVPhoneTableViewCell.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "messages/QVMainContactCell.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "region/QVNewsTableViewCell.h"
#include "region/QVOverViewCell.h"
#include "region/QVRegionNewsCell.h"
#include "routes/SimAuthRoutes.h"
#include "school/QVMySchoolViewController.h"
#include "school/QVSchoolAdressViewController.h"
#include "school/QVSchoolContactViewController.h"
#include "school/QVSchoolIntroDetailViewController.h"
#include "school/QVSchoolMenuView.h"
#include "school/QVSchoolNewsViewController.h"
#include "school/QVSchoolOverViewController.h"
#include "widgets/QVMySearchDisplayController.h"
#include "widgets/ZRActionSheet.h"

using namespace platform::ui;

using gallery::settle;
using gallery::windowWith;

namespace {

// A scratch home signed in as the seed teacher at `schoolId`, with the server running in this process.
void signInTeacher(qint64 schoolId)
{
    // Both statics last as long as the process, so the entries of this file share one home and one
    // server. Anything an entry changes there is still changed for the next; QTemporaryDir removes
    // the folder when it is destroyed.
    static QTemporaryDir home;
    static std::unique_ptr<sim::SimServer> server;
    QVAppWiring::install();
    // An entry from another file may have moved the home in between. It is then set back, and the
    // defaults are read again because the values in memory belong to the other folder.
    if (platform::AppHome::root() != home.path()) {
        platform::AppHome::setRoot(home.path());
        platform::UserDefaults::standardUserDefaults().reload();
    }
    if (!server) {
        // The server is started by the first entry only. Port 0 leaves the choice of a free port
        // to the system, so baseUrl() is read after listen().
        server = sim::SimServer::withDemoSeed();
        server->listen(0);
    }
    // Written on each call, not just when the server starts, because the setting may have been
    // changed or left behind with another home.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    // The session is opened on the server object itself, without the login page. If there is no
    // answer, the function returns before anything about the user is stored.
    const std::optional<QJsonObject> answer =
        sim::openSession(*server, QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher, schoolId);
    if (!answer)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(QVUserTool::kUserTypeTeacher, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(schoolId, QVDefaultsKeys::kCurrentSchoolIdKey);
    // The teacher has an identity at two schools. The order matters: the index stored below points
    // into this list.
    defaults.setObject(
        QVariantList{
            QVariantMap{{"type", 0}, {"schoolName", "青川市实验小学"}, {"name", "王丽"}, {"schoolId", 101}},
            QVariantMap{{"type", 0}, {"schoolName", "青川市东湖小学"}, {"name", "王丽"}, {"schoolId", 102}}},
        QVDefaultsKeys::kCurrentUserPreInfoKey);
    // School 101 is index 0, any other id becomes 1. With 102 that is the second identity; a third
    // school would need its own place in the list and here.
    defaults.setInteger(schoolId == 101 ? 0 : 1, QVDefaultsKeys::kCurrentSchoolIndexKey);
    const QVariantMap data = QJsonDocument(*answer).object().toVariantMap();
    // The user type, the school and the identities are in the defaults before the session is
    // saved, so code that runs on saving finds them for this school.
    QVSession::saveUserInfoAfterLoginWithData(data, QVUserTool::kUserTypeTeacher);
    QVScreenRegistryFiller::registerPageScreens();
}

// Footer and Card each add one action to the loaded tab; Top adds none.
enum class TabState { Top, Footer, Card };

std::unique_ptr<QWidget> schoolTab(const QSize &size, qint64 schoolId, TabState state)
{
    signInTeacher(schoolId);
    auto *tab = new QVMySchoolViewController();
    std::unique_ptr<Window> window = windowWith(tab, size);
    // Both actions below start from a tab that has its first news, so this wait comes before them.
    settle([tab] { return !tab->newsDataArray().isEmpty(); });
    if (state == TabState::Footer) {
        // The footer belongs to the end of the news, so further news is requested and the footer
        // view, null until then, is waited for.
        tab->requestNewsDataShowMore(true);
        settle([tab] { return tab->myFooterView() != nullptr; });
        TableView *table = tab->myTableView();
        // The largest offset is the content height less the table's height: with 1500 and 600 the
        // table scrolls to 900. With a content of 400 the difference is -200, and the maximum with
        // 0 keeps the table at its top. The footer must exist by now, or its height would be
        // missing from the content.
        table->setContentOffset(
            QPointF(0, std::max<qreal>(0, table->contentSize().height() - table->height())));
    }
    // Pressing the school's name opens the identity card. It comes last, so the tab beneath is
    // already filled.
    if (state == TabState::Card)
        tab->currentSchoolNameViewPressed();
    // A condition that never holds makes this wait run for its default length, which leaves time
    // for pictures and for a card that is opening.
    settle([] { return false; });
    return window;
}

// School 101 has pictures and 102 has none, so the id alone selects between the tab's two looks.
GALLERY_ENTRY("school-tab", [](const QSize &size) { return schoolTab(size, 101, TabState::Top); });
GALLERY_ENTRY("school-tab-footer", [](const QSize &size) { return schoolTab(size, 101, TabState::Footer); });
GALLERY_ENTRY("school-tab-default-picture",
              [](const QSize &size) { return schoolTab(size, 102, TabState::Top); });
GALLERY_ENTRY("school-tab-identity-card",
              [](const QSize &size) { return schoolTab(size, 102, TabState::Card); });

// `count` may be at most 5: the three lists below have five items each, and at() doesn't allow an
// index past the end.
std::unique_ptr<QWidget> menuGrid(const QSize &size, int count)
{
    signInTeacher(101);
    // The three lists are read with the same index, so a new entry needs an item in each, at the
    // same place. The last description is empty, which shows a menu item without one.
    const QStringList names{"学校概况", "校园新闻", "学校资源", "校园风采", "校历"};
    const QStringList descriptions{"了解学校的历史与特色", "学校的最新动态", "课件、教案与学习资料",
                                   "活动照片与荣誉", ""};
    const QStringList icons{"school_overview", "school_news", "school_resources", "school_gallery",
                            "school_calendar"};
    QVariantList menus;
    // The first `count` items are used, with the index as tag: a count of 3 gives the tags 0, 1
    // and 2.
    for (int i = 0; i < count; ++i)
        menus << QVariantMap{{"name", names.at(i)},
                             {"tag", i},
                             {"description", descriptions.at(i)},
                             {"icon", QStringLiteral("menu/%1.png").arg(icons.at(i))},
                             {"updateTime", 1735689600000.0}};
    // A plain controller carries the grid, because the school tab would show the menu from the
    // server instead of the entries built here.
    auto *screen = new ViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    screen->view()->setBackgroundColor(QColor(251, 248, 243));
    const qreal width = size.width();
    // The height is a fixed share of the width: 320 wide gives 110 high. It stays the same for 1,
    // 3 and 5 entries, so the grid has to fit them into one frame.
    screen->view()->addSubview(new QVSchoolMenuView(QRectF(0, 120, width, width * 0.34375), menus));
    settle([] { return false; });
    return window;
}

GALLERY_ENTRY("school-menu-1", [](const QSize &size) { return menuGrid(size, 1); });
GALLERY_ENTRY("school-menu-3", [](const QSize &size) { return menuGrid(size, 3); });
GALLERY_ENTRY("school-menu-5", [](const QSize &size) { return menuGrid(size, 5); });

GALLERY_ENTRY("school-overview", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signInTeacher(101);
    auto *screen = new QVSchoolOverViewController();
    screen->setTitle(QStringLiteral("学校概况"));
    std::unique_ptr<Window> window = windowWith(screen, size);
    // The number is that of the seed's overview items. It is compared exactly, so when the seed
    // changes this has to change too, or the wait will run to its limit.
    settle([screen] { return screen->sourceData().size() == 3; });
    // The rows are there by now; this second wait runs its full length for what loads after them,
    // such as pictures.
    settle([] { return false; });
    return window;
});

GALLERY_ENTRY("school-news", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signInTeacher(101);
    auto *screen = new QVSchoolNewsViewController();
    screen->setTitle(QStringLiteral("校园新闻"));
    // The type selects the news to load and is therefore set before the page is shown.
    screen->setNewsType(1);
    std::unique_ptr<Window> window = windowWith(screen, size);
    // Like the overview's 3, this number is tied to the seed and has to be kept in step with it.
    settle([screen] { return screen->sourceData().size() == 4; });
    settle([] { return false; });
    return window;
});

// Every setter of the news rows, one row each, on one page.
GALLERY_ENTRY("news-rows", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signInTeacher(101);
    auto *screen = new ViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    View *page = screen->view();
    page->setBackgroundColor(QColor(239, 239, 244));
    const qreal width = size.width();
    // One record feeds the school row, the exam row, the notice row and the card, so differences
    // between them come from the cells and not from the data. `updateTime` is an empty string
    // where a number might be expected, which the cells have to cope with.
    const QVariantMap news{
        {"id", 5004},
        {"title", "我校在市小学生运动会上获团体第一"},
        {"descriptionSummary", "11月的市运动会上，我校田径队共获得金牌9枚，创历史最好成绩。"},
        {"typeName", "中考资讯"},
        {"createTime", 1734393600000.0},
        {"updateTime", ""}};
    // `y` is the top of the next row. The helpers capture it by reference, so the order of the
    // calls is the order on the page.
    qreal y = 20;
    // Moves `y` on by the height and 1 more, and the page's grey shows through that gap as a line.
    // With a height of 80 the first row is at 20 and the next at 101.
    auto place = [&](TableViewCell *cell, qreal height) {
        cell->setFrame(QRectF(0, y, width, height));
        page->addSubview(cell);
        y += height + 1;
    };
    // The cell is filled before it gets its frame, so a setter can't rely on the final width.
    // `fill` is called at once, which is why passing lambdas that capture by reference is fine.
    auto regionRow = [&](const std::function<void(QVRegionNewsCell *)> &fill) {
        auto *cell = new QVRegionNewsCell();
        fill(cell);
        place(cell, QVRegionNewsCell::kRowHeight);
    };
    regionRow([&](QVRegionNewsCell *cell) { cell->setSchoolNewsViewWithInfo(news); });
    // This row has no summary and no type name, unlike the record above, and names its module and
    // id.
    regionRow([](QVRegionNewsCell *cell) {
        cell->setViewWithInfo({{"title", "关于做好寒假安全工作的通知"},
                               {"createTime", 1734566400000.0},
                               {"moduleName", "notice"},
                               {"moduleId", 12}});
    });
    // Favourites of each kind, titled as the user's favourites are.
    struct Favourite
    {
        const char *module;
        int id;
        const char *title;
    };
    // The three differ in module, id and title; times and school are the same, so what varies
    // between the rows comes from the module. The titles are plain char arrays and are converted
    // from UTF-8 explicitly.
    for (const Favourite &favourite : {Favourite{"news_brell", 5001, "学校简介：百年老校的新面貌"},
                                       Favourite{"notice_brell", 901, "清明节放假安排"},
                                       Favourite{"weibo_brell", 6001, "一年级(1)班的植树活动"}})
        regionRow([favourite](QVRegionNewsCell *cell) {
            cell->setFavoriteViewWithInfo({{"moduleTitle", QString::fromUtf8(favourite.title)},
                                           {"time", 1734652800000.0},
                                           {"moduleName", favourite.module},
                                           {"moduleId", favourite.id},
                                           {"moduleTime", 1734652800000.0},
                                           {"schoolId", 101}});
        });
    auto *examRow = new QVNewsTableViewCell();
    // The two flags are both true here and both false for the school row, so the same record shows
    // the two ends of what this setter can do.
    examRow->setViewWithInfo(news, true, true);
    place(examRow, QVNewsTableViewCell::kRowHeight);
    auto *schoolRow = new QVNewsTableViewCell();
    schoolRow->setViewWithInfo(news, false, false);
    place(schoolRow, QVNewsTableViewCell::kRowHeight);
    auto *noticeRow = new QVNewsTableViewCell();
    // The notice row uses the same cell class with another setter, and therefore the same row
    // height.
    noticeRow->setNoticeViewWithInfo(news, true);
    place(noticeRow, QVNewsTableViewCell::kRowHeight);
    auto *card = new QVOverViewCell();
    card->setViewWithInfo(news, 1);
    place(card, QVOverViewCell::kRowHeight);
    settle([] { return false; });
    return window;
});

enum class IntroState { Rows, Sheet };

// The user stays at school 101 whichever school is shown, so the entry for 102 shows the page of a
// school that isn't the one signed in to.
std::unique_ptr<QWidget> schoolIntro(const QSize &size, qint64 schoolId, IntroState state)
{
    signInTeacher(101);
    auto *screen = new QVSchoolIntroDetailViewController();
    // The id is given twice, in the data and as the school id. Both must name the same school and
    // be set before the page is shown.
    screen->setData({{"id", schoolId}});
    screen->setSchoolId(schoolId);
    std::unique_ptr<Window> window = windowWith(screen, size);
    // The description label is null until the page has built its content, and its titles are
    // needed for the step below.
    settle([screen] { return screen->descriptionLabel() != nullptr; });
    // The row is looked up by its key, so it is found wherever it stands among the titles. indexOf
    // gives -1 when the key is absent, so this state is for a school that has numbers, as 101
    // does.
    if (state == IntroState::Sheet)
        screen->tableViewDidSelectRowAtIndexPath(screen->myTableView(),
                                                 {0, int(screen->titleArray().indexOf("phone"))});
    settle([] { return false; });
    return window;
}

GALLERY_ENTRY("school-intro", [](const QSize &size) { return schoolIntro(size, 101, IntroState::Rows); });
GALLERY_ENTRY("school-intro-missing-fields",
              [](const QSize &size) { return schoolIntro(size, 102, IntroState::Rows); });
GALLERY_ENTRY("school-intro-phones",
              [](const QSize &size) { return schoolIntro(size, 101, IntroState::Sheet); });

std::unique_ptr<QWidget> addressBook(const QSize &size, const QString &search)
{
    signInTeacher(101);
    auto *page = new QVSchoolAdressViewController();
    std::unique_ptr<Window> window = windowWith(page, size);
    // The page holds the list in a controller of its own; contacts and search are reached through
    // that, not through the page.
    QVSchoolContactViewController *list = page->contactViewController();
    // The search works on contactsSearch, so it has to be filled before a text is entered.
    settle([list] { return !list->contactsSearch().isEmpty(); });
    if (!search.isEmpty()) {
        // The order matters: the search is made active, then the text is set, and then the bar's
        // change signal is emitted by hand. What listens to the signal reads the bar, so an
        // earlier signal would search for the old text.
        list->searchController()->setActive(true, false);
        list->searchBar()->setText(search);
        Q_EMIT list->searchBar()->editingChanged();
    }
    settle([] { return false; });
    return window;
}

GALLERY_ENTRY("school-address-book", [](const QSize &size) { return addressBook(size, QString()); });
// One search uses a Chinese character and the next a Latin letter, so both ways of finding a
// contact are shown. An empty text, as in the entry above, never activates the search.
GALLERY_ENTRY("school-address-book-search", [](const QSize &size) { return addressBook(size, "王"); });
GALLERY_ENTRY("school-address-book-search-latin", [](const QSize &size) { return addressBook(size, "E"); });

// The phone rows of the bureau's list and the contact rows of both contact books, on one page.
GALLERY_ENTRY("phone-and-contact-rows", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signInTeacher(101);
    // The cells are placed on a plain controller's view, without a table, so each needs its frame
    // set by hand.
    auto *screen = new ViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    View *page = screen->view();
    page->setBackgroundColor(QColor(239, 239, 244));
    const qreal width = size.width();
    qreal y = 30;
    // Works as in the news rows: each call puts a cell at `y` and moves on by its height and a gap
    // of 1.
    auto place = [&](TableViewCell *cell, qreal height) {
        cell->setFrame(QRectF(0, y, width, height));
        page->addSubview(cell);
        y += height + 1;
    };
    // The phone field comes in three forms: one number, three numbers in one string joined by 、,
    // and a numeric value instead of text. The last has eleven digits, too many for a 32-bit
    // integer, while a double holds it exactly.
    const QList<QVariantMap> phones{
        {{"name", "青川市教育局办公室"}, {"phone", "0571-86001234"}},
        {{"name", "招生咨询（小学、初中）"}, {"phone", "0571-86001235、0571-86001236、0571-86001237"}},
        {{"name", "监督电话"}, {"phone", 12345678901.0}}};
    for (const QVariantMap &record : phones) {
        auto *cell = new QVPhoneTableViewCell();
        cell->setViewWithInfo(record);
        place(cell, QVPhoneTableViewCell::kRowHeight);
    }
    // A wider gap separates the phone rows from the contact rows; it is added to the 1 left by the
    // last phone row.
    y += 20;
    auto *teacher = new QVMainContactCell();
    // The second argument is true for the teacher and false for the student. The records differ
    // too: the teacher's has a course, the student's hasn't.
    teacher->setViewWithInfo({{"id", 2002}, {"name", "陈志强"}, {"courseName", "数学"}, {"updateTime", 1}},
                             true);
    place(teacher, QVMainContactCell::kRowHeight);
    auto *student = new QVMainContactCell();
    student->setViewWithInfo({{"id", 4001}, {"name", "张子涵"}, {"createTime", 1}}, false);
    place(student, QVMainContactCell::kRowHeight);
    auto *schoolContact = new QVMainContactCell();
    // The school's contacts use a setter of their own in the same cell, with a department and
    // without an id.
    schoolContact->setViewWithSchoolContactInfo({{"name", "欧阳娜娜"}, {"department", "心理辅导室"}});
    // The school's contact list draws no separators of its own: the row's own line is its only one.
    schoolContact->setSeparatorInset(QMarginsF(width, 0, 0, 0));
    // The left inset set above equals the whole width, so nothing is left of the cell's separator.
    place(schoolContact, QVMainContactCell::kRowHeight);
    settle([] { return false; });
    return window;
});

} // namespace
