// The children and parents screens in a window against the simulated server: the parent's children,
// a child's detail in both modes, the photo upload, the add-parent steps, and what a refusal of the
// server leaves on screen.
#include <functional>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "account/QVAddParentsViewController.h"
#include "account/QVMemberAndVirivManagerViewController.h"
#include "account/QVMyVirivViewController.h"
#include "account/QVStudentsInfoCell.h"
#include "account/QVVirivPhotoUpload.h"
#include "class/ClassScreenFixture.h"
#include "core/account/QVVirivTool.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/StyledLabel.h"
#include "platform/ui/TextField.h"
#include "support/ShownLines.h"
#include "widgets/ZRActionSheet.h"

namespace {

using class_test::ClassScreenFixture;
using platform::ui::AlertView;
using platform::ui::IndexPath;
using scenario_cases::PrintTo;

const QString kChildren = QStringLiteral("brell_spring/rest/student/all");
const QString kPhoto = QStringLiteral("brell_spring/rest/student/:id/image");
const QString kModify = QStringLiteral("brell_spring/rest/student/modify/:id");
const QString kRelationUpdate = QStringLiteral("brell_spring/rest/studentParents/update/:p/:s/:c");
const QString kParentLink = QStringLiteral("brell_spring/rest/studentParents/:p/:s");
const QString kOwnLink = QStringLiteral("brell_spring/rest/studentParents/:s");
const QString kParents = QStringLiteral("brell_spring/rest/parents");
const QString kByMobile = QStringLiteral("brell_spring/rest/parents/byMobile");
const QString kAdd = QStringLiteral("brell_spring/rest/studentParents/add");
const QByteArray kRefused = R"({"success": false, "message": "家长信息已锁定"})";

QStringList alertTexts()
{
    QStringList texts;
    for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
        texts << alert->message();
    return texts;
}

// Presses the title `index` of the action sheet on screen.
void pickInSheet(int index)
{
    QList<ZRActionSheet *> sheets;
    ASSERT_TRUE(support::pumpUntil([&] {
        sheets = platform::ui::Window::keyWindow()->findChildren<ZRActionSheet *>();
        return !sheets.isEmpty();
    }));
    sheets.last()->buttonPressed(sheets.last()->rowButtons().at(index));
    support::pumpEvents();
}

class FamilyScreensFixture : public ClassScreenFixture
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
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        QVVirivPhotoUpload::setHooks({});
        ClassScreenFixture::TearDown();
    }

    // The album offers one picture of `size`.
    void offerPicture(const QSize &size)
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(200, 80, 40));
        const QString path = m_pictures.filePath(QStringLiteral("chosen.png"));
        ASSERT_TRUE(image.save(path));
        m_chosen = {path};
    }
    // The photo the server keeps for the child, as a picture.
    QImage storedPhoto(qint64 studentId)
    {
        const QList<QJsonObject> photos =
            simServer().data().recordsWhere("studentPhotos", "studentId", double(studentId));
        if (photos.isEmpty())
            return QImage();
        return QImage::fromData(QByteArray::fromBase64(photos.first().value("jpeg").toString().toLatin1()));
    }
    QVariantMap childRecord(qint64 id)
    {
        for (const QJsonObject &student : simServer().data().records("students"))
            if (student.value("id").toInteger() == id) {
                QVariantMap record = student.toVariantMap();
                record.insert("schoolId", 101);
                record.insert("audit", true);
                return record;
            }
        return {};
    }
    QVMemberAndVirivManagerViewController *openDetail(qint64 studentId, int mode)
    {
        auto *detail = new QVMemberAndVirivManagerViewController();
        detail->setData(childRecord(studentId));
        detail->setAType(mode);
        show(detail);
        return detail;
    }

    QTemporaryDir m_pictures;
    QStringList m_chosen;
};

class MyChildrenTest : public FamilyScreensFixture
{
};

// A link the parent made waits for the teacher: its row says so and its photo takes no taps; once
// the teacher approved it, the reloaded row shows the plain name and the photo reacts again.
TEST_F(MyChildrenTest, WaitingLinkIsMarkedUntilApproved)
{
    signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    simServer().data().insert("studentParents",
                              QJsonObject{{"parentsId", 3001}, {"studentId", 4005}, {"audit", false}});
    auto *screen = new QVMyVirivViewController();
    show(screen);
    ASSERT_TRUE(support::pumpUntil([&] { return screen->studentsData().size() == 3; }));
    auto *waiting =
        static_cast<QVStudentsInfoCell *>(screen->table()->cellForRowAtIndexPath(IndexPath(0, 2)));
    ASSERT_NE(waiting, nullptr);
    EXPECT_EQ(waiting->nameLabel()->text(), QStringLiteral("周欣怡 (等待教师审核)"));
    EXPECT_EQ(waiting->descriptionLabel()->text(), QStringLiteral("青川市实验小学 一年级(1)班"));
    EXPECT_FALSE(waiting->photoButton()->isUserInteractionEnabled());
    waiting->studentImageViewPressed();
    support::pumpEvents();
    EXPECT_TRUE(platform::ui::Window::keyWindow()->findChildren<ZRActionSheet *>().isEmpty());

    QJsonObject link = simServer().data().recordsWhere("studentParents", "studentId", 4005).first();
    link.insert("audit", true);
    simServer().data().update("studentParents", link);
    screen->requestCurrentStudents();
    ASSERT_TRUE(
        support::pumpUntil([&] { return screen->studentsData().value(2).toMap().value("audit").toBool(); }));
    auto *approved =
        static_cast<QVStudentsInfoCell *>(screen->table()->cellForRowAtIndexPath(IndexPath(0, 2)));
    EXPECT_EQ(approved->nameLabel()->text(), QStringLiteral("周欣怡"));
    EXPECT_TRUE(approved->photoButton()->isUserInteractionEnabled());
    EXPECT_TRUE(approved->photoUrl().contains("file/101/student/4005.jpg?time="));
}

struct FitCase
{
    const char *scenario;
    QSize chosen;
    QSize sent;
};

void PrintTo(const FitCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class PhotoFitTest : public FamilyScreensFixture, public ::testing::WithParamInterface<FitCase>
{
};

// The chosen picture goes up brought within 200 × 200 with its proportions kept (a picture that fits
// goes as it is); the list then shows "上传成功！" and loads again, so the row asks for the photo under
// the record's new time.
TEST_P(PhotoFitTest, PhotoIsFittedSentAndTheRowRefetched)
{
    signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    auto *screen = new QVMyVirivViewController();
    show(screen);
    ASSERT_TRUE(support::pumpUntil([&] { return screen->studentsData().size() == 2; }));
    auto *cell = static_cast<QVStudentsInfoCell *>(screen->table()->cellForRowAtIndexPath(IndexPath(0, 0)));
    const QString oldUrl = cell->photoUrl();
    offerPicture(GetParam().chosen);
    advance(60'000);
    cell->studentImageViewPressed();
    EXPECT_EQ(screen->selectedStudentInfo().value("id").toInt(), 4001);
    pickInSheet(1);
    ASSERT_TRUE(support::pumpUntil([&] { return alertTexts().contains(QStringLiteral("上传成功！")); }));
    EXPECT_EQ(storedPhoto(4001).size(), GetParam().sent);
    ASSERT_TRUE(support::pumpUntil([&] {
        auto *row =
            static_cast<QVStudentsInfoCell *>(screen->table()->cellForRowAtIndexPath(IndexPath(0, 0)));
        return row && row->photoUrl() != oldUrl;
    }));
}

INSTANTIATE_TEST_SUITE_P(Sizes, PhotoFitTest,
                         ::testing::Values(FitCase{"wide", QSize(400, 300), QSize(200, 150)},
                                           FitCase{"tall", QSize(300, 600), QSize(100, 200)},
                                           FitCase{"fits", QSize(150, 100), QSize(150, 100)}),
                         [](const auto &info) { return std::string(info.param.scenario); });

// A device without a camera says so and opens no picker; nothing is sent.
TEST_F(MyChildrenTest, NoCameraNoPicker)
{
    signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    auto *screen = new QVMyVirivViewController();
    show(screen);
    ASSERT_TRUE(support::pumpUntil([&] { return screen->studentsData().size() == 2; }));
    offerPicture(QSize(100, 100));
    static_cast<QVStudentsInfoCell *>(screen->table()->cellForRowAtIndexPath(IndexPath(0, 0)))
        ->studentImageViewPressed();
    pickInSheet(0);
    ASSERT_TRUE(support::pumpUntil([&] { return alertTexts().contains(QStringLiteral("设备无照相机！")); }));
    EXPECT_EQ(requestCount("PUT", kPhoto), 0);
}

// Removing a child, once confirmed, signs in again silently (so the session, the class tab and the
// push tags drop the child) and then loads the list, which no longer holds it; "取消" sends nothing.
TEST_F(MyChildrenTest, RemovalSignsInAgainThenReloads)
{
    signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    auto *screen = new QVMyVirivViewController();
    int reSignIns = 0;
    screen->setReSignIn([&reSignIns](std::function<void(bool)> done) {
        ++reSignIns;
        done(true);
    });
    show(screen);
    ASSERT_TRUE(support::pumpUntil([&] { return screen->studentsData().size() == 2; }));
    screen->tableViewCommitEditingStyle(screen->table(), platform::ui::TableViewCell::EditingStyle::Delete,
                                        IndexPath(0, 1));
    ASSERT_TRUE(support::pumpUntil([] { return !AlertView::visibleAlerts().isEmpty(); }));
    EXPECT_EQ(AlertView::visibleAlerts().first()->message(), QStringLiteral("确定删除该孩子？"));
    AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
    support::pumpEvents();
    EXPECT_EQ(requestCount("DELETE", kOwnLink), 0);

    screen->tableViewCommitEditingStyle(screen->table(), platform::ui::TableViewCell::EditingStyle::Delete,
                                        IndexPath(0, 1));
    ASSERT_TRUE(support::pumpUntil([] { return !AlertView::visibleAlerts().isEmpty(); }));
    AlertView::visibleAlerts().first()->clickButtonAtIndex(1);
    ASSERT_TRUE(support::pumpUntil([&] { return screen->studentsData().size() == 1; }));
    EXPECT_EQ(reSignIns, 1);
    EXPECT_EQ(screen->studentsData().first().toMap().value("id").toInt(), 4001);
}

struct DetailRowsCase
{
    const char *scenario;
    QString account;
    int userType;
    int mode;
    qint64 studentId;
    QStringList section0Titles;
    QStringList section0Values;
    QStringList section1Values;
};

void PrintTo(const DetailRowsCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class DetailRowsTest : public FamilyScreensFixture, public ::testing::WithParamInterface<DetailRowsCase>
{
};

// The rows of both modes once the first answer arrived: the parent's own relation row (titled by the
// child's gender) in mode 0; the child's parents in mode 1, waiting ones as "未审核", approved ones with
// their relation or the invitation to set one.
TEST_P(DetailRowsTest, RowsAfterTheFirstAnswer)
{
    const DetailRowsCase &c = GetParam();
    signIn(c.account, c.userType);
    simServer().data().insert("studentParents",
                              QJsonObject{{"parentsId", 3003}, {"studentId", 4004}, {"audit", false}});
    QVMemberAndVirivManagerViewController *detail = openDetail(c.studentId, c.mode);
    ASSERT_TRUE(support::pumpUntil([&] {
        return c.mode == 0 ? detail->values().first().value(2) != QStringLiteral("爸爸") ||
                                 detail->titles().first().value(2) != QStringLiteral("我是他的")
                           : detail->values().value(1).size() == c.section1Values.size();
    }));
    QStringList titles;
    for (const QVariant &title : detail->titles().first())
        titles << title.toString();
    EXPECT_EQ(titles, c.section0Titles);
    EXPECT_EQ(detail->values().first(), c.section0Values);
    EXPECT_EQ(detail->values().value(1), c.section1Values);
    EXPECT_EQ(detail->nameLabel()->text(), childRecord(c.studentId).value("name").toString());
    // Where the bar meets the head block, the bar's hairline and the block's own line at its top: the
    // screen keeps the bar as every screen has it.
    EXPECT_FALSE(detail->naviBar()->lineView()->isHidden());
    EXPECT_EQ(support::shownLinesNear(detail->view(), detail->naviBar()->height()), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, DetailRowsTest,
    ::testing::Values(DetailRowsCase{"ownChild", "13800000008", QVUserTool::kUserTypeParent, 0, 4004,
                                     QStringList{"生日", "性别", "我是她的"}, QStringList{"", "女", "爸爸"},
                                     QStringList()},
                      DetailRowsCase{"memberManagement", "13800000004", QVUserTool::kUserTypeTeacher, 1, 4004,
                                     QStringList{"生日", "性别"}, QStringList{"", "女"},
                                     QStringList{"未审核", "爸爸"}}),
    [](const auto &info) { return std::string(info.param.scenario); });

// A parent's row title marks the mobile in its own colour and size.
TEST_F(MyChildrenTest, ParentRowMarksTheMobile)
{
    signIn(QStringLiteral("13800000004"), QVUserTool::kUserTypeTeacher);
    QVMemberAndVirivManagerViewController *detail = openDetail(4004, 1);
    ASSERT_TRUE(support::pumpUntil([&] { return detail->values().value(1).size() == 1; }));
    platform::ui::TableViewCell *cell = detail->table()->cellForRowAtIndexPath(IndexPath(1, 0));
    ASSERT_NE(cell, nullptr);
    auto *title = qobject_cast<platform::ui::StyledLabel *>(
        cell->contentView()->viewWithTag(QVMemberAndVirivManagerViewController::kRowTitleTag));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("孙立军：13800000008"));
    ASSERT_EQ(title->styledRanges().size(), 1);
    EXPECT_EQ(title->styledRanges().first().start, 4);
    EXPECT_EQ(title->styledRanges().first().length, 11);
}

struct ChangeCase
{
    const char *scenario;
    QString method;
    QString path;
    std::function<void(QVMemberAndVirivManagerViewController *)> act;
    bool marksRefresh; // a success changes the child's record, so the opener reloads on leaving
};

void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class DetailChangeTest : public FamilyScreensFixture, public ::testing::WithParamInterface<ChangeCase>
{
};

// A change the server refuses (a "success" false answer, whatever the status) shows the server's message
// and leaves the rows, the "操作成功" alert and the opener's reload out; the same change accepted updates
// the screen, and only a change of the child's own record makes leaving the screen reload the opener.
TEST_P(DetailChangeTest, RefusalShowsItsMessageAndChangesNothing)
{
    const ChangeCase &c = GetParam();
    signIn(QStringLiteral("13800000004"), QVUserTool::kUserTypeTeacher);
    QVMemberAndVirivManagerViewController *detail = openDetail(4004, 1);
    int reloads = 0;
    detail->setNeedRefresh([&reloads] { ++reloads; });
    ASSERT_TRUE(support::pumpUntil([&] { return detail->values().value(1).size() == 1; }));
    offerPicture(QSize(80, 80));

    const QList<QStringList> before = detail->values();
    const int fault = sim().addFault(support::answerWith(c.method, c.path, 200, kRefused));
    c.act(detail);
    ASSERT_TRUE(support::pumpUntil([&] {
        return noticeText() == QStringLiteral("家长信息已锁定") || alertTexts().contains("家长信息已锁定");
    }));
    EXPECT_EQ(detail->values(), before);
    EXPECT_FALSE(detail->isRefresh());
    EXPECT_FALSE(alertTexts().contains(QStringLiteral("操作成功")));
    EXPECT_FALSE(alertTexts().contains(QStringLiteral("上传成功！")));

    simServer().removeFault(fault);
    for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    const int requests = requestCount(c.method, c.path);
    c.act(detail);
    ASSERT_TRUE(support::pumpUntil([&] { return requestCount(c.method, c.path) == requests + 1; }));
    ASSERT_TRUE(support::pumpUntil([&] { return detail->isRefresh() == c.marksRefresh; }));
    support::pumpEvents();
    navigation->pushViewController(new platform::ui::ViewController(), false);
    support::pumpEvents();
    EXPECT_EQ(reloads, c.marksRefresh ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Changes, DetailChangeTest,
                         ::testing::Values(ChangeCase{"gender", "PUT", kModify,
                                                      [](QVMemberAndVirivManagerViewController *d) {
                                                          d->editStudentInfoWithSexCode(1, std::nullopt);
                                                      },
                                                      true},
                                           ChangeCase{"birthday", "PUT", kModify,
                                                      [](QVMemberAndVirivManagerViewController *d) {
                                                          d->editStudentInfoWithSexCode(
                                                              QVVirivTool::kNoGender,
                                                              QDateTime(QDate(2016, 5, 1), QTime(0, 0)));
                                                      },
                                                      true},
                                           ChangeCase{"relation", "PUT", kRelationUpdate,
                                                      [](QVMemberAndVirivManagerViewController *d) {
                                                          d->editStudentRelationWithCode(4, 3004);
                                                      },
                                                      false},
                                           ChangeCase{"removal", "DELETE", kParentLink,
                                                      [](QVMemberAndVirivManagerViewController *d) {
                                                          d->deleteParentInfoWith(
                                                              d->titles().value(1).value(0).toMap());
                                                      },
                                                      false},
                                           ChangeCase{"photo", "PUT", kPhoto,
                                                      [](QVMemberAndVirivManagerViewController *d) {
                                                          d->headBtnClick();
                                                          pickInSheet(1);
                                                      },
                                                      true}),
                         [](const auto &info) { return std::string(info.param.scenario); });

// Choosing "奶奶" in a parent's relation sheet sends code 4 at the end of the path; a gender change turns
// the own-relation row's title at once, without a new relation request.
TEST_F(MyChildrenTest, SheetsSendTheirCodes)
{
    signIn(QStringLiteral("13800000008"), QVUserTool::kUserTypeParent);
    QVMemberAndVirivManagerViewController *detail = openDetail(4004, 0);
    ASSERT_TRUE(
        support::pumpUntil([&] { return detail->titles().first().value(2) == QStringLiteral("我是她的"); }));
    const int relations = requestCount("GET", "brell_spring/rest/studentParents/relation/:s");
    detail->tableViewDidSelectRowAtIndexPath(detail->table(), IndexPath(0, 1));
    pickInSheet(1);
    ASSERT_TRUE(
        support::pumpUntil([&] { return detail->values().first().value(1) == QStringLiteral("男"); }));
    EXPECT_EQ(detail->titles().first().value(2).toString(), QStringLiteral("我是他的"));
    EXPECT_EQ(requestCount("GET", "brell_spring/rest/studentParents/relation/:s"), relations);

    detail->tableViewDidSelectRowAtIndexPath(detail->table(), IndexPath(0, 2));
    pickInSheet(3);
    ASSERT_TRUE(
        support::pumpUntil([&] { return detail->values().first().value(2) == QStringLiteral("奶奶"); }));
    const QList<sim::SimLogEntry> updates = sim().requests("PUT", kRelationUpdate);
    ASSERT_EQ(updates.size(), 1);
    EXPECT_TRUE(updates.first().path.endsWith("/3004/4004/4"));
}

struct AddCase
{
    const char *scenario;
    QString mobile;
    QString typedName;     // typed when the look-up found nobody
    QString shownName;     // the name field after the look-up
    QString shownRelation; // the relation label after the look-up
    int sentType;
    bool sendsParentsId;
};

void PrintTo(const AddCase &c, std::ostream *os)
{
    *os << c.scenario;
}

class AddParentTest : public FamilyScreensFixture, public ::testing::WithParamInterface<AddCase>
{
};

// Step two shows once the look-up answered: a known number fills and locks the name and shows the
// parent's relation, which is also the relation sent; a new number leaves the name to type and the
// relation "家长". The add runs the opener's block before its message shows, and "确定" closes the form.
TEST_P(AddParentTest, LookUpThenAdd)
{
    const AddCase &c = GetParam();
    signIn(QStringLiteral("13800000004"), QVUserTool::kUserTypeTeacher);
    auto *root = new platform::ui::ViewController();
    show(root);
    auto *add = new QVAddParentsViewController();
    add->setStudentId(4001);
    bool refreshed = false;
    add->setNeedRefresh([&refreshed] { refreshed = true; });
    navigation->pushViewController(add, false);
    add->loadViewIfNeeded();
    add->mobileField()->setText(c.mobile);
    add->nextButtonPressed();
    EXPECT_FALSE(add->isStepTwo());
    ASSERT_TRUE(support::pumpUntil([&] { return add->isStepTwo(); }));
    EXPECT_FALSE(add->mobileField()->isEnabled());
    EXPECT_EQ(add->nameField()->text(), c.shownName);
    EXPECT_EQ(add->nameField()->isEnabled(), c.shownName.isEmpty());
    EXPECT_EQ(add->relationLabel()->text(), c.shownRelation);
    if (!c.typedName.isEmpty())
        add->nameField()->setText(c.typedName);
    add->addButtonPressed();
    ASSERT_TRUE(support::pumpUntil([] { return !AlertView::visibleAlerts().isEmpty(); }));
    EXPECT_TRUE(refreshed);
    EXPECT_EQ(AlertView::visibleAlerts().first()->message(), QStringLiteral("添加成功"));
    const QList<sim::SimLogEntry> adds = sim().requests("POST", kAdd);
    ASSERT_EQ(adds.size(), 1);
    EXPECT_EQ(adds.first().value("type"), QString::number(c.sentType));
    EXPECT_EQ(adds.first().has("parentsId"), c.sendsParentsId);
    AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
    ASSERT_TRUE(support::pumpUntil([&] { return topScreen() == root; }));
}

INSTANTIATE_TEST_SUITE_P(Numbers, AddParentTest,
                         ::testing::Values(AddCase{"found", "13800000008", "", "孙立军", "爸爸", 1, true},
                                           AddCase{"new", "13900000009", "周敏", "", "家长", 5, false}),
                         [](const auto &info) { return std::string(info.param.scenario); });

// The leftmost ink right of the titles' column in the band's row `row`, in the band's points.
int valueInkLeft(const QImage &band, int row)
{
    const int top = row * int(QVAddParentsViewController::kRowHeight);
    for (int x = 77; x < band.width(); ++x)
        for (int y = top + 4; y < top + int(QVAddParentsViewController::kRowHeight) - 4; ++y)
            if (qGray(band.pixel(x, y)) < 235)
                return x;
    return -1;
}

// On step two the number, the name and the relation are one column of values: the fields' editors draw
// their text a little in from their edges, which put the typed values points right of the relation
// below them. The same text in each row must start its ink at the same column.
TEST_F(MyChildrenTest, StepTwoValuesStandInOneColumn)
{
    signIn(QStringLiteral("13800000004"), QVUserTool::kUserTypeTeacher);
    auto *add = new QVAddParentsViewController();
    add->setStudentId(4001);
    show(add);
    add->mobileField()->setText("13800000008");
    add->nextButtonPressed();
    ASSERT_TRUE(support::pumpUntil([&] { return add->isStepTwo(); }));
    const QString same = add->relationLabel()->text();
    ASSERT_FALSE(same.isEmpty());
    add->mobileField()->setText(same);
    add->nameField()->setText(same);
    support::pumpEvents();
    const QImage band = add->contentBand()->grab().toImage();
    const int relation = valueInkLeft(band, 2);
    ASSERT_GT(relation, 0);
    EXPECT_EQ(valueInkLeft(band, 0), relation) << "the number";
    EXPECT_EQ(valueInkLeft(band, 1), relation) << "the name";
}

// A failed look-up shows its failure and stays on step one with the number editable, so no add can go
// out without the found parent's id; the next "下一步" looks up again.
TEST_F(MyChildrenTest, FailedLookUpStaysOnStepOne)
{
    signIn(QStringLiteral("13800000004"), QVUserTool::kUserTypeTeacher);
    auto *add = new QVAddParentsViewController();
    add->setStudentId(4001);
    show(add);
    const int fault = sim().addFault(support::answerWith("GET", kByMobile, 500, "oops", "text/plain"));
    add->mobileField()->setText("13800000008");
    add->nextButtonPressed();
    ASSERT_TRUE(
        support::pumpUntil([] { return noticeText() == QStringLiteral("网络连接错误，请检查网络连接！"); }));
    advance(1000);
    support::pumpEvents();
    EXPECT_FALSE(add->isStepTwo());
    EXPECT_TRUE(add->mobileField()->isEnabled());
    EXPECT_TRUE(add->subContentView()->isHidden());
    add->addButtonPressed();
    support::pumpEvents();
    EXPECT_EQ(requestCount("POST", kAdd), 0);

    simServer().removeFault(fault);
    add->nextButtonPressed();
    ASSERT_TRUE(support::pumpUntil([&] { return add->isStepTwo(); }));
    EXPECT_EQ(add->parentData().value("id").toInt(), 3004);
    EXPECT_EQ(add->relationCode(), 1);
}

// Numbers are checked before anything is sent: an empty one, a short one; a fixed-line number with
// its area code passes on to the look-up.
TEST_F(MyChildrenTest, NumberIsCheckedFirst)
{
    signIn(QStringLiteral("13800000004"), QVUserTool::kUserTypeTeacher);
    auto *add = new QVAddParentsViewController();
    add->setStudentId(4001);
    show(add);
    add->nextButtonPressed();
    add->mobileField()->setText("12345");
    add->nextButtonPressed();
    support::pumpEvents();
    EXPECT_EQ(alertTexts(), (QStringList{"电话号码不能为空", "请输入正确的手机号码"}));
    EXPECT_EQ(requestCount("GET", kByMobile), 0);
    add->mobileField()->setText("0571-87654321");
    add->nextButtonPressed();
    ASSERT_TRUE(support::pumpUntil([&] { return add->isStepTwo(); }));
    EXPECT_EQ(requestCount("GET", kByMobile), 1);
}

} // namespace
