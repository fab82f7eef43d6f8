// The publish and submit forms and the course chooser against the simulated server.
#include <QPointer>

#include <gtest/gtest.h>

#include "HomeworkScreenFixture.h"
#include "core/QVCacheNames.h"
#include "core/homework/QVHomeworkForm.h"
#include "homework/QVAddHomeworkViewController.h"
#include "homework/QVChooseCourseView.h"
#include "homework/QVSubmitHomeworkOrActivityViewController.h"
#include "platform/ui/TextField.h"
#include "widgets/QVImageContentView.h"
#include "widgets/ZRTextView.h"

namespace {

using platform::ui::Control;
using platform::ui::IndexPath;
using scenario_cases::PrintTo;
using namespace sim::demo;
using homework_test::photo;
using homework_test::picturesOf;

const QString kPublishPath = QStringLiteral("brell_spring/rest/homework");
const QString kSubmitPath = QStringLiteral("brell_spring/rest/homeworkUpload");
const QString kTeacherCoursesPath = QStringLiteral("brell_spring/rest/classesTeacher/teacher");
const QVariantMap kMath{{"courseId", 502}, {"courseName", "数学"}};

sim::SimFault held(const QString &method, const QString &path)
{
    sim::SimFault fault;
    fault.method = method;
    fault.path = path;
    fault.hold = true;
    fault.times = 1;
    return fault;
}

class HomeworkFormsTest : public homework_test::HomeworkScreenFixture
{
protected:
    QVAddHomeworkViewController *openPublish(int aType, const QVariantMap &course = {})
    {
        signIn(kTeacherAccount, 0);
        auto *form = new QVAddHomeworkViewController();
        form->setAType(aType);
        form->setCourseData(course);
        return push(form);
    }
    QVSubmitHomeworkOrActivityViewController *openSubmit(int aType, qint64 homeworkId)
    {
        signIn(kParentAccount, 1);
        auto *form = new QVSubmitHomeworkOrActivityViewController();
        form->setAType(aType);
        form->setHomeworkId(homeworkId);
        return push(form);
    }
    static void pick(QVImageContentView *strip, const QImage &picture)
    {
        strip->setImages(std::make_shared<QList<QImage>>(QList<QImage>{picture}));
    }
    static QStringList rowsOf(QVChooseCourseView *chooser)
    {
        QStringList rows;
        for (const QVariant &course : chooser->courseSourceData())
            rows << course.toMap().value("courseName").toString();
        EXPECT_EQ(chooser->myTableView()->numberOfRowsInSection(0), rows.size());
        return rows;
    }
    int posts(const QString &path) { return requestCount("POST", path); }
};

struct LayoutCase
{
    const char *scenario;
    bool submit;
    int aType;
    QVariantMap course;
    const char *title;
    const char *button;
    const char *placeholder;
    bool courseRowShown;
    const char *courseText;
    bool originalPictures;
};

class HomeworkFormLayoutTest : public HomeworkFormsTest, public ::testing::WithParamInterface<LayoutCase>
{
};

// What each form shows by kind: its title, bar button and placeholder; the publish form's course row
// (with a preselected course already filled in) only for homework, its text and pictures moved up over
// the row for an activity; one picture at most, kept as picked for publishing and reduced for submitting.
TEST_P(HomeworkFormLayoutTest, ShowsTheFormOfItsKind)
{
    const LayoutCase &c = GetParam();
    ZRMyViewController *form = nullptr;
    QVImageContentView *strip = nullptr;
    ZRTextView *text = nullptr;
    platform::ui::Button *button = nullptr;
    if (c.submit) {
        auto *submit = openSubmit(c.aType, kHomeworkWithPicture);
        form = submit;
        strip = submit->imageScrollView();
        text = submit->contentText();
        button = submit->submitButton();
    } else {
        auto *publish = openPublish(c.aType, c.course);
        form = publish;
        strip = publish->imagesScrollView();
        text = publish->contentTextView();
        button = publish->postButton();
        EXPECT_EQ(publish->courseButton()->isHidden(), !c.courseRowShown);
        EXPECT_EQ(publish->titleTextField()->text(), QString::fromUtf8(c.courseText));
        EXPECT_EQ(publish->selectedCourseData(), c.course);
        const qreal shift = c.courseRowShown ? 0 : QVAddHomeworkViewController::kActivityShift;
        EXPECT_EQ(publish->contentBgVIew()->frame().y(),
                  QVAddHomeworkViewController::kCourseRowHeight + 0.5 - shift);
        EXPECT_LT(strip->frame().y() - publish->contentBgVIew()->frame().bottom(), 10);
    }
    ASSERT_NE(form->naviBar(), nullptr);
    EXPECT_EQ(form->naviBar()->title(), QString::fromUtf8(c.title));
    EXPECT_EQ(button->currentTitle(), QString::fromUtf8(c.button));
    EXPECT_EQ(text->placeholder(), QString::fromUtf8(c.placeholder));
    EXPECT_EQ(strip->maxPhotoNumber(), 1);
    EXPECT_EQ(strip->isOriginalImage(), c.originalPictures);
    EXPECT_FALSE(strip->cropFrameImage());
}

INSTANTIATE_TEST_SUITE_P(
    Forms, HomeworkFormLayoutTest,
    ::testing::Values(
        LayoutCase{"publish homework", false, 0, {}, "发布", "确认", "请输入作业详细内容", true, "", true},
        LayoutCase{"publish homework of a course", false, 0, kMath, "发布", "确认", "请输入作业详细内容",
                   true, "数学", true},
        LayoutCase{
            "publish activity", false, 1, {}, "发布活动", "确认", "请输入活动详细内容", false, "", true},
        LayoutCase{"submit homework", true, 0, {}, "上传", "上传", "请输入作业详细内容", false, "", false},
        LayoutCase{
            "submit activity", true, 1, {}, "提交活动", "提交", "请输入活动详细内容", false, "", false}));

// Without a cached list the chooser opens only on the answer, with the teacher's own courses, and the
// answer is cached; the next time it opens at once on the cached rows and, when the answer comes, the
// same panel reloads them.
TEST_F(HomeworkFormsTest, ChooserOpensOnTheAnswerThenAtOnceFromTheCache)
{
    QVAddHomeworkViewController *form = openPublish(0);
    sim().addFault(held("GET", kTeacherCoursesPath));
    form->courseButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    EXPECT_EQ(form->chooseCourseView(), nullptr);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(form->chooseCourseView() != nullptr);
    EXPECT_EQ(rowsOf(form->chooseCourseView()), (QStringList{"数学", "音乐"}));
    const QString cacheName = QString::fromUtf8(QVCacheNames::kClassCourseCacheName).arg(kClassA1);
    EXPECT_EQ(form->cacheWithLocalCacheFileName(cacheName).toList().size(), 2);
    form->chooseCourseView()->bgButtonPressed();
    support::pumpEvents();
    EXPECT_EQ(form->chooseCourseView(), nullptr);

    form->creatCache(QVariantList{QVariantMap{{"courseId", 1}, {"courseName", "旧课程"}}}, cacheName);
    sim().addFault(held("GET", kTeacherCoursesPath));
    form->courseButton()->sendActions(Control::TouchUpInside);
    QPointer<QVChooseCourseView> chooser = form->chooseCourseView();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(rowsOf(chooser), QStringList{"旧课程"});
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(rowsOf(chooser) == (QStringList{"数学", "音乐"}));
    EXPECT_EQ(form->chooseCourseView(), chooser);
    EXPECT_FALSE(chooser->isDismissing());
}

// A tapped course fills the row and is the one sent; the panel closes. A tap outside the panel closes it
// without a choice; an answer that is no list opens nothing and is not cached.
TEST_F(HomeworkFormsTest, ChooserChoiceOutsideTapAndAWrongAnswer)
{
    QVAddHomeworkViewController *form = openPublish(0);
    form->courseButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(form->chooseCourseView() != nullptr);
    QVChooseCourseView *chooser = form->chooseCourseView();
    chooser->tableViewDidSelectRowAtIndexPath(chooser->myTableView(), IndexPath(0, 1));
    support::pumpEvents();
    EXPECT_EQ(form->chooseCourseView(), nullptr);
    EXPECT_EQ(form->titleTextField()->text(), QStringLiteral("音乐"));
    EXPECT_EQ(form->selectedCourseData().value("courseId").toLongLong(), kMusicCourse);

    form->courseButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(form->chooseCourseView() != nullptr);
    form->chooseCourseView()->bgButtonPressed();
    support::pumpEvents();
    EXPECT_EQ(form->chooseCourseView(), nullptr);
    EXPECT_EQ(form->titleTextField()->text(), QStringLiteral("音乐"));

    form->contentTextView()->setText(QStringLiteral("学唱新歌"));
    form->postButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(form->isPublished());
    EXPECT_EQ(sim().requests("POST", kPublishPath).last().value("courseId"), QString::number(kMusicCourse));

    // Another class, whose list was never cached, answered with a map.
    const QString cacheName = QString::fromUtf8(QVCacheNames::kClassCourseCacheName).arg(kClassA1);
    form->deleteCacheWithLocalCacheFileName(cacheName);
    sim().addFault(support::answerWith("GET", kTeacherCoursesPath, 200, R"({"courseName": "数学"})"));
    const int asked = requestCount("GET", kTeacherCoursesPath);
    form->courseButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(requestCount("GET", kTeacherCoursesPath) == asked + 1);
    support::pumpEvents();
    EXPECT_EQ(form->chooseCourseView(), nullptr);
    EXPECT_FALSE(form->cacheWithLocalCacheFileName(cacheName).isValid());
}

struct PictureCase
{
    const char *scenario;
    QSize picked;
    int choice; // row of the quality sheet: 0 "压缩图", 1 "原图"
    QSize arrived;
};

class HomeworkPictureTest : public HomeworkFormsTest, public ::testing::WithParamInterface<PictureCase>
{
};

// With a picture "确认" asks for the quality: "压缩图" brings the picture within 800 x 800 (a smaller one
// keeps its size), "原图" sends it at its size.
TEST_P(HomeworkPictureTest, TheQualityChoiceDecidesTheSizeSent)
{
    const PictureCase &c = GetParam();
    QVAddHomeworkViewController *form = openPublish(1);
    form->contentTextView()->setText(QStringLiteral("找春天"));
    pick(form->imagesScrollView(), photo(c.picked.width(), c.picked.height()));
    form->postButton()->sendActions(Control::TouchUpInside);
    ZRActionSheet *qualitySheet = sheet();
    ASSERT_NE(qualitySheet, nullptr);
    EXPECT_EQ(rowTitles(qualitySheet), (QStringList{"压缩图", "原图", "取消"}));
    EXPECT_TRUE(labelTexts(qualitySheet).contains(QStringLiteral("请选择图片质量")));
    EXPECT_EQ(posts(kPublishPath), 0);
    qualitySheet->rowButtons().at(c.choice)->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(form->isPublished());
    const QList<QImage> pictures = picturesOf(sim().requests("POST", kPublishPath).last());
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures.first().size(), c.arrived);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, HomeworkPictureTest,
    ::testing::Values(PictureCase{"wide, reduced", QSize(1600, 1200), 0, QSize(800, 600)},
                      PictureCase{"tall, reduced", QSize(900, 1800), 0, QSize(400, 800)},
                      PictureCase{"small, reduced", QSize(400, 300), 0, QSize(400, 300)},
                      PictureCase{"wide, as picked", QSize(1600, 1200), 1, QSize(1600, 1200)}));

// A reduced picture is always passed through JPEG at quality 0.1, also one that already fits.
TEST(HomeworkReducedImagesTest, SmallPicturesAreStillReencoded)
{
    const QImage small = photo(300, 200);
    const QList<QImage> reduced = QVAddHomeworkViewController::reducedImages({small});
    ASSERT_EQ(reduced.size(), 1);
    EXPECT_EQ(reduced.first().size(), small.size());
    EXPECT_NE(reduced.first().convertToFormat(QImage::Format_RGB32), small);
}

// "取消" in the quality sheet sends nothing and leaves the form as it was; no picture asks nothing.
TEST_F(HomeworkFormsTest, CancelledQualitySheetSendsNothing)
{
    QVAddHomeworkViewController *form = openPublish(1);
    form->contentTextView()->setText(QStringLiteral("找春天"));
    pick(form->imagesScrollView(), photo(100, 80));
    form->postButton()->sendActions(Control::TouchUpInside);
    ASSERT_NE(sheet(), nullptr);
    sheet()->rowButtons().last()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_EQ(posts(kPublishPath), 0);
    EXPECT_EQ(form->contentTextView()->text(), QStringLiteral("找春天"));
    EXPECT_EQ(form->selectImages().size(), 1);

    form->imagesScrollView()->setImages(std::make_shared<QList<QImage>>());
    form->postButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(sheet(), nullptr);
    QINDRA_PUMP_UNTIL(form->isPublished());
    EXPECT_EQ(posts(kPublishPath), 1);
}

// A publish on its way is not cancelled by the chooser's request, and "确认" pressed again meanwhile
// sends nothing; once the server took it, "发布成功" shows half a second later, and its answer runs the
// refresh block and closes the form.
TEST_F(HomeworkFormsTest, PublishInFlightSurvivesTheChooserAndSendsOnce)
{
    QVAddHomeworkViewController *form = openPublish(0, kMath);
    form->contentTextView()->setText(QStringLiteral("第35页"));
    sim().addFault(held("POST", kPublishPath));
    form->postButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    form->postButton()->sendActions(Control::TouchUpInside);
    form->courseButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(form->chooseCourseView() != nullptr);
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(form->isPublished());
    EXPECT_EQ(posts(kPublishPath), 1);
    form->postButton()->sendActions(Control::TouchUpInside);
    support::pumpEvents();
    EXPECT_EQ(posts(kPublishPath), 1);

    advance(499);
    EXPECT_TRUE(alertTexts().isEmpty());
    advance(1);
    ASSERT_EQ(alertTexts(), QStringList{"发布成功"});
    EXPECT_EQ(platform::ui::AlertView::visibleAlerts().first()->tag(), QVHomeworkForm::kPublishedAlertTag);
    EXPECT_EQ(refreshes, 0);
    answerAlert();
    EXPECT_EQ(refreshes, 1);
    QINDRA_PUMP_UNTIL(topScreen() != form);
}

// A submission on its way is not cancelled by another request of its screen, and the button pressed
// again meanwhile sends nothing; when the server took it the opener's block has run by the time
// "上传成功！" shows, and the answer closes the form.
TEST_F(HomeworkFormsTest, SubmissionInFlightSendsOnceThenRefreshesAndCloses)
{
    QVSubmitHomeworkOrActivityViewController *form = openSubmit(0, kHomeworkWithPicture);
    form->contentText()->setText(QStringLiteral("已完成"));
    sim().addFault(held("POST", kSubmitPath));
    form->submitButton()->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(simServer().heldCount() == 1);
    form->submitButton()->sendActions(Control::TouchUpInside);
    form->httpClientshowHUD(false, QString());
    sim().releaseHeld();
    QINDRA_PUMP_UNTIL(!alertTexts().isEmpty());
    EXPECT_EQ(alertTexts(), QStringList{"上传成功！"});
    EXPECT_EQ(refreshes, 1);
    EXPECT_EQ(posts(kSubmitPath), 1);
    const sim::SimLogEntry post = sim().requests("POST", kSubmitPath).last();
    EXPECT_EQ(post.value("studentId"), QString::number(kStudentA1));
    EXPECT_EQ(post.value("classesId"), QString::number(kClassA1));
    EXPECT_EQ(post.value("homeworkId"), QString::number(kHomeworkWithPicture));
    answerAlert();
    QINDRA_PUMP_UNTIL(topScreen() != form);
}

struct RefusalCase
{
    const char *scenario;
    bool submit;
    int status;
    QByteArray body;
    const char *shown;
};

class HomeworkRefusalTest : public HomeworkFormsTest, public ::testing::WithParamInterface<RefusalCase>
{
};

// A send counts as done only when the server takes it: a refusal (with a success or a refusal status)
// shows its message, any other failure the form's failure text; no refresh block runs, the form keeps
// what was typed and stays open, and the button sends again.
TEST_P(HomeworkRefusalTest, OnlyAnAcceptedSendCounts)
{
    const RefusalCase &c = GetParam();
    const QString path = c.submit ? kSubmitPath : kPublishPath;
    const int faultId = sim().addFault(support::answerWith("POST", path, c.status, c.body));
    ZRMyViewController *form = nullptr;
    ZRTextView *text = nullptr;
    platform::ui::Button *button = nullptr;
    if (c.submit) {
        auto *submit = openSubmit(1, kActivityWithPicture);
        form = submit;
        text = submit->contentText();
        button = submit->submitButton();
    } else {
        auto *publish = openPublish(0, kMath);
        form = publish;
        text = publish->contentTextView();
        button = publish->postButton();
    }
    text->setText(QStringLiteral("去公园"));
    button->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(!alertTexts().isEmpty());
    advance(1000);
    EXPECT_EQ(alertTexts(), QStringList{QString::fromUtf8(c.shown)});
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(text->text(), QStringLiteral("去公园"));
    EXPECT_EQ(topScreen(), form);
    dismissAlerts();

    simServer().removeFault(faultId);
    button->sendActions(Control::TouchUpInside);
    QINDRA_PUMP_UNTIL(posts(path) == 2);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, HomeworkRefusalTest,
    ::testing::Values(
        RefusalCase{"publish refused with 200", false, 200, R"({"success": false, "message": "作业已截止"})",
                    "作业已截止"},
        RefusalCase{"publish refused with 403", false, 403,
                    R"({"success": false, "message": "只有本班老师可以发布作业"})",
                    "只有本班老师可以发布作业"},
        RefusalCase{"publish refused without text", false, 200, R"({"success": false})",
                    "发布失败，请检查网络连接！"},
        RefusalCase{"publish hits a server error", false, 500, "error", "发布失败，请检查网络连接！"},
        RefusalCase{"submission refused with 403", true, 403,
                    R"({"success": false, "message": "只能为自己的孩子提交作业"})",
                    "只能为自己的孩子提交作业"},
        RefusalCase{"submission hits a server error", true, 500, "error", "发布失败，请检查网络连接！"}));

// Nothing is sent without its text, and a homework asks for its course first.
TEST_F(HomeworkFormsTest, MissingCourseOrTextSendsNothing)
{
    QVAddHomeworkViewController *publish = openPublish(0);
    publish->contentTextView()->setText(QStringLiteral("第35页"));
    publish->postButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(alertTexts(), QStringList{"请选择课程"});
    dismissAlerts();
    publish->setCourseViewWithData(kMath);
    publish->contentTextView()->setText(QString());
    publish->postButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(alertTexts(), QStringList{"请输入作业详细内容"});
    dismissAlerts();
    EXPECT_EQ(posts(kPublishPath), 0);

    auto *submit = new QVSubmitHomeworkOrActivityViewController();
    submit->setAType(1);
    navigation->pushViewController(submit, false);
    support::pumpEvents();
    pick(submit->imageScrollView(), photo(100, 80));
    submit->submitButton()->sendActions(Control::TouchUpInside);
    EXPECT_EQ(alertTexts(), QStringList{"请输入活动详细内容"});
    support::pumpEvents();
    EXPECT_EQ(posts(kSubmitPath), 0);
}

} // namespace
