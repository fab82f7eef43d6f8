// The profile screens in a window against the simulated server: the edit card in its three modes and
// its own SMS code request, the personal information with its avatar, number and password changes, the
// profile screen with the children, and the feedback form in both modes.
#include <algorithm>

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "account/QVEditUserInfoView.h"
#include "account/QVFeedbackViewController.h"
#include "account/QVPersonalInfoViewController.h"
#include "account/QVStudentsInfoCell.h"
#include "account/QVUserInfoViewController.h"
#include "account/QVVirivPhotoUpload.h"
#include "class/ClassScreenFixture.h"
#include "core/QVUserTool.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "routes/SimAccountRoutes.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVInsetsTextField.h"
#include "widgets/QVLook.h"
#include "widgets/UIButton_Code.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTextView.h"

namespace {

using class_test::ClassScreenFixture;
using platform::ui::AlertView;
using platform::ui::IndexPath;

const QString kVerify = QStringLiteral("brell_spring/rest/verify/:mobile");
const QString kParentRecord = QStringLiteral("brell_spring/rest/parents/:id");
const QString kAnyPut = QStringLiteral("brell_spring/rest/*rest");

QStringList shownAlerts()
{
    QStringList texts;
    for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
        texts << alert->message();
    return texts;
}

void closeAlerts()
{
    for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    support::pumpEvents();
}

class ProfileScreensFixture : public ClassScreenFixture
{
protected:
    void SetUp() override
    {
        ClassScreenFixture::SetUp();
        QVVirivPhotoUpload::setHooks({[](QVVirivPhotoUpload::SourceType) { return false; },
                                      [this](platform::ui::ImagePicker &picker) {
                                          picker.setChooser([this](bool) { return m_chosen; });
                                          picker.pick();
                                      }});
    }
    void TearDown() override
    {
        closeAlerts();
        QVVirivPhotoUpload::setHooks({});
        ClassScreenFixture::TearDown();
    }

    void offerPicture(const QSize &size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(40, 120, 200));
        const QString path = m_pictures.filePath(QStringLiteral("chosen.png"));
        ASSERT_TRUE(image.save(path));
        m_chosen = {path};
    }
    static void pickInSheet(int index)
    {
        QList<ZRActionSheet *> sheets;
        ASSERT_TRUE(support::pumpUntil([&] {
            sheets = platform::ui::Window::keyWindow()->findChildren<ZRActionSheet *>();
            return !sheets.isEmpty();
        }));
        sheets.last()->buttonPressed(sheets.last()->rowButtons().at(index));
        support::pumpEvents();
    }
    // The edit cards lying over the window.
    QList<QVEditUserInfoView *> cards() const
    {
        QList<QVEditUserInfoView *> shown;
        for (QVEditUserInfoView *card : window->findChildren<QVEditUserInfoView *>())
            if (!card->isDismissing())
                shown << card;
        return shown;
    }
    int puts() { return int(sim().requests("PUT", kAnyPut).size()); }

    QTemporaryDir m_pictures;
    QStringList m_chosen;
};

// ----- The edit card

struct CardCase
{
    const char *scenario;
    int mode;
    QString title;
    QString firstLabel;
    QString firstText;
    bool firstSecure;
    bool rowsTwoAndThree;
    bool codeButton;
    qreal height;
    QList<qreal> underlines; // the teal lines under the rows shown, top to bottom
};

void PrintTo(const CardCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class EditCardModeTest : public ProfileScreensFixture, public ::testing::WithParamInterface<CardCase>
{
};

// Each mode fills its own card: title, first row, the rows shown, the get-code button and the height;
// the number and the name start from the record. Would catch a mode's texts or rows mixed up with
// another's, or a password shown in clear.
TEST_P(EditCardModeTest, FillsTheModesCard)
{
    const CardCase &c = GetParam();
    signIn("13800000002", QVUserTool::kUserTypeParent);
    show(new QVFeedbackViewController());
    auto *card = new QVEditUserInfoView();
    card->showWithUserInfo({{"username", "13800000002"}, {"name", "张伟"}}, c.mode);
    support::pumpEvents();
    EXPECT_EQ(card->titleLabel()->text(), c.title);
    EXPECT_EQ(card->tipLabel()->text(), c.firstLabel);
    EXPECT_EQ(card->firstTextField()->text(), c.firstText);
    EXPECT_EQ(card->firstTextField()->isSecureTextEntry(), c.firstSecure);
    EXPECT_EQ(!card->secondTextField()->isHidden(), c.rowsTwoAndThree);
    EXPECT_EQ(!card->codeTextField()->isHidden(), c.rowsTwoAndThree);
    EXPECT_EQ(!card->contentView()->viewWithTag(QVEditUserInfoView::kSecondLabelTag)->isHidden(),
              c.rowsTwoAndThree);
    EXPECT_EQ(!card->codeButton()->isHidden(), c.codeButton);
    EXPECT_EQ(card->contentView()->height(), c.height);
    // The card sits in the middle of the screen, the layer over the whole window.
    EXPECT_EQ(card->contentView()->center(), QPointF(187.5, 333.5));
    EXPECT_EQ(card->frame(), QRectF(0, 0, 375, 667));
    EXPECT_TRUE(card->firstTextField()->isFirstResponder());
    // A teal line under each row shown, at the row's foot (50 points a row under the 30-point title).
    QList<qreal> underlines;
    for (const platform::ui::View *line :
         card->contentView()->findChildren<platform::ui::View *>(QString(), Qt::FindDirectChildrenOnly))
        if (line->height() <= 1 && line->backgroundColor() == QVLook::tintColor())
            underlines << line->y();
    std::sort(underlines.begin(), underlines.end());
    EXPECT_EQ(underlines, c.underlines);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, EditCardModeTest,
    ::testing::Values(
        CardCase{"mobile", 0, "修改手机", "手机号：", "13800000002", false, true, true, 230, {80, 130, 180}},
        CardCase{"password", 1, "修改密码", "原密码：", "", true, true, false, 230, {80, 130, 180}},
        CardCase{"name", 2, "修改姓名", "姓名：", "张伟", false, false, false, 130, {80}}),
    [](const ::testing::TestParamInfo<CardCase> &info) { return std::string(info.param.scenario); });

// The card lets go of its texts only when its checks pass, with null for the texts the mode does not
// use, and closes; a failed check keeps it open with its texts; cancel tells nobody.
TEST_F(ProfileScreensFixture, CardTellsItsOpenerOnlyWhenTheChecksPass)
{
    signIn("13800000002", QVUserTool::kUserTypeParent);
    show(new QVFeedbackViewController());
    QStringList told;
    const auto open = [&](int mode) {
        auto *card = new QVEditUserInfoView();
        card->showWithUserInfo({{"username", "13800000002"}, {"name", "张伟"}}, mode);
        card->setSuccessPostWithResult(
            [&told](const QString &first, const QString &second, const QString &third, int type) {
                told << QStringLiteral("%1|%2|%3|%4")
                            .arg(first, second.isNull() ? "null" : second, third.isNull() ? "null" : third)
                            .arg(type);
            });
        return card;
    };
    QVEditUserInfoView *card = open(1);
    card->firstTextField()->setText("123456");
    card->secondTextField()->setText("abcdef");
    card->postButtonPressed();
    EXPECT_EQ(shownAlerts(), QStringList{"两次输入密码不一致！"});
    EXPECT_EQ(cards(), QList<QVEditUserInfoView *>{card});
    EXPECT_EQ(card->secondTextField()->text(), "abcdef");
    closeAlerts();
    card->codeTextField()->setText("abcdef");
    card->postButtonPressed();
    EXPECT_EQ(told, QStringList{"123456|abcdef|null|1"});
    EXPECT_TRUE(cards().isEmpty());

    card = open(2);
    card->firstTextField()->setText("张大伟");
    card->cancelButtonPressed();
    card = open(0);
    card->codeTextField()->setText("1234");
    card->postButtonPressed();
    EXPECT_EQ(told, (QStringList{"123456|abcdef|null|1", "13800000002||1234|0"}));
}

struct ProfileScreensCodeCase
{
    const char *scenario;
    QString typed;
    bool sent;
    bool countsDown;
    QString alert;
};

void PrintTo(const ProfileScreensCodeCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class EditCardCodeTest : public ProfileScreensFixture,
                         public ::testing::WithParamInterface<ProfileScreensCodeCase>
{
};

// The SMS code goes to the typed number only when it is a phone number, as one path segment; a refusal
// of the server (a code asked for too soon) shows its message and leaves the button free, any other
// answer starts the countdown. Would catch typed text that reshapes the path, or a refused request
// taken as sent.
TEST_P(EditCardCodeTest, AsksOnlyForAPhoneNumberAndHonoursARefusal)
{
    const ProfileScreensCodeCase &c = GetParam();
    signIn("13800000002", QVUserTool::kUserTypeParent);
    show(new QVFeedbackViewController());
    // A code went to the number a moment ago: the server refuses another one for a minute.
    if (c.typed == "13900000033") {
        simServer().data().insert("verifyCodes",
                                  QJsonObject{{"mobile", c.typed},
                                              {"code", "111111"},
                                              {"issued", platform::Clock::nowMSecsSinceEpoch()}});
    }
    auto *card = new QVEditUserInfoView();
    card->showWithUserInfo({{"username", "13800000002"}}, 0);
    card->firstTextField()->setText(c.typed);
    card->codeButton()->sendActions(platform::ui::Control::TouchUpInside);
    if (c.sent) {
        QINDRA_PUMP_UNTIL(!shownAlerts().isEmpty() || UIButton_Code::isCountingDown(card->codeButton()));
    }
    support::pumpEvents();
    const QList<sim::SimLogEntry> asked = sim().requests("POST", kVerify);
    EXPECT_EQ(asked.size(), c.sent ? 1 : 0);
    if (c.sent && !asked.isEmpty()) {
        EXPECT_EQ(asked.first().arg("mobile"), c.typed);
    }
    EXPECT_EQ(sim().requests("POST", "brell_spring/rest/*rest").size(), asked.size())
        << "nothing else was asked for";
    EXPECT_EQ(UIButton_Code::isCountingDown(card->codeButton()), c.countsDown);
    EXPECT_EQ(shownAlerts(), c.alert.isEmpty() ? QStringList() : QStringList{c.alert});
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, EditCardCodeTest,
    ::testing::Values(
        ProfileScreensCodeCase{"newNumber", "13900000022", true, true, ""},
        ProfileScreensCodeCase{"tooSoon", "13900000033", true, false, "验证码发送过于频繁，请稍后再试"},
        ProfileScreensCodeCase{"fiveDigits", "13900", false, false, "请输入正确的手机号码"},
        ProfileScreensCodeCase{"pathTrick", "13900000022/../../auth", false, false, "请输入正确的手机号码"},
        ProfileScreensCodeCase{"empty", "", false, false, "请输入正确的手机号码"}),
    [](const ::testing::TestParamInfo<ProfileScreensCodeCase> &info) {
        return std::string(info.param.scenario);
    });

// A keyboard that would cover the card's lower part lifts the whole layer by exactly the covered
// height, measured from the layer at rest (a second notice does not add up); its fall restores it.
TEST_F(ProfileScreensFixture, CardRisesAboveTheKeyboard)
{
    signIn("13800000002", QVUserTool::kUserTypeParent);
    show(new QVFeedbackViewController());
    auto *card = new QVEditUserInfoView();
    card->showWithUserInfo({}, 1);
    support::pumpEvents();
    const qreal cardBottom = card->contentView()->maxY(); // 333.5 + 115
    const auto post = [](const char *name, qreal keyboardTop) {
        platform::NotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(name), {},
            {{QString::fromLatin1(platform::ui::kKeyboardFrameEndUserInfoKey),
              QRectF(0, keyboardTop, 375, 667 - keyboardTop)},
             {QString::fromLatin1(platform::ui::kKeyboardAnimationDurationUserInfoKey), 0.25}});
        support::pumpEvents();
    };
    post(platform::ui::kKeyboardWillShowNotification, 400);
    EXPECT_EQ(card->y(), -(cardBottom - 400));
    post(platform::ui::kKeyboardWillShowNotification, 420);
    EXPECT_EQ(card->y(), -(cardBottom - 420));
    post(platform::ui::kKeyboardWillHideNotification, 667);
    EXPECT_EQ(card->y(), 0);
    post(platform::ui::kKeyboardWillShowNotification, 500);
    EXPECT_EQ(card->y(), 0) << "a keyboard below the card leaves it";
}

// ----- Personal information

class PersonalInfoTest : public ProfileScreensFixture
{
protected:
    QVPersonalInfoViewController *open()
    {
        auto *screen = new QVPersonalInfoViewController();
        screen->setNeedRefresh([this] { ++m_refreshes; });
        show(screen);
        return screen;
    }
    QString detail(QVPersonalInfoViewController *screen, int section, int row)
    {
        platform::ui::TableViewCell *cell =
            screen->myTableView()->cellForRowAtIndexPath(IndexPath(section, row));
        return cell ? cell->detailTextLabel()->text() : QStringLiteral("<no row>");
    }
    int m_refreshes = 0;
};

// The rows show the stored user and then the record read afresh, which replaces the stored one and
// tells the opener; the name row never carries an indicator and does nothing, also after reloads; a
// parent without a name reads "我".
TEST_F(PersonalInfoTest, RowsFollowTheFreshRecord)
{
    signIn("13800000002", QVUserTool::kUserTypeParent);
    simServer().data().update("parents", [&] {
        QJsonObject parent = *simServer().data().record("parents", 3001);
        parent.remove("name");
        return parent;
    }());
    QVPersonalInfoViewController *screen = open();
    QINDRA_PUMP_UNTIL(m_refreshes == 1);
    EXPECT_EQ(screen->titleArr(), (QList<QStringList>{{"头像", "姓名", "电话"}, {"更改密码"}}));
    EXPECT_EQ(QVUserTool::currentUserInfo().value("mobile").toString(), "13800000002");
    EXPECT_EQ(detail(screen, 0, 1), "我");
    EXPECT_EQ(detail(screen, 0, 2), "13800000002");
    for (int round = 0; round < 3; ++round) {
        screen->requestCurrentUserInfo();
        QINDRA_PUMP_UNTIL(m_refreshes == round + 2);
    }
    platform::ui::TableViewCell *name = screen->myTableView()->cellForRowAtIndexPath(IndexPath(0, 1));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->accessoryType(), platform::ui::TableViewCell::AccessoryType::None);
    EXPECT_EQ(screen->myTableView()->cellForRowAtIndexPath(IndexPath(0, 2))->accessoryType(),
              platform::ui::TableViewCell::AccessoryType::DisclosureIndicator);
    screen->tableViewDidSelectRowAtIndexPath(screen->myTableView(), IndexPath(0, 1));
    support::pumpEvents();
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_TRUE(window->findChildren<ZRActionSheet *>().isEmpty());
}

struct ProfileScreensFitCase
{
    const char *scenario;
    QSize picked;
    QSize sent;
};

void PrintTo(const ProfileScreensFitCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class AvatarFitTest : public PersonalInfoTest, public ::testing::WithParamInterface<ProfileScreensFitCase>
{
};

// An account without a school role reads and uploads through the parents' paths; the avatar goes as
// the part "image", brought within 200 × 200 with its proportions kept (a smaller one as it is), and
// the record read again carries the new time, which the avatar's address follows.
TEST_P(AvatarFitTest, UploadsTheFittedAvatarThroughTheParentsPath)
{
    const ProfileScreensFitCase &c = GetParam();
    signIn("13800000003", QVUserTool::kUserTypeNoSchoolRole);
    QVPersonalInfoViewController *screen = open();
    QINDRA_PUMP_UNTIL(m_refreshes == 1);
    ASSERT_EQ(sim().requests("GET", "brell_spring/rest/parents/3003").size(), 1);
    const QString before = QVUserTool::currentUserPhotoPath();
    offerPicture(c.picked);
    advance(60'000);
    screen->tableViewDidSelectRowAtIndexPath(screen->myTableView(), IndexPath(0, 0));
    pickInSheet(1);
    QINDRA_PUMP_UNTIL(shownAlerts() == QStringList{"上传成功！"});
    QINDRA_PUMP_UNTIL(m_refreshes == 2);
    const QList<sim::SimLogEntry> uploads = sim().requests("PUT", "brell_spring/rest/parents/3003/image");
    ASSERT_EQ(uploads.size(), 1);
    ASSERT_EQ(uploads.first().parts.size(), 1);
    const sim::SimPart &part = uploads.first().parts.first();
    EXPECT_EQ(part.name, "image");
    EXPECT_EQ(part.fileName, "0.png");
    EXPECT_EQ(part.contentType, "image/jpeg");
    EXPECT_EQ(QImage::fromData(part.data).size(), c.sent);
    EXPECT_NE(QVUserTool::currentUserPhotoPath(), before);
    EXPECT_TRUE(QVUserTool::currentUserPhotoPath().endsWith(
        QStringLiteral("?time=%1").arg(platform::Clock::nowMSecsSinceEpoch())));
}

INSTANTIATE_TEST_SUITE_P(Sizes, AvatarFitTest,
                         ::testing::Values(ProfileScreensFitCase{"wide", QSize(400, 300), QSize(200, 150)},
                                           ProfileScreensFitCase{"small", QSize(150, 100), QSize(150, 100)},
                                           ProfileScreensFitCase{"tall", QSize(300, 600), QSize(100, 200)}),
                         [](const ::testing::TestParamInfo<ProfileScreensFitCase> &info) {
                             return std::string(info.param.scenario);
                         });

// A refused avatar shows the server's message, not "上传成功！", and the record is not read again.
TEST_F(PersonalInfoTest, RefusedAvatarShowsTheServersMessage)
{
    signIn("13800000002", QVUserTool::kUserTypeParent);
    QVPersonalInfoViewController *screen = open();
    QINDRA_PUMP_UNTIL(m_refreshes == 1);
    sim().addFault(support::answerWith("PUT", "brell_spring/rest/parents/3001/image", 200,
                                       R"({"success": false, "message": "头像审核未通过"})"));
    offerPicture(QSize(120, 120));
    screen->changeHeaderImage();
    pickInSheet(1);
    QINDRA_PUMP_UNTIL(!shownAlerts().isEmpty());
    support::pumpEvents();
    EXPECT_EQ(shownAlerts(), QStringList{"头像审核未通过"});
    EXPECT_EQ(m_refreshes, 1);
}

// A wrong old password is refused with the server's message, nothing reads "修改成功" and the card keeps
// its texts; the right one reads "修改成功", closes the card and the record is read again. The number row
// opens the card in mode 0 with the stored number.
TEST_F(PersonalInfoTest, PasswordChangeReportsTheServersAnswer)
{
    signIn("13800000002", QVUserTool::kUserTypeParent);
    QVPersonalInfoViewController *screen = open();
    QINDRA_PUMP_UNTIL(m_refreshes == 1);
    screen->tableViewDidSelectRowAtIndexPath(screen->myTableView(), IndexPath(0, 2));
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(cards().first()->type(), 0);
    EXPECT_EQ(cards().first()->firstTextField()->text(), "13800000002");
    screen->tableViewDidSelectRowAtIndexPath(screen->myTableView(), IndexPath(1, 0));
    ASSERT_EQ(cards().size(), 1) << "a second opening replaces the first card";
    QVEditUserInfoView *card = cards().first();
    EXPECT_EQ(card->type(), 1);

    card->firstTextField()->setText("000000");
    card->secondTextField()->setText("abcdef");
    card->codeTextField()->setText("abcdef");
    card->postButtonPressed();
    QINDRA_PUMP_UNTIL(!shownAlerts().isEmpty());
    EXPECT_EQ(shownAlerts(), QStringList{"原密码错误"});
    EXPECT_EQ(m_refreshes, 1);
    // The card stays with what was typed, to be corrected.
    EXPECT_EQ(cards(), QList<QVEditUserInfoView *>{card});
    EXPECT_EQ(card->firstTextField()->text(), "000000");
    EXPECT_EQ(card->codeTextField()->text(), "abcdef");
    closeAlerts();

    card->firstTextField()->setText("123456");
    card->postButtonPressed();
    QINDRA_PUMP_UNTIL(m_refreshes == 2);
    EXPECT_EQ(shownAlerts(), QStringList{"修改成功"});
    EXPECT_TRUE(cards().isEmpty());
}

// ----- The profile screen

// A teacher sees neither the children nor the add button and the children are never asked for; the
// edit buttons do nothing before the record arrived.
TEST_F(ProfileScreensFixture, TeacherProfileHasNoChildren)
{
    signIn("13800000004", QVUserTool::kUserTypeTeacher);
    sim::SimFault held;
    held.method = "GET";
    held.path = "brell_spring/rest/teacher/:id";
    held.hold = true;
    held.times = 1;
    sim().addFault(held);
    auto *screen = new QVUserInfoViewController();
    show(screen);
    // The record must be held at the server before the press counts as "before it arrived"; a release
    // before the request got there would release nothing and hold the record for good.
    QINDRA_PUMP_UNTIL(sim().server().heldCount() == 1);
    screen->phoneButtonPressed(screen->editButton(2));
    EXPECT_TRUE(cards().isEmpty());
    EXPECT_EQ(sim().releaseHeld(), 1);
    QINDRA_PUMP_UNTIL(screen->userNameLabel()->text() == "姓名：陈志强");
    EXPECT_EQ(screen->userPhoneLabel()->text(), "手机号：13800000004");
    EXPECT_TRUE(screen->studentTableView()->isHidden());
    EXPECT_TRUE(screen->sendButton()->isHidden());
    EXPECT_TRUE(screen->myScrollView()->viewWithTag(QVUserInfoViewController::kChildrenBlockTag)->isHidden());
    support::pumpEvents();
    EXPECT_TRUE(sim().requests("GET", "brell_spring/rest/student/all").isEmpty());
    screen->phoneButtonPressed(screen->editButton(2));
    ASSERT_EQ(cards().size(), 1);
    EXPECT_EQ(cards().first()->firstTextField()->text(), "陈志强");
}

// A parent's children are listed after the record; a child's photo goes to the child's own path, and
// then both the record and the children are read again. A school before a region is refused, and a new
// region clears the school line.
TEST_F(ProfileScreensFixture, ParentProfileListsChildrenAndChangesTheirPhoto)
{
    signIn("13800000002", QVUserTool::kUserTypeParent);
    auto *screen = new QVUserInfoViewController();
    show(screen);
    QINDRA_PUMP_UNTIL(screen->studentsData().size() == 2);
    EXPECT_EQ(screen->studentTableView()->height(), 2 * QVStudentsInfoCell::kRowHeight);
    EXPECT_TRUE(screen->userImageView()->isVisible());
    const int recordReads = int(sim().requests("GET", kParentRecord).size());

    auto *cell =
        static_cast<QVStudentsInfoCell *>(screen->studentTableView()->cellForRowAtIndexPath(IndexPath(0, 1)));
    ASSERT_NE(cell, nullptr);
    offerPicture(QSize(400, 300));
    screen->studentCell(cell, 0);
    pickInSheet(1);
    QINDRA_PUMP_UNTIL(shownAlerts() == QStringList{"上传成功！"});
    const qint64 second = screen->studentsData().at(1).toMap().value("id").toLongLong();
    EXPECT_EQ(sim().requests("PUT", QStringLiteral("brell_spring/rest/student/%1/image").arg(second)).size(),
              1);
    EXPECT_TRUE(sim().requests("PUT", "brell_spring/rest/parents/:id/image").isEmpty());
    QINDRA_PUMP_UNTIL(sim().requests("GET", kParentRecord).size() == recordReads + 1 &&
                      sim().requests("GET", "brell_spring/rest/student/all").size() == 2);
    closeAlerts();

    screen->schoolButtonPressed();
    EXPECT_EQ(shownAlerts(), QStringList{"请先选择区域！"});
    closeAlerts();
    screen->setRegionInfoWith({{"name", "上城区"}, {"code", 330102}});
    screen->setSchoolInfoWith({{"name", "青川市实验小学"}}, {{"name", "一年级(1)班"}});
    EXPECT_EQ(screen->schoolLabel()->text(), "青川市实验小学 一年级(1)班");
    screen->setRegionInfoWith({{"name", "拱墅区"}, {"code", 330105}});
    EXPECT_EQ(screen->regionLabel()->text(), "拱墅区");
    EXPECT_EQ(screen->schoolLabel()->text(), "请选择学校");
}

// After several reads of the record one tap on the avatar still opens one sheet.
TEST_F(ProfileScreensFixture, AvatarTapOpensOneSheetAfterReloads)
{
    signIn("13800000002", QVUserTool::kUserTypeParent);
    auto *screen = new QVUserInfoViewController();
    show(screen);
    QINDRA_PUMP_UNTIL(screen->studentsData().size() == 2);
    for (int round = 0; round < 3; ++round) {
        const int reads = int(sim().requests("GET", "brell_spring/rest/student/all").size());
        screen->requestCurrentUserInfo();
        QINDRA_PUMP_UNTIL(sim().requests("GET", "brell_spring/rest/student/all").size() == reads + 1);
    }
    screen->userImageButtonPressed();
    support::pumpEvents();
    EXPECT_EQ(window->findChildren<ZRActionSheet *>().size(), 1);
}

// ----- Feedback

struct FeedbackCheckCase
{
    const char *scenario;
    int mode;
    QString text;
    bool typeShownCode;
    QString contact;
    QString alert;
};

void PrintTo(const FeedbackCheckCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class FeedbackCheckTest : public ProfileScreensFixture,
                          public ::testing::WithParamInterface<FeedbackCheckCase>
{
};

// What the form refuses before sending: an empty text, a reply's wrong code (the code stays the same)
// and a reply's missing contact; nothing goes out.
TEST_P(FeedbackCheckTest, RefusesBeforeSending)
{
    const FeedbackCheckCase &c = GetParam();
    signIn("13800000002", QVUserTool::kUserTypeParent);
    auto *form = new QVFeedbackViewController();
    form->setProperty("dataId", 9101);
    form->setProperty("feedbackType", c.mode);
    show(form);
    const QString code = form->checkCodeLabel()->text();
    form->feedbackTextView()->setText(c.text);
    form->codeTextField()->setText(c.typeShownCode ? code : QStringLiteral("ZZZZ"));
    form->phoneTextField()->setText(c.contact);
    form->sendButtonPressed();
    support::pumpEvents();
    EXPECT_EQ(shownAlerts(), QStringList{c.alert});
    EXPECT_EQ(form->checkCodeLabel()->text(), code);
    EXPECT_TRUE(sim().requests("POST", "brell_spring/rest/feedback/v2").isEmpty());
    EXPECT_TRUE(sim().requests("POST", "brell_spring_education/rest/adviceComment").isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Checks, FeedbackCheckTest,
    ::testing::Values(FeedbackCheckCase{"feedbackEmpty", 0, "", true, "", "请输入内容！"},
                      FeedbackCheckCase{"replyEmpty", 1, "", true, "138", "请输入内容！"},
                      FeedbackCheckCase{"replyWrongCode", 1, "建议", false, "138", "验证码错误"},
                      FeedbackCheckCase{"replyNoContact", 1, "建议", true, "", "请输入联系方式！"}),
    [](const ::testing::TestParamInfo<FeedbackCheckCase> &info) { return std::string(info.param.scenario); });

// Each mode shows its own parts: feedback the pictures and the bar's "提交", a reply the code row and its
// own button; a tap on the code makes a new one.
TEST_F(ProfileScreensFixture, FeedbackModesShowTheirOwnParts)
{
    signIn("13800000002", QVUserTool::kUserTypeParent);
    auto *feedback = new QVFeedbackViewController();
    show(feedback);
    EXPECT_EQ(feedback->naviBar()->titleLabel()->text(), "意见反馈");
    EXPECT_TRUE(feedback->sendButton()->isHidden());
    EXPECT_FALSE(feedback->imgScroContent()->isHidden());
    EXPECT_FALSE(feedback->developerInfoView()->isHidden());
    EXPECT_TRUE(feedback->codeTextField()->isHidden());
    EXPECT_EQ(feedback->myScrollView()->contentSize(), QSizeF(375, 570));

    auto *reply = new QVFeedbackViewController();
    reply->setProperty("dataId", 9101);
    reply->setProperty("feedbackType", 1);
    show(reply);
    EXPECT_EQ(reply->naviBar()->titleLabel()->text(), "我的意见");
    EXPECT_FALSE(reply->sendButton()->isHidden());
    EXPECT_TRUE(reply->imgScroContent()->isHidden());
    EXPECT_FALSE(reply->codeTextField()->isHidden());
    EXPECT_EQ(reply->questionLab()->text(), "验证码");
    const QString code = reply->checkCodeLabel()->text();
    EXPECT_EQ(code.size(), 4);
    QSet<QString> codes{code};
    for (int tap = 0; tap < 5; ++tap) {
        reply->checkCodeLabelPress();
        codes << reply->checkCodeLabel()->text();
    }
    EXPECT_GT(codes.size(), 1);
}

// A refused feedback shows the server's message and keeps the form as typed; nothing reads "提交成功".
TEST_F(ProfileScreensFixture, RefusedFeedbackKeepsTheForm)
{
    signIn("13800000002", QVUserTool::kUserTypeParent);
    sim().addFault(support::answerWith("POST", "brell_spring/rest/feedback/v2", 200,
                                       R"({"success": false, "message": "今日反馈次数已用完"})"));
    auto *form = new QVFeedbackViewController();
    show(form);
    form->feedbackTextView()->setText("   ");
    form->phoneTextField()->setText("qq 12345");
    form->sendButtonPressed();
    QINDRA_PUMP_UNTIL(!shownAlerts().isEmpty());
    EXPECT_EQ(shownAlerts(), QStringList{"今日反馈次数已用完"});
    EXPECT_EQ(form->feedbackTextView()->text(), "   ");
    EXPECT_EQ(form->phoneTextField()->text(), "qq 12345");
    EXPECT_EQ(topScreen(), form);
    // A text of blanks is sent as it is.
    EXPECT_EQ(sim().requests("POST", "brell_spring/rest/feedback/v2").first().value("description"), "   ");
}

} // namespace
