/*
 * Gives the health screen tests a common stage: a simulated server, service doubles, a signed-in
 * account and a window to show a screen in. A test first signs in, which also stores the class
 * index, then calls show(), and afterwards looks at the top screen, the server's request log or
 * the alert messages. Records and defaults that a screen should start from have to be in place
 * before it is shown.
 */
#pragma once

#include <memory>

#include <QDir>
#include <QJsonObject>

#include <gtest/gtest.h>

#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/Pump.h"
#include "support/ServiceDoubles.h"
#include "support/SimServerFixture.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"

// Stays outside the namespace because Q_INIT_RESOURCE declares an external function, which would
// not link from within one.
inline void initHealthTestResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace health_test {

// A phone-sized window whose navigation holds the screen under test, against the simulated server,
// signed in as a seed identity. Pictures are not fetched.
class HealthScreenFixture : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        initHealthTestResources();
        QVAppWiring::install();
        services = std::make_unique<support::ServiceDoubles>();
        // The loader drops the completion callback, so no picture ever arrives, and hands back a
        // cancel function that does nothing.
        platform::ui::ImageView::setUrlLoader(
            [](const QUrl &, std::function<void(const QImage &)>) { return std::function<void()>([] {}); });
        QVScreenRegistryFiller::registerPageScreens();
        QDir().mkpath(CustomViewController::cacheFolderPath());
    }
    void TearDown() override
    {
        // The window goes first, and the events it leaves behind run while the service doubles
        // still exist.
        window.reset();
        support::pumpEvents();
        services.reset();
        platform::ui::ImageView::setUrlLoader({});
        SimServerFixture::TearDown();
    }

    // Signs `account` in as its identity of `userType` at `schoolId` and stores the session.
    void signIn(const QString &account, int userType, qint64 schoolId, int classIndex = 0)
    {
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        // A failure here leaves signIn() before the class index is written, but the calling test
        // itself runs on.
        ASSERT_NO_FATAL_FAILURE(actAs(account, userType, schoolId));
        defaults.setInteger(classIndex, QString::fromLatin1(QVDefaultsKeys::kCurrentClassIndexKey));
    }
    void setClassIndex(int classIndex)
    {
        platform::UserDefaults::standardUserDefaults().setInteger(
            classIndex, QString::fromLatin1(QVDefaultsKeys::kCurrentClassIndexKey));
    }
    void setTermBegin(const QVariant &termBegin)
    {
        // The stored dictionary is read, changed in one key and written back whole, so its other
        // entries survive. An invalid variant removes the key.
        platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
        QVariantMap global =
            defaults.dictionaryForKey(QString::fromLatin1(QVDefaultsKeys::kCurrentGlobalInfoKey));
        if (termBegin.isValid())
            global.insert("term.begin", termBegin);
        else
            global.remove("term.begin");
        defaults.setObject(global, QString::fromLatin1(QVDefaultsKeys::kCurrentGlobalInfoKey));
    }

    void show(platform::ui::ViewController *screen, const QSizeF &size = QSizeF(375, 667))
    {
        // The new window is built before the assignment destroys the previous one, so pointers to
        // an earlier screen must not be used after a second show().
        window = std::make_unique<platform::ui::Window>(size);
        navigation = new platform::ui::NavigationController(screen);
        navigation->setNavigationBarHidden(true);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        support::pumpEvents();
    }
    platform::ui::ViewController *topScreen() const { return navigation->topViewController(); }
    int requestCount(const QString &method, const QString &path)
    {
        return int(sim().requests(method, path).size());
    }
    // Replaces the server's records of `collection` that match `field` == `value` by `records`.
    void replaceRecords(const QString &collection, const QString &field, const QJsonValue &value,
                        const QList<QJsonObject> &records)
    {
        // Old records are removed one by one by id; an empty `records` therefore just deletes the
        // matches. Inserted records are not checked against `field`.
        for (const QJsonObject &old : simServer().data().recordsWhere(collection, field, value))
            simServer().data().remove(collection, old.value("id").toInteger());
        for (const QJsonObject &record : records)
            simServer().data().insert(collection, record);
    }
    static QStringList alertTexts()
    {
        QStringList texts;
        // Queued alerts count too, so a message waiting behind another is still found.
        for (platform::ui::AlertView *alert :
             platform::ui::AlertView::visibleAlerts() + platform::ui::AlertView::queuedAlerts())
            texts << alert->message();
        return texts;
    }

    std::unique_ptr<support::ServiceDoubles> services;
    std::unique_ptr<platform::ui::Window> window;
    // Set by show(), so topScreen() needs a show() before it and the window still alive.
    platform::ui::NavigationController *navigation = nullptr; // owned by the window
};

} // namespace health_test
