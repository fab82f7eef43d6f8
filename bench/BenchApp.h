#pragma once

#include <functional>
#include <optional>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariantMap>

#include "SimFault.h"
#include "SimServer.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "routes/SimAuthRoutes.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"

// What the screen benches set up alike: where the app keeps its files, who is signed in, and how they
// wait for the server.
namespace bench {

// Benches draw offscreen unless the caller asks for a platform; call before the application is made.
inline void preferOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// A throwaway app home for one run: fresh defaults and the screens' cache folder, removed at the end.
class ScratchHome
{
public:
    ScratchHome()
    {
        platform::AppHome::setRoot(m_dir.path());
        defaults().reload();
        QDir().mkpath(CustomViewController::cacheFolderPath());
    }

    QString path() const { return m_dir.path(); }
    static platform::UserDefaults &defaults() { return platform::UserDefaults::standardUserDefaults(); }

private:
    QTemporaryDir m_dir;
};

// Runs events until `done` holds or `timeoutMSecs` have passed; the bench checks what it waited for.
inline void pumpUntil(const std::function<bool()> &done, int timeoutMSecs = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMSecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// Signs `phone` in on `server` and keeps the session as the app does after its sign-in: the user type,
// the school and the user's record. Nothing when the server refuses.
inline std::optional<QVariantMap> signIn(sim::SimServer &server, const QString &phone, int userType,
                                         qint64 schoolId = 101)
{
    const std::optional<QJsonObject> answer = sim::openSession(server, phone, userType, schoolId);
    if (!answer)
        return std::nullopt;
    platform::UserDefaults &defaults = ScratchHome::defaults();
    defaults.setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(schoolId, QVDefaultsKeys::kCurrentSchoolIdKey);
    const QVariantMap data = answer->toVariantMap();
    QVSession::saveUserInfoAfterLoginWithData(data, userType);
    return data;
}

// Pictures are never fetched: the benches time rows and frames, not downloads.
inline void loadNoPictures()
{
    platform::ui::ImageView::setUrlLoader([](const QUrl &, std::function<void(const QImage &)>) {
        return platform::ui::ImageView::CancelHandle();
    });
}

// The demo teacher of school 101 without a server round: the identity the lists' caches are filed under.
inline void actAsDemoTeacher()
{
    platform::UserDefaults &defaults = ScratchHome::defaults();
    defaults.setInteger(0, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    defaults.setObject(QVariantMap{{"id", 2001}, {"name", "王丽"}}, QVDefaultsKeys::kCurrentTeacherInfoKey);
}

// The server holds back its answers on `path`, so what a screen shows is what its cache holds.
inline void holdAnswers(sim::SimServer &server, const QString &path)
{
    sim::SimFault hold;
    hold.path = path;
    hold.hold = true;
    server.addFault(hold);
}

} // namespace bench
