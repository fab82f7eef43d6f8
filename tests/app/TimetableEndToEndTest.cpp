/*
 * Drives the timetable page through the real app against a simulated server, once as a teacher who
 * uploads a picture and once as a parent who chooses electives. The fixture writes a sideways JPEG
 * and hooks it into the page's picker before launch; launchAs then signs in, walks from the class
 * tab to the page and stores it in `timetable`, on which the other helpers rely. Actions go in
 * through buttons and handlers. Results are read back from the screens and from the server's
 * request log, with waits between, since the answers arrive asynchronously.
 */
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "SimDemoSeed.h"
#include "class/QVCanSelectedCourseCell.h"
#include "class/QVChooseCourseViewController.h"
#include "class/QVClassMenuView.h"
#include "class/QVCourseStudentsViewController.h"
#include "class/QVElectiveHeadView.h"
#include "class/QVMyClassCourseViewController.h"
#include "class/QVMyClassViewController.h"
#include "class/QVSyllabusViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/StatusBarNotice.h"
#include "region/QVNewsDetailViewController.h"
#include "support/DataSourceRow.h"
#include "support/Pump.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"

namespace {

using namespace sim::demo;
using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;

const QString kTimetablePath = QStringLiteral("brell_spring/rest/curriculum");
// This path extends the choice path below by one segment: it is read for the chosen electives,
// while a submission is posted to the shorter one.
const QString kChosenElectivesPath = QStringLiteral("brell_spring/rest/elective/student/choosed");
const QString kElectiveChoicePath = QStringLiteral("brell_spring/rest/elective/student");

// A JPEG of `size` whose left half is red and right half blue, tagged with the orientation `tag` (6:
// the camera was turned a quarter to the right, so the picture stands upright turned a quarter
// clockwise).
QByteArray taggedJpeg(const QSize &size, quint8 tag)
{
    // The two colours make a turn visible: for 80x40, columns 0 to 39 are red and 40 to 79 blue,
    // so the place of the red half tells which way the picture was turned.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 95);
    // An APP1 segment right after the start marker: "Exif", a big-endian TIFF header and one IFD
    // entry, the orientation (0x0112, a SHORT).
    const QByteArray exif = QByteArray("Exif\0\0", 6) + QByteArray("MM\0\x2a\0\0\0\x08", 8) +
                            QByteArray("\0\x01", 2) + QByteArray("\x01\x12\0\x03\0\0\0\x01\0", 9) +
                            QByteArray(1, char(tag)) + QByteArray("\0\0\0\0\0\0", 6);
    // A JPEG segment length counts its own two bytes but not the marker. The block above is 6 + 8
    // + 2 + 9 + 1 + 6 = 32 bytes, so the length is 34, written high byte first as 0x00 0x22.
    const int length = int(exif.size()) + 2;
    const QByteArray segment = QByteArray("\xff\xe1", 2) + QByteArray(1, char(length >> 8)) +
                               QByteArray(1, char(length & 0xff)) + exif;
    // The first two bytes are the start marker, which has to stay in front; the rest of the
    // encoded picture follows the inserted segment unchanged.
    return jpeg.left(2) + segment + jpeg.mid(2);
}

class TimetableEndToEndTest : public test::AppDelegateFixture
{
protected:
    // The base set-up runs first. The picture has to be on disk and the hooks in place before a
    // test opens the sheet, as the chooser hands over only the path.
    void SetUp() override
    {
        AppDelegateFixture::SetUp();
        m_picture = m_dir.filePath(QStringLiteral("sideways.jpg"));
        QFile file(m_picture);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(taggedJpeg(QSize(80, 40), 6));
        file.close();
        // The hooks are set on the class, not on one page, so they outlive the test unless reset.
        // This one captures the fixture and answers the picker with the prepared file at once,
        // with no dialog to wait for.
        QVSyllabusViewController::setPickerHooks({{}, [this](platform::ui::ImagePicker &picker) {
                                                      picker.setChooser(
                                                          [this](bool) { return QStringList{m_picture}; });
                                                      picker.pick();
                                                  }});
    }
    void TearDown() override
    {
        // The sum of the two lists is a list of its own, so dismissing an alert does not disturb
        // the loop. Alerts left over from a failed test go here, before the base class takes the
        // app down.
        for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        // Drops the lambda that points to this fixture before the fixture is destroyed.
        QVSyllabusViewController::setPickerHooks({});
        AppDelegateFixture::TearDown();
    }

    // Returns void because the ASSERT macros leave by a plain return. On success `timetable` is
    // set and its first records are loaded, so the later request counts start from a settled page.
    void launchAs(const QString &account, int userType)
    {
        ASSERT_NO_FATAL_FAILURE(rememberSignIn(account, userType, kSchoolA));
        launch();
        // The tab is opened only after the silent sign-in has ended and the IM service is in.
        QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn());
        m_delegate->setTabSelectAtIndex(2);
        auto *tab =
            qobject_cast<QVMyClassViewController *>(m_delegate->tabViewController()->currentViewController());
        ASSERT_NE(tab, nullptr);
        QINDRA_PUMP_UNTIL(tab->menuItemWithTag(1) != nullptr);
        tab->menuItemWithTag(1)->button()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
        auto *courses = qobject_cast<QVMyClassCourseViewController *>(top());
        ASSERT_NE(courses, nullptr);
        courses->labusButton()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
        timetable = qobject_cast<QVSyllabusViewController *>(top());
        ASSERT_NE(timetable, nullptr);
        QINDRA_PUMP_UNTIL(!timetable->syllabusData().isEmpty());
    }
    platform::ui::NavigationController *rootNavigation() const
    {
        return qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
    }
    platform::ui::ViewController *top() const { return rootNavigation()->topViewController(); }
    // Presses the row `index` of the action sheet on screen. The list is filled inside the wait
    // condition, so the sheet found there is the one used below.
    void pickInSheet(int index)
    {
        QList<ZRActionSheet *> sheets;
        QINDRA_PUMP_UNTIL(!(sheets = m_delegate->window()->findChildren<ZRActionSheet *>()).isEmpty());
        sheets.last()->buttonPressed(sheets.last()->rowButtons().at(index));
        support::pumpEvents();
    }
    // Opens the elective choice and waits until it lists `courses` courses. It returns a value, so
    // it can use only EXPECT; callers must check for null before going on.
    QVChooseCourseViewController *openChoice(int courses)
    {
        timetable->courseChooseButton()->sendActions(Control::TouchUpInside);
        support::pumpEvents();
        auto *choice = qobject_cast<QVChooseCourseViewController *>(top());
        EXPECT_NE(choice, nullptr);
        if (choice) {
            EXPECT_TRUE(
                support::pumpUntil([&] { return choice->canSelectedCourseData().size() == courses; }));
        }
        return choice;
    }
    // Toggles the course in `row`: a second tick takes the first one back, and a full course is
    // refused with an alert.
    static void tick(QVChooseCourseViewController *choice, int row)
    {
        support::dataSourceRow<QVCanSelectedCourseCell>(choice, choice->myTableView(), IndexPath(0, row))
            ->courseSelectedButton()
            ->sendActions(Control::TouchUpInside);
    }
    QStringList tips() const
    {
        QStringList texts;
        for (platform::ui::ProgressHUD *hud : platform::ui::ProgressHUD::hudsOn(m_delegate->window()))
            texts << hud->text();
        return texts;
    }
    // Gives an empty string when no notice is shown, so it can be polled in a wait.
    static QString notice()
    {
        platform::ui::StatusBarNotice *current = platform::ui::StatusBarNotice::current();
        return current ? current->text() : QString();
    }

    // Set by launchAs and null before it. The navigation holds the page; the fixture only points
    // to it.
    QVSyllabusViewController *timetable = nullptr;
    // The folder and the picture in it are deleted with the fixture, so the path is good for one
    // test only.
    QTemporaryDir m_dir;
    QString m_picture;
};

// 13800000001 (a teacher of the class): the newest record's picture; a picture from the album, taken
// sideways and tagged orientation 6, reaches the server upright in part "picture" with the class, the
// empty description, type, defaultc and "typeControl"; "上传成功", and 0.1 s later the new picture. The
// camera is missing. The chosen electives ask for pupil 0; the elective choice shows her electives in
// three columns without a submit button, and a number opens the course's pupils.
TEST_F(TimetableEndToEndTest, TeacherReplacesThePictureAndReadsHerElectives)
{
    launchAs(kTeacherAccount, QVUserTool::kUserTypeTeacher);
    EXPECT_EQ(timetable->naviBar()->title(), QStringLiteral("课程表"));
    EXPECT_TRUE(timetable->syllabusImageView()->imageUrl().toString().endsWith(
        "file/101/curriculum/7101.jpg?time=1757293200000"));

    ASSERT_NE(timetable->courseAddButton(), nullptr);
    timetable->courseAddButton()->sendActions(Control::TouchUpInside);
    pickInSheet(1);
    QINDRA_PUMP_UNTIL(tips().contains(QStringLiteral("上传成功")));
    // A copy of the log taken after the success tip; `upload` below refers into it, so the list
    // has to stay in scope.
    const QList<sim::SimLogEntry> uploads = sim().requests("POST", kTimetablePath);
    ASSERT_EQ(uploads.size(), 1);
    const sim::SimLogEntry &upload = uploads.first();
    EXPECT_EQ(upload.value("classesId"), QString::number(kClassA1));
    EXPECT_EQ(upload.value("description"), QString());
    EXPECT_EQ(upload.value("type"), QStringLiteral("0"));
    EXPECT_EQ(upload.value("defaultc"), QStringLiteral("0"));
    QImage sent;
    QStringList parts;
    for (const sim::SimPart &part : upload.parts) {
        parts << part.name;
        if (part.name == QLatin1String("picture") && part.isFile())
            sent = QImage::fromData(part.data);
    }
    EXPECT_TRUE(parts.contains(QStringLiteral("typeControl")));
    ASSERT_FALSE(sent.isNull());
    // Orientation 6 is applied by a quarter turn clockwise: 80x40 becomes 40x80 and the red left
    // half becomes the top, rows 0 to 39. Hence (20, 10) is red and (20, 70) blue. The bounds are
    // loose because JPEG shifts colours.
    EXPECT_EQ(sent.size(), QSize(40, 80));
    EXPECT_GT(sent.pixelColor(20, 10).red(), 150);
    EXPECT_LT(sent.pixelColor(20, 10).blue(), 100);
    EXPECT_GT(sent.pixelColor(20, 70).blue(), 150);

    // The reload waits its 0.1 s.
    support::pumpEvents();
    // The one request is the load from launchAs; the reload is due only once the test clock is
    // moved on by 100 ms.
    EXPECT_EQ(requestCount("GET", kTimetablePath), 1);
    advance(100);
    QINDRA_PUMP_UNTIL(timetable->syllabusData().size() == 3);
    // The server gives the new record its id, so the expected picture address is built from the
    // first record, the newest.
    const qint64 added = timetable->syllabusData().first().toMap().value("id").toLongLong();
    EXPECT_TRUE(timetable->syllabusImageView()->imageUrl().toString().contains(
        QStringLiteral("file/101/curriculum/%1.jpg?time=").arg(added)));

    timetable->courseAddButton()->sendActions(Control::TouchUpInside);
    pickInSheet(0);
    QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(AlertView::visibleAlerts().last()->message(), QStringLiteral("设备无照相机！"));
    AlertView::visibleAlerts().last()->dismissWithClickedButtonIndex(0, false);
    // Still the one upload from before: the camera row ended in the alert and sent nothing.
    EXPECT_EQ(sim().requests("POST", kTimetablePath).size(), 1);

    timetable->segmentedControl()->setSelectedSegmentIndex(1);
    // The handler is called directly after the index is set, in place of a tap on the segment.
    timetable->segmentedControlPressed(timetable->segmentedControl());
    QINDRA_PUMP_UNTIL(requestCount("GET", kChosenElectivesPath) == 1);
    EXPECT_EQ(sim().requests("GET", kChosenElectivesPath).last().value("studentId"), QStringLiteral("0"));

    QVChooseCourseViewController *choice = openChoice(2);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->headView()->columnCount(), 3);
    EXPECT_TRUE(choice->postCourseButton()->isHidden());
    support::dataSourceRow<QVCanSelectedCourseCell>(choice, choice->myTableView(), IndexPath(0, 0))
        ->numberButton()
        ->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *pupils = qobject_cast<QVCourseStudentsViewController *>(top());
    ASSERT_NE(pupils, nullptr);
    QINDRA_PUMP_UNTIL(pupils->tiles().size() == 3);
}

// 13800000002 (a parent): on the chosen-electives segment, the elective choice ticks and unticks; the
// full course says "该课程人数已满"; the introduction opens the course's detail page. A submission
// sends the pupil and the ticks in tick order, the timetable reloads the segment it shows and the
// choice closes. A course that filled up meanwhile is refused, keeping screen and ticks; the refresh
// drops the unsaved ticks.
TEST_F(TimetableEndToEndTest, ParentChoosesElectivesWithinThePlacesLeft)
{
    launchAs(kParentAccount, QVUserTool::kUserTypeParent);
    EXPECT_EQ(timetable->courseAddButton(), nullptr);
    timetable->segmentedControl()->setSelectedSegmentIndex(1);
    timetable->segmentedControlPressed(timetable->segmentedControl());
    // The parent starts with one saved elective, 合唱团 (8202), which the choice therefore shows
    // ticked.
    QINDRA_PUMP_UNTIL(timetable->selectedCourseData().size() == 1);

    QVChooseCourseViewController *choice = openChoice(4);
    ASSERT_NE(choice, nullptr);
    EXPECT_EQ(choice->headView()->columnCount(), 5);
    support::dataSourceRow<QVCanSelectedCourseCell>(choice, choice->myTableView(), IndexPath(0, 3))
        ->courseDetailButton()
        ->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    auto *detail = qobject_cast<QVNewsDetailViewController *>(top());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->dataId(), 8205);
    EXPECT_EQ(detail->newsType(), 3);
    rootNavigation()->popViewControllerAnimated(false);
    support::pumpEvents();

    tick(choice, 0); // 合唱团 off
    tick(choice, 3); // 足球 on
    tick(choice, 2); // 科学小实验 is full
    QINDRA_PUMP_UNTIL(!AlertView::visibleAlerts().isEmpty());
    EXPECT_EQ(AlertView::visibleAlerts().last()->message(), QStringLiteral("该课程人数已满"));
    AlertView::visibleAlerts().last()->dismissWithClickedButtonIndex(0, false);
    tick(choice, 1); // 围棋入门 on
    tick(choice, 0); // 合唱团 on again
    // Traced from the saved {8202}: off gives {}, then {8205}, the full course adds nothing, then
    // {8205, 8203}, and 8202 ticked again goes to the end. The order is that of ticking, not of
    // the rows.
    EXPECT_EQ(choice->didSelectedCourseData(), (QVariantList{8205, 8203, 8202}));

    // 足球 fills up before the parent submits: the refusal keeps the screen and its ticks.
    QList<qint64> others{4004, 4005, 4007, 4008, 4009, 4010, 4011, 4012, 4013, 4002, 4003, 4006, 4014};
    // The list holds 13 pupils; ids 5000 to 5011 bring it to 25, enough for the server to count
    // the course as full.
    for (qint64 pupil = 5000; others.size() < 25; ++pupil)
        others << pupil;
    // The ids of the inserted rows are kept so that exactly these can be removed again below.
    QList<int> added;
    for (const qint64 pupil : others)
        added << int(simServer()
                         .data()
                         .insert("electiveChoices", QJsonObject{{"electiveId", 8205}, {"studentId", pupil}})
                         .value("id")
                         .toInteger());
    choice->postCourseButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(notice() == QStringLiteral("足球人数已满"));
    EXPECT_EQ(top(), choice);
    EXPECT_EQ(choice->didSelectedCourseData(), (QVariantList{8205, 8203, 8202}));
    // The refused submission saved nothing, not even the courses with places left, so the refresh
    // comes back to 8202 alone.
    choice->rightRefreshButtonPressed();
    QINDRA_PUMP_UNTIL(choice->didSelectedCourseData() == (QVariantList{8202}));

    for (const int id : added)
        simServer().data().remove("electiveChoices", id);
    // With the places free again, the ticks build on the refreshed {8202} and give 8202, 8205,
    // 8203, the order the request must carry.
    tick(choice, 3); // 足球 on
    tick(choice, 1); // 围棋入门 on
    // Counted before the submission, so that the final check proves exactly one reload of the
    // chosen electives.
    const int chosenAsked = requestCount("GET", kChosenElectivesPath);
    choice->postCourseButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(top() == timetable);
    // The last entry is the accepted submission, sent after the refused one. Each elective travels
    // as a repeated "electiveId" field, which values() collects in order.
    const sim::SimLogEntry sent = sim().requests("POST", kElectiveChoicePath).last();
    EXPECT_EQ(sent.values("studentId"), (QStringList{QString::number(kStudentA1)}));
    EXPECT_EQ(sent.values("electiveId"), (QStringList{"8202", "8205", "8203"}));
    QINDRA_PUMP_UNTIL(timetable->selectedCourseData().size() == 3);
    EXPECT_EQ(requestCount("GET", kChosenElectivesPath), chosenAsked + 1);
}

} // namespace
