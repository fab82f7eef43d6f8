// The homework screens against the simulated bureau server running inside the gallery: the parent's
// submission of a homework and of an activity, the teacher's publish form with the course chooser open
// and with the picture quality sheet, the list for a teacher and a parent, and the detail on its
// submissions and on its comments (and on a homework nobody commented on).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QPainter>
#include <QTemporaryDir>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimServer.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "homework/QVAddHomeworkViewController.h"
#include "homework/QVChooseCourseView.h"
#include "homework/QVHomeworkDetailViewController.h"
#include "homework/QVHomeworkViewController.h"
#include "homework/QVSubmitHomeworkOrActivityViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "routes/SimHomeworkRoutes.h"
#include "widgets/QVImageContentView.h"
#include "widgets/ZRMyViewController.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

using gallery::settle;

namespace {

// The server running in this process, made with the first sign-in.
std::unique_ptr<sim::SimServer> &demoServer()
{
    // Held in a function so that lengthenEnglishHomework() can reach the same server as signIn().
    // The pointer is null until signIn() has run.
    static std::unique_ptr<sim::SimServer> server;
    return server;
}

// A fresh scratch home signed in as `account` at school 101, the server running in this process.
void signIn(const QString &account, int userType)
{
    // Outlives the call because the screens go on using the home; the next sign-in replaces it and
    // deletes the old directory.
    static std::unique_ptr<QTemporaryDir> home;
    // A reference, so the assignment below fills the shared pointer and not a local one.
    std::unique_ptr<sim::SimServer> &server = demoServer();
    QVAppWiring::install();
    home = std::make_unique<QTemporaryDir>();
    platform::AppHome::setRoot(home->path());
    platform::UserDefaults::standardUserDefaults().reload();
    if (!server) {
        server = sim::SimServer::withDemoSeed();
        server->listen(0);
    }
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    const std::optional<QJsonObject> answer = sim::openSession(*server, account, userType, 101);
    // Without a session nothing about the user is stored, and the form that follows opens without
    // a signed-in user.
    if (!answer)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(QJsonDocument(*answer).object().toVariantMap(), userType);
    QVScreenRegistryFiller::registerPageScreens();
}

// The form pushed over a plain screen, as the homework list pushes it.
std::unique_ptr<Window> windowWith(ViewController *form, const QSize &size)
{
    auto window = std::make_unique<Window>(QSizeF(size));
    // The plain screen is the root, so the form is second on the stack and has a screen to return
    // to.
    auto *navigation = new NavigationController(new ZRMyViewController());
    navigation->setNavigationBarHidden(true);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    navigation->pushViewController(form, false);
    // Makes the form's view before returning, because callers fill its text and pictures straight
    // away. Anything the form needs while loading, such as its type or id, must therefore be set
    // before windowWith() is called.
    form->loadViewIfNeeded();
    return window;
}

// A child's drawing: a house under the sun.
QImage drawing()
{
    QImage picture(480, 360, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(picture.rect(), QColor(250, 248, 238));
    // One pen outlines all the shapes; only the brush changes between them.
    painter.setPen(QPen(QColor(60, 60, 60), 4));
    painter.setBrush(QColor(240, 170, 90));
    painter.drawRect(QRect(140, 170, 200, 150));
    painter.setBrush(QColor(200, 70, 60));
    // Drawn after the walls, which it overlaps by 5 points at the top and overhangs by 20 on each
    // side.
    painter.drawPolygon(QPolygon({QPoint(120, 175), QPoint(240, 70), QPoint(360, 175)}));
    painter.setBrush(QColor(255, 214, 90));
    painter.drawEllipse(QRect(380, 30, 60, 60));
    return picture;
}

// Type 0 is the homework, 8104; any other value is treated as the activity, 8107. Type, id and
// text have to go together.
std::unique_ptr<QWidget> submitForm(const QSize &size, int aType)
{
    signIn(QStringLiteral("13800000002"), QVUserTool::kUserTypeParent);
    auto *form = new QVSubmitHomeworkOrActivityViewController();
    // Type and id are set first because windowWith() already loads the view.
    form->setAType(aType);
    form->setHomeworkId(aType == 0 ? 8104 : 8107);
    std::unique_ptr<Window> window = windowWith(form, size);
    form->contentText()->setText(aType == 0 ? QStringLiteral("三角形有5个，正方形有3个，我都画在本子上了。")
                                            : QStringLiteral("公园里的迎春花开了，柳树也发芽了。"));
    form->imageScrollView()->setImages(std::make_shared<QList<QImage>>(QList<QImage>{drawing()}));
    settle([] { return false; });
    return window;
}

// ChooserOpen stops at the list of courses; QualitySheet goes on to the press of the post button.
enum class PublishState { ChooserOpen, QualitySheet };

// Both states share the same teacher, text and picture, and part only at the step that opens
// something over the form.
std::unique_ptr<QWidget> publishForm(const QSize &size, PublishState state)
{
    signIn(QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
    auto *form = new QVAddHomeworkViewController();
    form->setAType(0);
    std::unique_ptr<Window> window = windowWith(form, size);
    form->contentTextView()->setText(
        QStringLiteral("完成数学课本第35页练习一，画出图中的三角形和正方形，并数一数各有几个。"));
    form->imagesScrollView()->setImages(std::make_shared<QList<QImage>>(QList<QImage>{drawing()}));
    if (state == PublishState::ChooserOpen) {
        form->courseTypeButtonPressed();
        // The chooser may not be there directly after the press, so its view is awaited.
        settle([form] { return form->chooseCourseView() != nullptr; });
    } else {
        // Sets the course directly, as if it had been chosen, so that text, picture and course are
        // all present when the post button is pressed.
        form->setCourseViewWithData(QVariantMap{{"courseId", 502}, {"courseName", "数学"}});
        form->postHomeworkButtonPressed();
    }
    settle([] { return false; });
    return window;
}

// The seed's English homework with a text long enough to be cut at three lines in the list.
void lengthenEnglishHomework()
{
    // Dereferences the shared pointer, so a sign-in must have come first.
    sim::SimServer &server = *demoServer();
    // This is a copy of the record: the new text reaches the server only through update() at the
    // end. If the record does not exist, nothing is changed.
    std::optional<QJsonObject> record = server.data().record(sim::kHomeworkCollection, 8105);
    if (!record)
        return;
    record->insert(QStringLiteral("description"),
                   QStringLiteral("听录音跟读第三单元单词三遍，明天听写。请家长签字确认，并把孩子读得"
                                  "不熟的单词圈出来，周五前交回。Unit 3: apple, banana, orange, pear, "
                                  "grape, peach, watermelon。听写满分的同学可以得到一颗星。"));
    // The change stays for the rest of the run, since the server is kept. The empty-comments
    // detail also shows 8105 and has this long text if a list entry ran before it.
    server.data().update(sim::kHomeworkCollection, *record);
}

std::unique_ptr<QWidget> homeworkList(const QSize &size, bool teacher)
{
    // The order matters: signing in makes the server, then the record is changed, and only then is
    // the list created, so that its request finds the long text.
    signIn(teacher ? QStringLiteral("13800000001") : QStringLiteral("13800000002"),
           teacher ? QVUserTool::kUserTypeTeacher : QVUserTool::kUserTypeParent);
    lengthenEnglishHomework();
    auto *list = new QVHomeworkViewController();
    list->setAType(0);
    std::unique_ptr<Window> window = windowWith(list, size);
    // Rows must exist before the list can be scrolled to row 2.
    settle([list] { return !list->homeworkData().isEmpty(); });
    // The rows with a picture and the long text first.
    list->myTableView()->scrollToRowAtIndexPath(IndexPath(0, 2), TableView::ScrollPosition::Top, false);
    settle([] { return false; });
    return window;
}

// The check type picks the account as well: 0 is the teacher looking at submissions, any other
// value the parent looking at comments. The homework is 8104 unless the caller names another.
std::unique_ptr<QWidget> homeworkDetail(const QSize &size, int checkType, qint64 homeworkId = 8104)
{
    const bool teacher = checkType == 0;
    signIn(teacher ? QStringLiteral("13800000001") : QStringLiteral("13800000002"),
           teacher ? QVUserTool::kUserTypeTeacher : QVUserTool::kUserTypeParent);
    auto *detail = new QVHomeworkDetailViewController();
    detail->setDataId(homeworkId);
    detail->setCheckType(checkType);
    std::unique_ptr<Window> window = windowWith(detail, size);
    // The first wait ends with the homework itself; the second gives what is loaded after it, such
    // as submissions or comments, three more seconds.
    settle([detail] { return !detail->detailData().isEmpty(); });
    settle([] { return false; });
    return window;
}

GALLERY_ENTRY("homework-list-teacher", [](const QSize &size) { return homeworkList(size, true); });
GALLERY_ENTRY("homework-list-parent", [](const QSize &size) { return homeworkList(size, false); });
GALLERY_ENTRY("homework-detail-submissions", [](const QSize &size) { return homeworkDetail(size, 0); });
GALLERY_ENTRY("homework-detail-comments", [](const QSize &size) { return homeworkDetail(size, 1); });
// Uses 8105 in place of the default, the homework without comments.
GALLERY_ENTRY("homework-detail-comments-empty",
              [](const QSize &size) { return homeworkDetail(size, 1, 8105); });
GALLERY_ENTRY("homework-submit", [](const QSize &size) { return submitForm(size, 0); });
GALLERY_ENTRY("homework-submit-activity", [](const QSize &size) { return submitForm(size, 1); });
GALLERY_ENTRY("homework-publish-chooser",
              [](const QSize &size) { return publishForm(size, PublishState::ChooserOpen); });
GALLERY_ENTRY("homework-publish-quality",
              [](const QSize &size) { return publishForm(size, PublishState::QualitySheet); });

} // namespace
