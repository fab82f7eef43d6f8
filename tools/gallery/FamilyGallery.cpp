// Children and parents against the simulated bureau server running inside the gallery: a parent's
// children with one still awaiting the teacher, a child's detail for its parent and in the class's
// member management, both steps of adding a parent, and the relation sheet.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTemporaryDir>

#include "Gallery.h"
#include "GallerySim.h"
#include "SimServer.h"
#include "account/QVAddParentsViewController.h"
#include "account/QVMemberAndVirivManagerViewController.h"
#include "account/QVMyVirivViewController.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"

using namespace platform::ui;

using gallery::settle;
using gallery::windowWith;

namespace {

// The gallery's own server, with a parent's pending link to a child of class 1011 for each family.
sim::SimServer &server()
{
    static std::unique_ptr<sim::SimServer> instance;
    if (!instance) {
        instance = sim::SimServer::withDemoSeed();
        instance->listen(0);
        for (const auto &[parentId, studentId] : {std::pair{3001, 4005}, std::pair{3003, 4004}})
            instance->data().insert("studentParents", QJsonObject{{"parentsId", parentId},
                                                                  {"studentId", studentId},
                                                                  {"schoolId", 101},
                                                                  {"classesId", 1011},
                                                                  {"audit", false}});
    }
    return *instance;
}

// A fresh scratch home signed in as `account` at school 101.
void signIn(const QString &account, int userType)
{
    static std::unique_ptr<QTemporaryDir> home;
    QVAppWiring::install();
    home = std::make_unique<QTemporaryDir>();
    platform::AppHome::setRoot(home->path());
    platform::UserDefaults::standardUserDefaults().reload();
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server().baseUrl());
    const std::optional<QJsonObject> answer = sim::openSession(server(), account, userType, 101);
    if (!answer)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(QJsonDocument(*answer).object().toVariantMap(), userType);
    QVScreenRegistryFiller::registerPageScreens();
}

QVariantMap child(qint64 id)
{
    const std::optional<QJsonObject> record = server().data().record("students", id);
    QVariantMap entry = record ? record->toVariantMap() : QVariantMap();
    entry.insert("schoolId", 101);
    entry.insert("schoolName", "青川市实验小学");
    entry.insert("classesName", "一年级(1)班");
    return entry;
}

GALLERY_ENTRY("family-children", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn("13800000002", QVUserTool::kUserTypeParent);
    auto *screen = new QVMyVirivViewController();
    screen->setTitle("我的孩子");
    std::unique_ptr<Window> window = windowWith(screen, size);
    settle([screen] { return screen->studentsData().size() == 3; });
    settle([] { return false; });
    return window;
});

std::unique_ptr<Window> detail(const QSize &size, int mode, bool relationSheet)
{
    if (mode == 0)
        signIn("13800000002", QVUserTool::kUserTypeParent);
    else
        signIn("13800000004", QVUserTool::kUserTypeTeacher);
    auto *screen = new QVMemberAndVirivManagerViewController();
    screen->setData(child(mode == 0 ? 4001 : 4004));
    screen->setAType(mode);
    std::unique_ptr<Window> window = windowWith(screen, size);
    settle([screen, mode] {
        return mode == 0 ? screen->titles().first().size() == 3 && screen->values().first().value(2) != "爸爸"
                         : screen->values().value(1).size() == 2;
    });
    settle([] { return false; });
    if (relationSheet) {
        screen->tableViewDidSelectRowAtIndexPath(screen->table(), IndexPath(1, 1));
        settle([] { return false; });
    }
    return window;
}

GALLERY_ENTRY("family-detail-own", [](const QSize &size) { return detail(size, 0, false); });
GALLERY_ENTRY("family-detail-members", [](const QSize &size) { return detail(size, 1, false); });
GALLERY_ENTRY("family-relation-sheet", [](const QSize &size) { return detail(size, 1, true); });

std::unique_ptr<Window> addParent(const QSize &size, bool stepTwo)
{
    signIn("13800000004", QVUserTool::kUserTypeTeacher);
    auto *screen = new QVAddParentsViewController();
    screen->setStudentId(4001);
    std::unique_ptr<Window> window = windowWith(screen, size);
    settle([] { return false; });
    screen->mobileField()->setText("13800000008");
    if (stepTwo) {
        screen->nextButtonPressed();
        settle([screen] { return screen->isStepTwo(); });
    }
    settle([] { return false; });
    return window;
}

GALLERY_ENTRY("family-add-parent-1", [](const QSize &size) { return addParent(size, false); });
GALLERY_ENTRY("family-add-parent-2", [](const QSize &size) { return addParent(size, true); });

} // namespace
