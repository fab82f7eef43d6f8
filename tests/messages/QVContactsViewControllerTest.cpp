// The class address book in a window against the simulated server: the two lists of the current
// class, the row buttons in browse mode (calls, private chats, feed pages, the parents look-up) and
// choosing a teacher in forward mode.
#include <functional>
#include <tuple>

#include <QFile>

#include "MessagesScreenFixture.h"
#include "SimDemoSeed.h"
#include "chatViews/ChatViewController.h"
#include "core/QVUserTool.h"
#include "messages/QVContactCell.h"
#include "messages/QVContactsViewController.h"
#include "platform/ui/TableView.h"
#include "widgets/ZRMyViewController.h"

namespace {

using namespace messages_test;
using namespace sim::demo;
using platform::ui::IndexPath;
using platform::ui::TableView;
using scenario_cases::PrintTo;

const QString kAddressTeacherPath = QStringLiteral("brell_spring/rest/teacher");
const QString kAddressStudentPath = QStringLiteral("brell_spring/rest/student");
const QString kAddressParentsPath = QStringLiteral("brell_spring/rest/parents");

class ClassAddressBookFixture : public MessagesScreenFixture
{
protected:
    QVContactsViewController *openBrowse()
    {
        screen = new QVContactsViewController();
        show(screen);
        return screen;
    }
    // Presented over a plain screen, as the class chat presents it; the chosen ids land in `handed`.
    QVContactsViewController *openForward()
    {
        opener = new ZRMyViewController();
        show(opener);
        screen = new QVContactsViewController();
        screen->setContactsType(QVContactCell::kForwardType);
        screen->setBackWithUserId([this](const QVariant &id) { handed << id; });
        opener->presentViewController(screen, false);
        support::pumpEvents();
        return screen;
    }
    bool loaded() const
    {
        return screen && screen->teacherContacts().size() == 3 &&
               screen->studentContacts().size() == kClassA1Pupils;
    }
    QVContactCell *cellAt(const IndexPath &path)
    {
        screen->myTableView()->scrollToRowAtIndexPath(path, TableView::ScrollPosition::Middle, false);
        return qobject_cast<QVContactCell *>(screen->myTableView()->cellForRowAtIndexPath(path));
    }
    IndexPath rowOf(qint64 id) const
    {
        const QVariantList teachers = screen->teacherContacts();
        for (int row = 0; row < teachers.size(); ++row)
            if (teachers.at(row).toMap().value("id").toLongLong() == id)
                return {0, row};
        const QVariantList students = screen->studentContacts();
        for (int row = 0; row < students.size(); ++row)
            if (students.at(row).toMap().value("id").toLongLong() == id)
                return {1, row};
        return {};
    }
    // Presses button `index` (0 phone, 1 message, 2 feed) of the row of that id.
    void press(qint64 id, int index)
    {
        QVContactCell *cell = cellAt(rowOf(id));
        ASSERT_NE(cell, nullptr) << id;
        screen->contactCellClickedAtIndex(cell, index);
    }
    ChatViewController *openedChat() const { return qobject_cast<ChatViewController *>(topScreen()); }

    QVContactsViewController *screen = nullptr;
    ZRMyViewController *opener = nullptr;
    QVariantList handed;
};

class ClassAddressBookTest : public ClassAddressBookFixture
{
};

// A parent's book asks for the current class's teachers and pupils (all of them, pupils "isOn"), shows
// "老师" then "同学" with the server's order, a teacher row with every button and a pupil row without
// the phone; both answers are kept for the next visit.
TEST_F(ClassAddressBookTest, BrowseListsTheTeachersThenThePupilsOfTheClass)
{
    signIn(kParentAccount, 1);
    openBrowse();
    EXPECT_EQ(screen->naviBar()->title(), QStringLiteral("同学录"));
    QINDRA_PUMP_UNTIL(loaded());
    const QList<sim::SimLogEntry> teachers = sim().requests("GET", kAddressTeacherPath);
    ASSERT_EQ(teachers.size(), 1);
    EXPECT_EQ(teachers.first().value("classesId"), "1011");
    EXPECT_EQ(teachers.first().value("rows"), "1000");
    const QList<sim::SimLogEntry> students = sim().requests("GET", kAddressStudentPath);
    ASSERT_EQ(students.size(), 1);
    EXPECT_EQ(students.first().value("classesId"), "1011");
    EXPECT_EQ(students.first().value("isOn"), "1");

    TableView *table = screen->myTableView();
    ASSERT_EQ(table->numberOfSections(), 2);
    auto header = [&](int section) {
        QWidget *view = screen->tableViewViewForHeaderInSection(table, section);
        const QString text = qobject_cast<platform::ui::Label *>(view)->text();
        delete view;
        return text;
    };
    EXPECT_EQ(header(0), "   老师");
    EXPECT_EQ(header(1), "   同学");
    // The headers take the list's header height, so both titles show above their rows.
    for (int section = 0; section < 2; ++section) {
        EXPECT_GT(table->rectForHeaderInSection(section).height(), 0) << section;
        EXPECT_EQ(table->rectForHeaderInSection(section).height(), table->sectionHeaderHeight()) << section;
    }
    QVContactCell *teacher = cellAt({0, 1});
    ASSERT_NE(teacher, nullptr);
    EXPECT_EQ(teacher->userNameLabel()->text(), "陈志强 - 语文、英语、物理");
    EXPECT_FALSE(teacher->phoneButton()->isHidden());
    EXPECT_FALSE(teacher->sendMessageButton()->isHidden());
    QVContactCell *pupil = cellAt({1, 0});
    ASSERT_NE(pupil, nullptr);
    EXPECT_EQ(pupil->userNameLabel()->text(), "张子涵");
    EXPECT_TRUE(pupil->phoneButton()->isHidden());
    EXPECT_FALSE(pupil->userWeiboButton()->isHidden());
    EXPECT_TRUE(QFile::exists(CustomViewController::cacheFilePath("get_class_contents_teacher_1011")));
    EXPECT_TRUE(QFile::exists(CustomViewController::cacheFilePath("get_class_contents_student_1011")));
}

// Cached lists show at once; when both requests then fail the book keeps them and says the network
// failed, so a visit without network still lists the class.
TEST_F(ClassAddressBookTest, CachedListsStayWhenTheRequestsFail)
{
    signIn(kParentAccount, 1);
    {
        QVContactsViewController writer;
        writer.creatCache(QVariantList{QVariantMap{{"id", 2002}, {"name", "陈志强"}, {"courseName", "语文"}}},
                          QVContactsViewController::teacherCacheName());
        writer.creatCache(QVariantList{QVariantMap{{"id", 4004}, {"name", "孙浩然"}}},
                          QVContactsViewController::studentCacheName());
    }
    sim().addFault(support::answerWith("GET", kAddressTeacherPath, 500, "{}"));
    sim().addFault(support::answerWith("GET", kAddressStudentPath, 500, "{}"));
    openBrowse();
    EXPECT_EQ(screen->teacherContacts().size(), 1);
    QINDRA_PUMP_UNTIL(sim().requests("GET", kAddressStudentPath).size() == 1 &&
                      noticeText() == QStringLiteral("网络连接错误，请检查网络连接！"));
    support::pumpEvents();
    ASSERT_EQ(screen->studentContacts().size(), 1);
    EXPECT_EQ(screen->studentContacts().first().toMap().value("name"), "孙浩然");
    EXPECT_EQ(screen->teacherContacts().first().toMap().value("name"), "陈志强");
}

// A parents look-up runs beside the pupil list: started while the list is still on its way (the
// cached pupils shown), it answers and the list still arrives whole afterwards.
TEST_F(ClassAddressBookTest, ParentsLookUpLeavesThePupilListRunning)
{
    signIn(kSubjectTeacherAccount, 0);
    {
        QVContactsViewController writer;
        writer.creatCache(QVariantList{QVariantMap{{"id", kStudentWithOneParent}, {"name", "孙浩然"}}},
                          QVContactsViewController::studentCacheName());
    }
    sim::SimFault held;
    held.method = "GET";
    held.path = kAddressStudentPath;
    held.hold = true;
    held.times = 1;
    sim().addFault(held);
    openBrowse();
    QINDRA_PUMP_UNTIL(screen->teacherContacts().size() == 3 &&
                      sim().requests("GET", kAddressStudentPath).size() == 1);
    press(kStudentWithOneParent, QVContactCell::kPhoneButton);
    QINDRA_PUMP_UNTIL(!dialed.isEmpty());
    EXPECT_EQ(dialed, (QList<QUrl>{QUrl("tel:13800000008")}));
    EXPECT_EQ(sim().releaseHeld(), 1);
    QINDRA_PUMP_UNTIL(screen->studentContacts().size() == kClassA1Pupils);
}

struct PupilButtonCase
{
    const char *scenario;
    qint64 studentId;
    int button;
    QList<QUrl> dialed;
    QStringList alerts; // "title|message"
    QStringList sheet;  // message line, titles, "取消"
};

class ClassAddressBookParentsTest : public ClassAddressBookFixture,
                                    public ::testing::WithParamInterface<PupilButtonCase>
{
};

// For a signed-in teacher a pupil's phone and message buttons look the parents up: one parent is
// dialled at once, several are offered by name (with the number for a call), none is said so.
TEST_P(ClassAddressBookParentsTest, PupilButtonsGoToTheParents)
{
    const PupilButtonCase &c = GetParam();
    signIn(kSubjectTeacherAccount, 0);
    openBrowse();
    QINDRA_PUMP_UNTIL(loaded());
    press(c.studentId, c.button);
    QINDRA_PUMP_UNTIL(sim().requests("GET", kAddressParentsPath).size() == 1);
    const sim::SimLogEntry lookUp = sim().requests("GET", kAddressParentsPath).first();
    EXPECT_EQ(lookUp.value("studentId"), QString::number(c.studentId));
    EXPECT_EQ(lookUp.value("rows"), "10");
    QINDRA_PUMP_UNTIL(!dialed.isEmpty() || !alertTexts().isEmpty() || sheet() != nullptr);
    EXPECT_EQ(dialed, c.dialed);
    EXPECT_EQ(alertTexts(), c.alerts);
    EXPECT_EQ(sheet() ? sheetTexts(sheet()) : QStringList(), c.sheet);
    EXPECT_EQ(topScreen(), screen);
}

INSTANTIATE_TEST_SUITE_P(
    Parents, ClassAddressBookParentsTest,
    ::testing::Values(
        PupilButtonCase{"callOneParent", kStudentWithOneParent, 0, {QUrl("tel:13800000008")}, {}, {}},
        PupilButtonCase{"callNobody", kLatinNamedStudent, 0, {}, {"|暂无电话号码"}, {}},
        PupilButtonCase{"messageNobody", kLatinNamedStudent, 1, {}, {"|暂无家长信息"}, {}},
        PupilButtonCase{"callTwoParents",
                        kStudentA1,
                        0,
                        {},
                        {},
                        {"选择要拨打的家长电话号码", "张伟: 13800000002", "刘敏: 13800000010", "取消"}},
        PupilButtonCase{
            "messageTwoParents", kStudentA1, 1, {}, {}, {"选择要私信的家长", "张伟", "刘敏", "取消"}}),
    [](const auto &info) { return std::string(info.param.scenario); });

// A teacher row dials its number, or says there is none; its message button opens the teacher's chat
// titled with the name, except on one's own row.
TEST_F(ClassAddressBookTest, TeacherRowsCallAndOpenTheirChat)
{
    signIn(kSubjectTeacherAccount, 0);
    openBrowse();
    QINDRA_PUMP_UNTIL(loaded());
    press(kTeacherWithoutMobile, QVContactCell::kPhoneButton);
    EXPECT_EQ(alertTexts(), QStringList{"|暂无电话号码"});
    press(kTeacherAtSchoolA, QVContactCell::kPhoneButton);
    EXPECT_EQ(dialed, (QList<QUrl>{QUrl("tel:13800000001")}));

    press(2002, QVContactCell::kMessageButton);
    support::pumpEvents();
    EXPECT_EQ(topScreen(), screen);
    press(kTeacherAtSchoolA, QVContactCell::kMessageButton);
    QINDRA_PUMP_UNTIL(openedChat() != nullptr);
    EXPECT_EQ(openedChat()->chatter(), "2001");
    EXPECT_FALSE(openedChat()->isChatGroup());
    EXPECT_EQ(openedChat()->title(), "王丽");
}

// A parent messaging a classmate's parents chooses one of them: the chat opens with that parent,
// titled as the class calls the parent; choosing oneself opens nothing.
TEST_F(ClassAddressBookTest, ParentMessagesTheChosenParent)
{
    signIn(kParentAccount, 1);
    openBrowse();
    QINDRA_PUMP_UNTIL(loaded());
    press(kStudentA1, QVContactCell::kMessageButton);
    QINDRA_PUMP_UNTIL(sheet() != nullptr);
    sheet()->buttonPressed(sheet()->rowButtons().at(0));
    QINDRA_PUMP_UNTIL(sheet() == nullptr);
    EXPECT_EQ(topScreen(), screen);

    press(kStudentA1, QVContactCell::kMessageButton);
    QINDRA_PUMP_UNTIL(sheet() != nullptr);
    sheet()->buttonPressed(sheet()->rowButtons().at(1));
    QINDRA_PUMP_UNTIL(openedChat() != nullptr);
    EXPECT_EQ(openedChat()->chatter(), QString::number(kSecondParentOfStudentA1));
    EXPECT_EQ(openedChat()->title(), "张子涵妈妈");
}

// The feed button opens the person's feed page: a teacher's as type 3, a pupil's as type 2.
TEST_F(ClassAddressBookTest, FeedButtonOpensThePersonsPage)
{
    signIn(kParentAccount, 1);
    openBrowse();
    QINDRA_PUMP_UNTIL(loaded());
    for (const auto &[id, name, type] :
         {std::tuple<qint64, QString, int>{2002, "陈志强", 3},
          std::tuple<qint64, QString, int>{kStudentWithOneParent, "孙浩然", 2}}) {
        press(id, QVContactCell::kWeiboButton);
        QINDRA_PUMP_UNTIL(topScreen() != screen);
        platform::ui::ViewController *page = topScreen();
        EXPECT_STREQ(page->metaObject()->className(), "QVUserWeiboViewController");
        EXPECT_EQ(page->property("weiboUserId").toLongLong(), id);
        EXPECT_EQ(page->property("userNickName").toString(), name);
        EXPECT_EQ(page->property("weiboType").toInt(), type);
        navigation->popViewControllerAnimated(false);
        support::pumpEvents();
    }
}

struct ForwardCase
{
    const char *scenario;
    qint64 id;
    int alertButton;     // -1: no alert is expected
    QStringList alerts;  // "title|message"
    QVariantList handed; // what the opener's block got
    bool closed;         // the book was dismissed
};

class ClassAddressBookForwardTest : public ClassAddressBookFixture,
                                    public ::testing::WithParamInterface<ForwardCase>
{
};

// Forward mode shows rows without buttons. A teacher row asks "确定发送给：" with the name and course;
// "确定" hands the teacher's id to the opener and closes the book, "取消" closes it and hands nothing.
// A pupil row chooses nothing: a pupil has no account, and the id would reach whoever shares it.
TEST_P(ClassAddressBookForwardTest, OnlyAConfirmedTeacherIsHandedBack)
{
    const ForwardCase &c = GetParam();
    signIn(kParentAccount, 1);
    openForward();
    QINDRA_PUMP_UNTIL(loaded());
    const IndexPath path = rowOf(c.id);
    QVContactCell *cell = cellAt(path);
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell->phoneButton()->isHidden());
    EXPECT_TRUE(cell->sendMessageButton()->isHidden());
    EXPECT_TRUE(cell->userWeiboButton()->isHidden());
    screen->tableViewDidSelectRowAtIndexPath(screen->myTableView(), path);
    support::pumpEvents();
    EXPECT_EQ(alertTexts(), c.alerts);
    if (c.alertButton >= 0) {
        ASSERT_FALSE(platform::ui::AlertView::visibleAlerts().isEmpty());
        platform::ui::AlertView::visibleAlerts().first()->clickButtonAtIndex(c.alertButton);
    }
    QINDRA_PUMP_UNTIL(c.closed == (opener->presentedViewController() == nullptr));
    EXPECT_EQ(handed, c.handed);
}

INSTANTIATE_TEST_SUITE_P(
    Forward, ClassAddressBookForwardTest,
    ::testing::Values(
        ForwardCase{"confirmTeacher", 2002, 1, {"确定发送给：|陈志强 - 语文、英语、物理"}, {2002}, true},
        ForwardCase{"cancelTeacher", 2002, 0, {"确定发送给：|陈志强 - 语文、英语、物理"}, {}, true},
        ForwardCase{"pupilChoosesNothing", kStudentWithOneParent, -1, {}, {}, false}),
    [](const auto &info) { return std::string(info.param.scenario); });

// The bar's "取消" takes the back button's place in forward mode and closes the book at once.
TEST_F(ClassAddressBookTest, ForwardBarCancelClosesTheBook)
{
    signIn(kParentAccount, 1);
    openForward();
    ASSERT_NE(screen->naviBar()->leftBtn(), nullptr);
    EXPECT_EQ(screen->naviBar()->leftBtn()->currentTitle(), "取消");
    screen->naviBar()->leftBtn()->sendActions(platform::ui::Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(opener->presentedViewController() == nullptr);
    EXPECT_TRUE(handed.isEmpty());
}

} // namespace
