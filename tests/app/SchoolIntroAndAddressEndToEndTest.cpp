/*
 * Runs a signed-in teacher through two school screens, the introduction and the address book, and
 * checks what they show and which numbers or addresses they hand on. Each test calls launchTeacher
 * first, then creates its screen by class name and pushes it on the root navigation controller.
 * From there it acts through table delegates, buttons and the search bar, pumping events until the
 * simulated server's answers have arrived. Calls end in one of two records: m_dialed, filled by
 * the dialer installed in SetUp, or the fixture's m_opened.
 */
#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "messages/QVMainContactCell.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "school/QVSchoolAdressViewController.h"
#include "school/QVSchoolContactViewController.h"
#include "school/QVSchoolDetailCell.h"
#include "school/QVSchoolIntroDetailViewController.h"
#include "support/Pump.h"
#include "widgets/LoopScrollView/QVFocusImageFrame.h"
#include "widgets/QVMySearchDisplayController.h"
#include "widgets/QVMyWebviewController.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/QVUserToolView.h"
#include "widgets/ZRActionSheet.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::TableView;
using platform::ui::ViewController;

// The whole app in a window against the simulated server, the teacher 13800000001 signed in at
// school 101 at launch; the introduction and the address book are opened as their openers do, by
// class name, and pushed over the tabs. Dialled numbers and opened addresses are recorded.
class SchoolIntroAndAddressEndToEndTest : public test::AppDelegateFixture
{
protected:
    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        // The dialer is set through a static function and the lambda holds `this`, so it must be
        // taken out again before the fixture is destroyed.
        QVUserToolView::setDialer([this](const QUrl &url) { m_dialed << url; });
    }
    void TearDown() override
    {
        // The two lists are joined into a new one, so dismissing an alert leaves the loop's own
        // list alone.
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        // An empty function replaces the lambda, which would otherwise point at a destroyed
        // fixture when the next test dials.
        QVUserToolView::setDialer({});
        AppDelegateFixture::TearDown();
    }
    // Saves the login, launches and returns when the teacher is signed in to both the server and
    // messaging. It returns void because ASSERT_TRUE needs that; a failed assertion leaves this
    // helper only, not the test that called it.
    void launchTeacher()
    {
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        defaults.setInteger(1, QVDefaultsKeys::kAppIsNotFirstUsedKey);
        bool saved = false;
        QVUserTool::saveDefaultLogin("13800000001", "123456", [&](bool) { saved = true; });
        // The login must be stored before launch(), because the tests never sign in themselves:
        // the app does it from what was saved.
        ASSERT_TRUE(support::pumpUntil([&] { return saved; }));
        launch();
        // The request is awaited first because the running flag is also false before the sign-in
        // starts; checking the flag alone could pass too early.
        QINDRA_PUMP_UNTIL(requestCount("POST", "brell_spring/rest/auth/teacher") == 1);
        QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn());
    }
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    ViewController *pushedTop() const { return rootNavigation()->topViewController(); }
    // Creates the screen from its registered class name, pushes it without animation and returns
    // it as `Screen`. If the class is another one, a failure is recorded and the result is null,
    // though the screen is still pushed.
    template <typename Screen> Screen *push(const QString &className, const QVariantMap &properties = {})
    {
        ZRMyViewController *screen = QVScreenRegistry::createByClassName(className, properties);
        auto *typed = qobject_cast<Screen *>(screen);
        EXPECT_NE(typed, nullptr) << className.toStdString();
        rootNavigation()->pushViewController(screen, false);
        support::pumpEvents();
        return typed;
    }
    // The id goes in twice, inside the list's record and as a property of its own. `listName` is
    // what the list would have shown before the server answers.
    QVSchoolIntroDetailViewController *openIntro(qint64 schoolId, const QString &listName)
    {
        return push<QVSchoolIntroDetailViewController>(
            "QVSchoolIntroDetailViewController",
            {{"data", QVariantMap{{"id", schoolId}, {"name", listName}}}, {"schoolId", schoolId}});
    }
    // Finds the row from its key, since rows shift when a school lacks a field: "phone" is row 3
    // for school 101 but row 2 for 102, which has no "email". The key must be in titleArray, as
    // indexOf gives -1 for a missing one.
    static void select(QVSchoolIntroDetailViewController *screen, const QString &key)
    {
        screen->tableViewDidSelectRowAtIndexPath(screen->myTableView(),
                                                 {0, int(screen->titleArray().indexOf(key))});
        support::pumpEvents();
    }
    ZRActionSheet *sheet() const
    {
        const auto sheets = m_delegate->window()->findChildren<ZRActionSheet *>();
        // Two sheets at once also give null, so a non-null result means exactly one.
        return sheets.size() == 1 ? sheets.first() : nullptr;
    }
    static QStringList resultNames(QVSchoolContactViewController *list)
    {
        QStringList names;
        for (const QVariant &record : list->contactsDidSearch())
            names << record.toMap().value("name").toString();
        return names;
    }
    static void type(QVSchoolContactViewController *list, const QString &text)
    {
        list->searchController()->setActive(true, false);
        list->searchBar()->setText(text);
        // Setting the text is followed by the signal that typing would send, emitted by hand so
        // that the search runs on the new text.
        Q_EMIT list->searchBar()->editingChanged();
        support::pumpEvents();
    }
    // Presses the phone button of the contact named `name` in the main list.
    static void pressPhoneOf(QVSchoolContactViewController *list, const QString &name)
    {
        // Positions in allContacts, section and then index in its "data", are used directly as the
        // table's index path.
        for (int section = 0; section < list->allContacts().size(); ++section) {
            const QVariantList records = list->allContacts().at(section).toMap().value("data").toList();
            for (int row = 0; row < records.size(); ++row) {
                if (records.at(row).toMap().value("name").toString() != name)
                    continue;
                TableView *table = list->myTableView();
                // Brings the row on screen before its cell is asked for, as a table need not have
                // a cell for a row out of view.
                table->scrollToRowAtIndexPath({section, row}, TableView::ScrollPosition::Middle, false);
                support::pumpEvents();
                auto *cell = qobject_cast<QVMainContactCell *>(table->cellForRowAtIndexPath({section, row}));
                ASSERT_NE(cell, nullptr) << name.toStdString();
                // The label may carry more after " - ", so only the part before it is compared;
                // without a separator the whole text is taken. This proves the button belongs to
                // the right person.
                EXPECT_EQ(cell->userNameLabel()->text().section(" - ", 0, 0), name);
                cell->phoneButton()->sendActions(Control::TouchUpInside);
                support::pumpEvents();
                return;
            }
        }
        FAIL() << "no contact " << name.toStdString();
    }

    QList<QUrl> m_dialed;
};

// School 101's introduction replaces the list's record with the server's: its name as the title, its
// three large pictures, the four rows and the description. Its numbers are offered and the chosen one
// ends as a "tel://" address; its web site opens the web page. School 102 has no pictures, no e-mail
// and no description, and its web address without a scheme opens nothing.
TEST_F(SchoolIntroAndAddressEndToEndTest, IntroductionShowsTheSchoolAndDials)
{
    launchTeacher();
    // The name passed in differs from the server's on purpose, so the title check fails if the
    // list's record is still shown.
    QVSchoolIntroDetailViewController *intro = openIntro(101, "列表里的名字");
    // The description label appearing marks the point at which the school's details are laid out;
    // the later screens are awaited in the same way.
    QINDRA_PUMP_UNTIL(intro->descriptionLabel() != nullptr);
    EXPECT_EQ(intro->naviBar()->title(), QStringLiteral("青川市实验小学"));
    EXPECT_EQ(intro->titleArray(), (QStringList{"address", "url", "email", "phone"}));
    EXPECT_TRUE(intro->descriptionLabel()->text().startsWith(QStringLiteral("青川市实验小学创办于1921年")));
    auto *carousel = qobject_cast<QVFocusImageFrame *>(intro->myTableView()->tableHeaderView());
    ASSERT_NE(carousel, nullptr);
    EXPECT_EQ(carousel->frame().height(), 220);
    // Three pictures and two further items that the carousel adds to them.
    EXPECT_EQ(carousel->pageItems().size(), 3 + 2);

    select(intro, "phone");
    ASSERT_NE(sheet(), nullptr);
    QStringList titles;
    for (platform::ui::Button *button : sheet()->rowButtons())
        titles << button->currentTitle();
    // The cancel button is the last of the row buttons, so index 2 below is the third number,
    // 0571-87012399.
    EXPECT_EQ(titles, (QStringList{"0571-87012345", "0571-87012346", "0571-87012399", "取消"}));
    sheet()->buttonPressed(sheet()->rowButtons().at(2));
    QINDRA_PUMP_UNTIL(sheet() == nullptr);
    // Comparing the whole list also shows that nothing else has been opened since launch.
    EXPECT_EQ(m_opened, (QList<QUrl>{QUrl("tel://0571-87012399")}));

    // The school's site, served here on loopback so that nothing leaves the machine.
    QJsonObject school = simServer().data().record("schools", 101).value();
    const QString site = QVConfigrationTool::schoolRoot() + QStringLiteral("site");
    school.insert("url", site);
    ASSERT_TRUE(simServer().data().update("schools", school));
    // A second screen is opened because the first one loaded the record before its address was
    // changed.
    QVSchoolIntroDetailViewController *again = openIntro(101, "列表里的名字");
    QINDRA_PUMP_UNTIL(again->descriptionLabel() != nullptr);
    select(again, "url");
    auto *web = qobject_cast<QVMyWebviewController *>(pushedTop());
    ASSERT_NE(web, nullptr);
    EXPECT_EQ(web->url(), QUrl(site));
    rootNavigation()->popViewControllerAnimated(false);
    support::pumpEvents();

    QVSchoolIntroDetailViewController *other = openIntro(102, "青川市东湖小学");
    QINDRA_PUMP_UNTIL(other->descriptionLabel() != nullptr);
    EXPECT_EQ(other->titleArray(), (QStringList{"address", "url", "phone"}));
    EXPECT_EQ(other->descriptionLabel()->text(), QStringLiteral("暂无简介"));
    EXPECT_EQ(other->myTableView()->tableHeaderView(), nullptr);
    select(other, "url");
    EXPECT_EQ(pushedTop(), other);
    // With a single number no sheet is offered: the call goes straight to the dialer as "tel:".
    // That it is the only entry also shows that the number picked from the sheet earlier went to
    // m_opened instead.
    select(other, "phone");
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(m_dialed, (QList<QUrl>{QUrl("tel:0571-86543210")}));
}

// The address book of school 101 shows its groups with the index, finds by 王 and by Latin letters
// in any case, dials a teacher and answers "暂无电话号码" for the contact without a mobile.
TEST_F(SchoolIntroAndAddressEndToEndTest, AddressBookGroupsFindsAndDials)
{
    launchTeacher();
    auto *page = push<QVSchoolAdressViewController>("QVSchoolAdressViewController");
    ASSERT_NE(page, nullptr);
    QVSchoolContactViewController *list = page->contactViewController();
    // All 60 contacts must be loaded before the index is read, since the sections are built from
    // them.
    QINDRA_PUMP_UNTIL(list->contactsSearch().size() == 60);
    EXPECT_EQ(page->naviBar()->title(), QStringLiteral("全校通讯录"));
    const QStringList index = list->searchIndexes();
    EXPECT_EQ(list->myTableView()->sectionIndexTitles(), index);
    // One section for each index title, so a letter without contacts has no place in either.
    EXPECT_EQ(list->myTableView()->numberOfSections(), index.size());
    EXPECT_EQ(index.first(), QStringLiteral("C"));
    EXPECT_EQ(index.last(), QStringLiteral("其他"));
    EXPECT_TRUE(index.contains("W") && index.contains("Z") && index.contains("O") && index.contains("S"));

    type(list, QStringLiteral("王"));
    // The comparison includes the order of the results, not just which names are found.
    EXPECT_EQ(resultNames(list), (QStringList{"王丽", "王建国", "王芳", "王海燕"}));
    EXPECT_EQ(list->searchResultsTableView()->numberOfRowsInSection(0), 4);
    type(list, QStringLiteral("emily"));
    EXPECT_EQ(resultNames(list), (QStringList{"Emily Brown"}));
    type(list, QStringLiteral("LEE"));
    EXPECT_EQ(resultNames(list), (QStringList{"David Lee"}));
    // The search is closed before the phone buttons are pressed, because pressPhoneOf works on the
    // main table and not on the results.
    list->searchController()->setActive(false, false);

    pressPhoneOf(list, QStringLiteral("陈志强"));
    EXPECT_EQ(m_dialed, (QList<QUrl>{QUrl("tel:13800000004")}));
    pressPhoneOf(list, QStringLiteral("田野"));
    // Still 1: the contact without a mobile must not reach the dialer.
    EXPECT_EQ(m_dialed.size(), 1);
    QStringList alerts;
    // Waiting alerts are included as well, so a second message hidden behind the first would fail
    // the comparison.
    for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
        alerts << alert->message();
    EXPECT_EQ(alerts, (QStringList{"暂无电话号码"}));
}

} // namespace
