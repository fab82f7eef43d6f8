#include <QImage>
#include <QJsonObject>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "account/QVAddParentsViewController.h"
#include "account/QVMemberAndVirivManagerViewController.h"
#include "account/QVMyVirivViewController.h"
#include "account/QVStudentsInfoCell.h"
#include "account/QVVirivPhotoUpload.h"
#include "class/QVMyClassViewController.h"
#include "class/QVParentsManageViewController.h"
#include "class/QVStudentCheckViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "messages/QVMainContactsViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/StatusBarNotice.h"
#include "platform/ui/TextField.h"
#include "support/Pump.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/UIView_QVLayer.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"

namespace {

using platform::ui::AlertView;
using platform::ui::IndexPath;

constexpr qint64 kChild = 4005; // 周欣怡, class 1011
constexpr qint64 kNewParent = 3003;
constexpr qint64 kSecondParent = 3004;

using support::defaults;

// The whole app against the simulated server, launched signed in as one account after another.
class FamiliesEndToEndTest : public test::AppDelegateFixture
{
protected:
    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        QVVirivPhotoUpload::setHooks({{}, [this](platform::ui::ImagePicker &picker) {
                                          picker.setChooser([this](bool) { return QStringList{m_picture}; });
                                          picker.pick();
                                      }});
        QImage photo(QSize(320, 240), QImage::Format_RGB32);
        photo.fill(QColor(40, 160, 90));
        m_picture = m_dir.filePath("photo.png");
        ASSERT_TRUE(photo.save(m_picture));
    }
    void TearDown() override
    {
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        QVVirivPhotoUpload::setHooks({});
        AppDelegateFixture::TearDown();
    }

    void launchAs(const QString &account, int userType)
    {
        if (m_delegate) {
            m_delegate.reset();
            support::pumpEvents();
        }
        const QVariantMap answer = sim().signIn(account, userType, 101);
        ASSERT_FALSE(answer.isEmpty());
        defaults().setInteger(1, QVDefaultsKeys::kAppIsNotFirstUsedKey);
        defaults().setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
        defaults().setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
        defaults().setInteger(0, QVDefaultsKeys::kCurrentSchoolIndexKey);
        QVSession::saveUserInfoAfterLoginWithData(answer, userType);
        bool saved = false;
        QVUserTool::saveDefaultLogin(account, "123456", [&](bool) { saved = true; });
        ASSERT_TRUE(support::pumpUntil([&] { return saved; }));
        // The launch signs in again by itself; the test's clock moves only once that sign-in is answered
        // (a jump of the clock while it runs would time it out).
        const auto signIns = [this] { return sim().requests("POST", "brell_spring/rest/auth/:role").size(); };
        const qsizetype before = signIns();
        launch();
        ASSERT_TRUE(
            support::pumpUntil([&] { return signIns() > before && !HSHttpClient::isExecuteLoginRunning(); }));
    }
    platform::ui::NavigationController *frame() const
    {
        return m_delegate->tabViewController()->navigationController();
    }
    template <typename Screen> Screen *top() const
    {
        return qobject_cast<Screen *>(frame()->topViewController());
    }
    void pickInSheet(int index)
    {
        QList<ZRActionSheet *> sheets;
        QINDRA_PUMP_UNTIL(!(sheets = m_delegate->window()->findChildren<ZRActionSheet *>()).isEmpty());
        sheets.last()->buttonPressed(sheets.last()->rowButtons().at(index));
        support::pumpEvents();
    }
    void pressAlert(const QString &message, int button = 0)
    {
        QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
        AlertView *alert = AlertView::visibleAlerts().first();
        EXPECT_EQ(alert->message(), message);
        alert->clickButtonAtIndex(button);
        support::pumpEvents();
    }
    static QString notice()
    {
        platform::ui::StatusBarNotice *current = platform::ui::StatusBarNotice::current();
        return current ? current->text() : QString();
    }
    static int rowOf(const QVariantList &records, qint64 id)
    {
        for (int row = 0; row < records.size(); ++row)
            if (records.at(row).toMap().value("id").toLongLong() == id)
                return row;
        return -1;
    }
    // The empty-page line a view holds directly, or empty text.
    static QString pageLine(QWidget *view)
    {
        for (auto *line : view->findChildren<platform::ui::Label *>(Qt::FindDirectChildrenOnly))
            if (platform::ui::View::tagOf(line) == UIView_QVLayer::kNoneDataTipTag && line->isVisible())
                return line->text();
        return QString();
    }
    void askForTheChild()
    {
        // As the add-child form asks: the link waits for a teacher of the child's class.
        simServer().data().insert("studentParents", QJsonObject{{"parentsId", kNewParent},
                                                                {"studentId", kChild},
                                                                {"schoolId", 101},
                                                                {"classesId", 1011},
                                                                {"audit", false}});
    }
    QVMyClassViewController *openClassTab()
    {
        m_delegate->setTabSelectAtIndex(2);
        support::pumpEvents();
        return qobject_cast<QVMyClassViewController *>(
            m_delegate->tabViewController()->currentViewController());
    }
    QJsonObject child() { return simServer().data().record("students", kChild).value_or(QJsonObject()); }

    QTemporaryDir m_dir;
    QString m_picture;
};

// A parent's new link is approved by the class's teacher, who sets the parent's relation and adds a
// second parent by a known number; the parent then sees the child approved, changes its photo, birthday
// and gender, is refused a forged approval, and removes the link, after which the class tab no longer
// offers the child.
TEST_F(FamiliesEndToEndTest, TeacherApprovesAndAddsParentThenParentKeepsAndLeavesTheChild)
{
    askForTheChild();
    // The teacher opens the child from the class's member management: mode 1.
    launchAs("13800000004", QVUserTool::kUserTypeTeacher);
    auto *members = new QVParentsManageViewController();
    frame()->pushViewController(members, false);
    QINDRA_PUMP_UNTIL(rowOf(members->data(), kChild) >= 0);
    members->tableViewDidSelectRowAtIndexPath(members->myTableView(),
                                              IndexPath(0, rowOf(members->data(), kChild)));
    auto *detail = top<QVMemberAndVirivManagerViewController>();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->aType(), 1);
    // The new parent's request and an older one of the second parent wait.
    QINDRA_PUMP_UNTIL((detail->values().value(1) == QStringList{"未审核", "未审核"}));

    detail->tableViewDidSelectRowAtIndexPath(detail->table(), IndexPath(1, 0));
    pickInSheet(0);
    pressAlert("操作成功");
    QINDRA_PUMP_UNTIL((detail->values().value(1) == QStringList{"点此设置关系", "未审核"}));
    detail->tableViewDidSelectRowAtIndexPath(detail->table(), IndexPath(1, 0));
    pickInSheet(1);
    QINDRA_PUMP_UNTIL((detail->values().value(1) == QStringList{"妈妈", "未审核"}));

    const qsizetype parentsBefore = simServer().data().records("parents").size();
    detail->addParentButtonPressed();
    auto *add = top<QVAddParentsViewController>();
    ASSERT_NE(add, nullptr);
    add->mobileField()->setText("13800000008");
    add->nextButtonPressed();
    QINDRA_PUMP_UNTIL(add->isStepTwo());
    EXPECT_EQ(add->nameField()->text(), "孙立军");
    add->addButtonPressed();
    pressAlert("添加成功");
    // Back on the detail, the list reloads with the added parent approved.
    QINDRA_PUMP_UNTIL(frame()->topViewController() == detail &&
                      detail->values().value(1) == (QStringList{"妈妈", "爸爸"}));
    EXPECT_EQ(simServer().data().records("parents").size(), parentsBefore)
        << "a known number makes no account";

    // The parent, on "我的孩子", sees the child approved.
    launchAs("13800000003", QVUserTool::kUserTypeParent);
    ZRMyViewController *screen = QVScreenRegistry::createByClassName("QVMyVirivViewController");
    auto *children = qobject_cast<QVMyVirivViewController *>(screen);
    ASSERT_NE(children, nullptr);
    children->setTitle("我的孩子");
    frame()->pushViewController(children, false);
    QINDRA_PUMP_UNTIL(children->studentsData().size() == 1);
    auto *cell = static_cast<QVStudentsInfoCell *>(children->table()->cellForRowAtIndexPath(IndexPath(0, 0)));
    EXPECT_EQ(cell->nameLabel()->text(), "周欣怡");
    ASSERT_TRUE(cell->photoButton()->isUserInteractionEnabled());

    // A new photo: served again under the record's new time.
    advance(120'000);
    cell->studentImageViewPressed();
    pickInSheet(1);
    pressAlert("上传成功！");
    const qint64 updated = child().value("updateTime").toInteger();
    EXPECT_EQ(updated, platform::Clock::nowMSecsSinceEpoch());
    QINDRA_PUMP_UNTIL(!sim().requests("GET", "brell_spring/file/101/student/4005.jpg").isEmpty() &&
                      sim().requests("GET", "brell_spring/file/101/student/4005.jpg").last().value("time") ==
                          QString::number(updated));

    // Birthday and gender in the detail; leaving it reloads the list.
    children->tableViewDidSelectRowAtIndexPath(children->table(), IndexPath(0, 0));
    auto *own = top<QVMemberAndVirivManagerViewController>();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->aType(), 0);
    own->tableViewDidSelectRowAtIndexPath(own->table(), IndexPath(0, 1));
    pickInSheet(1);
    QINDRA_PUMP_UNTIL(own->values().value(0).value(1) == "男");
    own->datePickerView(nullptr, QDateTime(QDate(2019, 6, 1), QTime(0, 0)));
    QINDRA_PUMP_UNTIL(own->values().value(0).value(0) == "2019-06-01");
    EXPECT_EQ(child().value("gender").toInteger(), 1);
    EXPECT_EQ(child().value("birthday").toString(), "2019-06-01");

    // A forged approval of another parent is refused and shown.
    own->receiveParentJoinWith({{"id", kSecondParent}});
    QINDRA_PUMP_UNTIL(notice() == "只有本班教师可以审核");
    const QList<AlertView *> shown = AlertView::visibleAlerts();
    EXPECT_TRUE(shown.isEmpty() || shown.first()->message() != "操作成功");

    const int lists = requestCount("GET", "brell_spring/rest/student/all");
    frame()->popViewControllerAnimated(false);
    QINDRA_PUMP_UNTIL(requestCount("GET", "brell_spring/rest/student/all") == lists + 1);

    // Removing the link: the silent sign-in renews the session without the child.
    children->tableViewCommitEditingStyle(children->table(),
                                          platform::ui::TableViewCell::EditingStyle::Delete, IndexPath(0, 0));
    pressAlert("确定删除该孩子？", 1);
    QINDRA_PUMP_UNTIL(children->studentsData().isEmpty() && !HSHttpClient::isExecuteLoginRunning());
    EXPECT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeNoSchoolRole);
    EXPECT_EQ(QVUserTool::currentStudentId(), 0);
    EXPECT_FALSE(m_push->tags().contains("brell_classes_1011"));
    // From another tab, the class tab is no longer opened.
    m_delegate->setTabSelectAtIndex(0);
    support::pumpEvents();
    ASSERT_EQ(m_delegate->tabViewController()->selectedIndex(), 0);
    m_delegate->setTabSelectAtIndex(2);
    support::pumpEvents();
    EXPECT_EQ(m_delegate->tabViewController()->selectedIndex(), 0);
}

// A parent whose link to a child waits for the class's teacher is told so, with the child's name,
// where the class is closed to them: the class tab and the message centre's address book, which were
// blank (the server's refusal passed for a network failure on a notice gone in seconds). Once the
// teacher approves on "成员审核", the class opens to the parent.
TEST_F(FamiliesEndToEndTest, ParentWaitingForApprovalIsToldWhyUntilTheTeacherApproves)
{
    const QString waiting = QStringLiteral("周欣怡 (等待教师审核)");
    askForTheChild();
    launchAs("13800000003", QVUserTool::kUserTypeParent);
    ASSERT_EQ(QVUserTool::currentUserType(), QVUserTool::kUserTypeParent);
    QVMyClassViewController *tab = openClassTab();
    ASSERT_NE(tab, nullptr);
    QINDRA_PUMP_UNTIL(pageLine(tab->view()) == waiting);
    EXPECT_TRUE(tab->noticeData().isEmpty());

    auto *book = new QVMainContactsViewController();
    frame()->pushViewController(book, false);
    const auto bookLine = [book] {
        QWidget *footer = book->myTableView() ? book->myTableView()->tableFooterView() : nullptr;
        return footer ? pageLine(footer) : QString();
    };
    QINDRA_PUMP_UNTIL(bookLine() == waiting);
    QINDRA_PUMP_UNTIL(notice() == waiting);

    launchAs("13800000004", QVUserTool::kUserTypeTeacher);
    auto *review = new QVStudentCheckViewController();
    frame()->pushViewController(review, false);
    const auto request = [review] {
        for (const QVariant &entry : review->data())
            if (entry.toMap().value("parentsId").toLongLong() == kNewParent)
                return entry.toMap();
        return QVariantMap();
    };
    QINDRA_PUMP_UNTIL(!request().isEmpty());
    review->receiveParentJoinWith(request());
    pressAlert("操作成功");

    launchAs("13800000003", QVUserTool::kUserTypeParent);
    tab = openClassTab();
    ASSERT_NE(tab, nullptr);
    QINDRA_PUMP_UNTIL(!tab->noticeData().isEmpty());
    EXPECT_NE(pageLine(tab->view()), waiting);
}

// The teacher has member review open when a parent asks to join: the push that tells the class's
// teachers of it loads the list again, and the request shows without leaving the screen. The list kept
// what it showed when it opened.
TEST_F(FamiliesEndToEndTest, AJoinRequestPushedWhileMemberReviewIsOpenShowsThere)
{
    launchAs("13800000004", QVUserTool::kUserTypeTeacher);
    auto *review = new QVStudentCheckViewController();
    frame()->pushViewController(review, false);
    const auto asksForTheChild = [&] {
        for (const QVariant &request : review->data())
            if (request.toMap().value("studentId").toLongLong() == kChild &&
                request.toMap().value("parentsId").toLongLong() == kNewParent)
                return true;
        return false;
    };
    QINDRA_PUMP_UNTIL(requestCount("GET", "brell_spring/rest/studentParents") > 0);
    support::pumpEvents();
    ASSERT_FALSE(asksForTheChild());

    askForTheChild();
    m_push->handleRemoteNotification(
        {{"module", "student_parents"}, {"id", 1}, {"aps", QVariantMap{{"alert", "成员审核"}}}});
    QINDRA_PUMP_UNTIL(asksForTheChild());
}

} // namespace
