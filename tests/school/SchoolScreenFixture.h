#pragma once

#include <memory>
#include <vector>

#include <QDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "SimDemoSeed.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "support/CasePrinters.h"
#include "support/Pump.h"
#include "support/SimServerFixture.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"

// The app's own images (":/images/...") live in the static app library and need registering once.
inline void initSchoolTestResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace school_test {

// Pictures asked for by address, answered only when a test says so.
struct PictureRequests
{
    struct Request
    {
        QUrl url;
        std::function<void(const QImage &)> done;
    };
    std::vector<std::shared_ptr<Request>> requests;

    platform::ui::ImageView::UrlLoader loader()
    {
        return [this](const QUrl &url, std::function<void(const QImage &)> done) {
            requests.push_back(std::make_shared<Request>(Request{url, std::move(done)}));
            return [] {};
        };
    }
    QStringList paths() const
    {
        QStringList list;
        for (const auto &request : requests)
            list << request->url.path() + (request->url.hasQuery() ? "?" + request->url.query() : QString());
        return list;
    }
};

// A phone-sized window whose navigation holds the screen under test, against the simulated server,
// signed in as a seed identity. Pictures are recorded, not fetched.
class SchoolScreenFixture : public support::SimServerFixture
{
protected:
    void SetUp() override
    {
        SimServerFixture::SetUp();
        initSchoolTestResources();
        QVAppWiring::install();
        platform::ui::ImageView::setUrlLoader(pictures.loader());
        QVScreenRegistryFiller::registerPageScreens();
        // The app's start-up makes the response cache's folder.
        QDir().mkpath(CustomViewController::cacheFolderPath());
    }
    void TearDown() override
    {
        window.reset();
        support::pumpEvents();
        platform::ui::ImageView::setUrlLoader({});
        SimServerFixture::TearDown();
    }

    // The teacher of the seed at school 101 (three pictures, five menu entries) or 102 (none, three).
    void signInTeacher(qint64 schoolId = sim::demo::kSchoolA)
    {
        ASSERT_NO_FATAL_FAILURE(actAs(sim::demo::kTeacherAccount, 0, schoolId));
    }

    // Shows `screen` as the first screen of a navigation in a new window.
    void show(platform::ui::ViewController *screen, const QSizeF &size = QSizeF(375, 667))
    {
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

    PictureRequests pictures;
    std::unique_ptr<platform::ui::Window> window;
    platform::ui::NavigationController *navigation = nullptr; // owned by the window
};

} // namespace school_test
