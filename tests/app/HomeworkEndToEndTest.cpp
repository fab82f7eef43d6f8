/*
 * Drives the homework submit and publish forms from a button press to the record the simulated
 * server stores. A test first calls launchAs, which sets the tab that open needs to push a form,
 * then fills the form and sends its control actions. Because answers arrive asynchronously, it
 * pumps events until an alert, a form flag or the request log shows the outcome. Checks then
 * compare the form and its alerts with the logged requests and the server's data.
 */
#include <QPainter>
#include <QPointer>

#include <gtest/gtest.h>

#include "AppDelegateFixture.h"
#include "SimDemoSeed.h"
#include "class/QVMyClassViewController.h"
#include "core/HSHttpClient.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "homework/QVAddHomeworkViewController.h"
#include "homework/QVChooseCourseView.h"
#include "homework/QVSubmitHomeworkOrActivityViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "routes/SimHomeworkRoutes.h"
#include "support/Pump.h"
#include "widgets/QVImageContentView.h"
#include "widgets/QVScreenRegistry.h"
#include "widgets/ZRActionSheet.h"
#include "widgets/ZRTabViewController.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::AlertView;
using platform::ui::Control;
using platform::ui::IndexPath;
using namespace sim::demo;

// Requests are counted and looked up by method and exact path, so a form that posts elsewhere
// shows up as a missing request.
const QString kPublishPath = QStringLiteral("brell_spring/rest/homework");
const QString kSubmitPath = QStringLiteral("brell_spring/rest/homeworkUpload");
const QString kHomeworkEndToEndTeacherCoursesPath =
    QStringLiteral("brell_spring/rest/classesTeacher/teacher");

QImage picture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    // A new QImage holds uninitialised pixels, so the fill has to cover the whole rectangle before
    // anything else is drawn.
    painter.fillRect(image.rect(), QColor(120, 190, 240));
    painter.setBrush(QColor(90, 160, 60));
    // The ellipse is wider than the image and runs past its bottom, so only its top shows as a
    // hill. For 600 x 450 it starts at (-150, 225) and measures 900 x 450.
    painter.drawEllipse(QRect(-width / 4, height / 2, width * 3 / 2, height));
    return image;
}

// Decodes each non-empty file part named "image" as JPEG. Data that can't be decoded still adds a
// null image, so the size counts the parts sent and isNull tells whether one was readable.
QList<QImage> picturesOf(const sim::SimLogEntry &entry)
{
    QList<QImage> pictures;
    for (const sim::SimPart &part : entry.parts)
        if (part.name == QLatin1String("image") && part.isFile() && !part.data.isEmpty())
            pictures << QImage::fromData(part.data, "JPEG");
    return pictures;
}

// Lists the visible alerts before the queued ones. Comparing the whole list with one text
// therefore also proves that no second alert is waiting behind it.
QStringList alertTexts()
{
    QStringList texts;
    for (AlertView *alert : AlertView::visibleAlerts() + AlertView::queuedAlerts())
        texts << alert->message();
    return texts;
}

void dismissAlerts()
{
    // The visible list is read afresh on each pass, after events are pumped, so an alert that
    // comes up once another closes is dismissed too.
    while (!AlertView::visibleAlerts().isEmpty()) {
        AlertView::visibleAlerts().first()->dismissWithClickedButtonIndex(0, false);
        support::pumpEvents();
    }
}

// The whole app in a window against the simulated server, signed in silently at launch and on the class
// tab; the homework forms are opened by class name, as the homework list opens them.
class HomeworkEndToEndTest : public test::AppDelegateFixture
{
protected:
    void launchAs(const QString &account, int userType)
    {
        // A fatal assertion inside a helper only returns from that helper; the macro makes
        // launchAs stop as well instead of launching without the remembered account.
        ASSERT_NO_FATAL_FAILURE(rememberSignIn(account, userType, kSchoolA));
        launch();
        // The tab is chosen only when the HTTP login has ended and the messaging login holds, so
        // the forms start from a complete session.
        QINDRA_PUMP_UNTIL(!HSHttpClient::isExecuteLoginRunning() && m_im->isLoggedIn());
        m_delegate->setTabSelectAtIndex(2);
        tab =
            qobject_cast<QVMyClassViewController *>(m_delegate->tabViewController()->currentViewController());
        ASSERT_NE(tab, nullptr);
    }
    template <typename Form> Form *open(const QString &className, const QVariantMap &properties)
    {
        // The cast gives null both when no screen is created and when the screen is of another
        // type than Form.
        auto *form = qobject_cast<Form *>(QVScreenRegistry::createByClassName(className, properties));
        // ASSERT macros need a function returning void, so this records the failure and returns
        // null; callers assert on the result before using it.
        EXPECT_NE(form, nullptr);
        if (!form)
            return nullptr;
        // The forms opened in one test share this counter, so its value is the sum of their
        // refresh calls since the test began.
        form->setNeedRefresh([this] { ++refreshes; });
        tab->tabPushViewController(form);
        support::pumpEvents();
        return form;
    }
    // Tells whether a form is still showing: tests compare the result with the form's address,
    // which needs no access to a form that has been popped.
    platform::ui::ViewController *pushedTop() const
    {
        auto *navigation =
            qobject_cast<platform::ui::NavigationController *>(m_delegate->window()->rootViewController());
        return navigation ? navigation->topViewController() : nullptr;
    }
    // Searches the window's whole object tree and takes the last sheet found, or null when none is
    // open, which is also how a test proves that a press brought up no sheet.
    ZRActionSheet *sheet() const
    {
        const auto sheets = m_delegate->window()->findChildren<ZRActionSheet *>();
        return sheets.isEmpty() ? nullptr : sheets.last();
    }
    // "确认" with a picture, answering the quality sheet with row `choice`; waits for the answer.
    void publishWithQuality(QVAddHomeworkViewController *form, int choice)
    {
        form->postButton()->sendActions(Control::TouchUpInside);
        ASSERT_NE(sheet(), nullptr);
        sheet()->rowButtons().at(choice)->sendActions(Control::TouchUpInside);
        // Posting ends on success and on failure alike, so callers tell the two apart by
        // isPublished or by the alerts.
        QINDRA_PUMP_UNTIL(!form->isPosting());
    }

    QVMyClassViewController *tab = nullptr; // owned by the tab controller
    int refreshes = 0;
};

// 13800000002 hands in text and a picture for 张子涵's unfinished homework: the server gets the fields and
// one JPEG part, "上传成功！" shows after the refresh block ran, and the homework is completed for her
// (and only her); the answer closes the form.
TEST_F(HomeworkEndToEndTest, ParentHandsInWork)
{
    launchAs(kParentAccount, QVUserTool::kUserTypeParent);
    // Without this precondition, the upload found at the end could have come from the seed data
    // rather than from the form.
    ASSERT_FALSE(sim::homeworkUpload(simServer().data(), kHomeworkWithPicture, kStudentA1).has_value());
    auto *form = open<QVSubmitHomeworkOrActivityViewController>(
        "QVSubmitHomeworkOrActivityViewController", {{"aType", 0}, {"homeworkId", kHomeworkWithPicture}});
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->naviBar()->title(), QStringLiteral("上传"));
    form->contentText()->setText(QStringLiteral("三角形有5个，正方形有3个。"));
    form->imageScrollView()->setImages(std::make_shared<QList<QImage>>(QList<QImage>{picture(600, 450)}));

    form->submitButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(!alertTexts().isEmpty());
    EXPECT_EQ(alertTexts(), QStringList{"上传成功！"});
    EXPECT_EQ(refreshes, 1);
    // Fatal on purpose, since first() on an empty list is invalid.
    ASSERT_EQ(requestCount("POST", kSubmitPath), 1);
    const sim::SimLogEntry post = sim().requests("POST", kSubmitPath).first();
    EXPECT_EQ(post.status, 200);
    EXPECT_EQ(post.value("description"), QStringLiteral("三角形有5个，正方形有3个。"));
    EXPECT_EQ(post.value("studentId"), QString::number(kStudentA1));
    EXPECT_EQ(post.value("classesId"), QString::number(kClassA1));
    EXPECT_EQ(post.value("homeworkId"), QString::number(kHomeworkWithPicture));
    const QList<QImage> pictures = picturesOf(post);
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_FALSE(pictures.first().isNull());

    const std::optional<QJsonObject> upload =
        sim::homeworkUpload(simServer().data(), kHomeworkWithPicture, kStudentA1);
    ASSERT_TRUE(upload.has_value());
    EXPECT_EQ(upload->value("studentName").toString(), QStringLiteral("张子涵"));
    EXPECT_EQ(upload->value("pic").toInt(), 1);
    EXPECT_FALSE(sim::homeworkUpload(simServer().data(), kHomeworkWithPicture, 4004).has_value());

    AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
    QINDRA_PUMP_UNTIL(pushedTop() != form);
}

// 13800000001 publishes: the chooser opens on the server's answer with her two courses, the second time
// at once from the cache; a picture sent as "压缩图" arrives within 800 x 800, one sent as "原图" at its
// size; "发布成功" comes 0.5 s later on the app's clock and its answer closes the form after the refresh
// block. An activity goes without a course. A server error keeps the form; a double press sends once.
TEST_F(HomeworkEndToEndTest, TeacherPublishesHomeworkAndAnActivity)
{
    launchAs(kTeacherAccount, QVUserTool::kUserTypeTeacher);
    auto *form = open<QVAddHomeworkViewController>("QVAddHomeworkViewController", {{"aType", 0}});
    ASSERT_NE(form, nullptr);
    form->courseButton()->sendActions(Control::TouchUpInside);
    // No events have been pumped since the press, so the answer can't have been handled yet and
    // the chooser must still be missing.
    EXPECT_EQ(form->chooseCourseView(), nullptr);
    QINDRA_PUMP_UNTIL(form->chooseCourseView() != nullptr);
    EXPECT_EQ(form->chooseCourseView()->courseSourceData().size(), 2);
    form->chooseCourseView()->bgButtonPressed();
    support::pumpEvents();
    // Taken before the second press, because opening from the cache still asks the server again
    // and the wait below expects exactly one more request.
    const int asked = requestCount("GET", kHomeworkEndToEndTeacherCoursesPath);
    form->courseButton()->sendActions(Control::TouchUpInside);
    ASSERT_NE(form->chooseCourseView(), nullptr);
    QVChooseCourseView *chooser = form->chooseCourseView();
    EXPECT_EQ(chooser->courseSourceData().value(0).toMap().value("courseName"), QVariant("数学"));
    QINDRA_PUMP_UNTIL(requestCount("GET", kHomeworkEndToEndTeacherCoursesPath) == asked + 1);
    // Row 0 is the course checked above as "数学"; picking it fills the title and decides the
    // courseId checked in the later post.
    chooser->tableViewDidSelectRowAtIndexPath(chooser->myTableView(), IndexPath(0, 0));
    support::pumpEvents();
    EXPECT_EQ(form->titleTextField()->text(), QStringLiteral("数学"));

    // A server error: the failure text, the form as typed.
    form->contentTextView()->setText(QStringLiteral("完成第35页练习一。"));
    form->imagesScrollView()->setImages(std::make_shared<QList<QImage>>(QList<QImage>{picture(1600, 1200)}));
    // The fault answers every publish with 500 until it is removed by this id, so it must be gone
    // before the retry.
    const int fault = sim().addFault(support::answerWith("POST", kPublishPath, 500, "error"));
    publishWithQuality(form, 0);
    EXPECT_EQ(alertTexts(), QStringList{"发布失败，请检查网络连接！"});
    EXPECT_EQ(form->contentTextView()->text(), QStringLiteral("完成第35页练习一。"));
    EXPECT_EQ(pushedTop(), form);
    // Later checks compare the full alert list, so the failure text must not linger.
    dismissAlerts();
    simServer().removeFault(fault);

    // Nothing is filled in again: the retry succeeds with the course, text and picture left from
    // the failed attempt.
    publishWithQuality(form, 0);
    ASSERT_TRUE(form->isPublished());
    const sim::SimLogEntry reduced = sim().requests("POST", kPublishPath).last();
    EXPECT_EQ(reduced.status, 200);
    EXPECT_EQ(reduced.value("courseId"), QString::number(kMathCourse));
    EXPECT_EQ(reduced.value("type"), QStringLiteral("0"));
    EXPECT_EQ(reduced.value("classesId"), QString::number(kClassA1));
    ASSERT_EQ(picturesOf(reduced).size(), 1);
    // The longer side sets the scale: 1600 to 800 is a half, so 1200 becomes 600.
    EXPECT_EQ(picturesOf(reduced).first().size(), QSize(800, 600));
    form->postButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    // The two posts are the failed one and the retry; the press after publishing added none.
    EXPECT_EQ(requestCount("POST", kPublishPath), 2);
    // Stops 1 ms short of the 500 ms delay, so the next step of 1 ms pins the exact moment the
    // alert appears.
    advance(499);
    EXPECT_TRUE(alertTexts().isEmpty());
    advance(1);
    ASSERT_EQ(alertTexts(), QStringList{"发布成功"});
    // Unlike the submit form, which refreshes before its alert shows, this form waits until the
    // alert is answered.
    EXPECT_EQ(refreshes, 0);
    AlertView::visibleAlerts().first()->clickButtonAtIndex(0);
    EXPECT_EQ(refreshes, 1);
    QINDRA_PUMP_UNTIL(pushedTop() != form);

    // An activity with the picture as picked, pressed twice.
    auto *activity = open<QVAddHomeworkViewController>("QVAddHomeworkViewController", {{"aType", 1}});
    ASSERT_NE(activity, nullptr);
    EXPECT_EQ(activity->naviBar()->title(), QStringLiteral("发布活动"));
    activity->contentTextView()->setText(QStringLiteral("周末去公园找春天。"));
    activity->imagesScrollView()->setImages(
        std::make_shared<QList<QImage>>(QList<QImage>{picture(1200, 900)}));
    activity->postButton()->sendActions(Control::TouchUpInside);
    ASSERT_NE(sheet(), nullptr);
    sheet()->rowButtons().at(1)->sendActions(Control::TouchUpInside);
    // Gives the answered sheet time to go away; otherwise sheet() could still find it after the
    // second press.
    support::pumpEvents();
    activity->postButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(sheet(), nullptr);
    QINDRA_PUMP_UNTIL(activity->isPublished());
    // Two homework posts came before, so three means the double press sent a single request.
    ASSERT_EQ(requestCount("POST", kPublishPath), 3);
    const sim::SimLogEntry original = sim().requests("POST", kPublishPath).last();
    EXPECT_EQ(original.status, 200);
    EXPECT_EQ(original.value("type"), QStringLiteral("1"));
    EXPECT_FALSE(original.has("courseId"));
    ASSERT_EQ(picturesOf(original).size(), 1);
    EXPECT_EQ(picturesOf(original).first().size(), QSize(1200, 900));
    // The new record is the last in the collection; its id is then used to read it back by key.
    const qint64 id = simServer().data().records(sim::kHomeworkCollection).last().value("id").toInteger();
    EXPECT_EQ(simServer().data().record(sim::kHomeworkCollection, id)->value("description").toString(),
              QStringLiteral("周末去公园找春天。"));
}

// A parent who forges a publish (no screen offers it) is refused by the server, and the form shows the
// refusal and stays.
TEST_F(HomeworkEndToEndTest, ParentsForgedPublishIsRefused)
{
    launchAs(kParentAccount, QVUserTool::kUserTypeParent);
    auto *form = open<QVAddHomeworkViewController>("QVAddHomeworkViewController", {{"aType", 1}});
    ASSERT_NE(form, nullptr);
    const qsizetype before = simServer().data().records(sim::kHomeworkCollection).size();
    form->contentTextView()->setText(QStringLiteral("伪造的活动"));
    form->postButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(!alertTexts().isEmpty());
    // Goes well past the 500 ms after which a success alert would appear, so the refusal is shown
    // to be the only message.
    advance(1000);
    EXPECT_EQ(alertTexts(), QStringList{"只有本班老师可以发布作业"});
    EXPECT_EQ(sim().requests("POST", kPublishPath).last().status, 403);
    EXPECT_FALSE(form->isPublished());
    EXPECT_EQ(pushedTop(), form);
    EXPECT_EQ(refreshes, 0);
    // An unchanged count shows that the refusal came before anything was stored.
    EXPECT_EQ(simServer().data().records(sim::kHomeworkCollection).size(), before);
}

} // namespace
