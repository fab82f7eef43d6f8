// The region tab's reload (startLoadInitData) with every answer of the simulated server held 50 ms:
// the time until the carousel, the module strip and the latest list all show, as a ratio to one
// request's round trip under the same hold. The three requests run at once on their own clients, so
// the ratio stays near 1; requests made one after another would bring it near 3.
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "SimFault.h"
#include "SimServer.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "region/QVHomeMenuView.h"
#include "region/QVRegionEducationViewController.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"

using namespace platform::ui;

using bench::median;

namespace {

// Round numbers start at 1, so even a single round asks for bureau 1177, the odd one, whose list
// differs from the one loaded before timing.
const int kRounds = bench::pick(9, 1);
constexpr int kHoldMSecs = 50;
// Bounds each wait separately, not the whole run.
constexpr int kLimitMSecs = 20000;

// Releases each held answer 50 ms after it was held.
class HoldRelease
{
public:
    explicit HoldRelease(sim::SimServer &server) : m_server(server)
    {
        // The lambda holds `this`, but m_poll is a member, so the connection ends with the object.
        // The timer fires only while this thread processes events, so answers are released only
        // during a wait such as runUntil.
        QObject::connect(&m_poll, &QTimer::timeout, [this] { poll(); });
        m_poll.start(1);
    }

private:
    // Keeps one clock per held answer, oldest in front. If three requests are held between two
    // polls, three clocks start in the same pass, and once they reach 50 ms one pass releases all
    // three. An answer's age counts from the poll that noticed it.
    void poll()
    {
        while (m_server.heldCount() > int(m_due.size())) {
            QElapsedTimer held;
            held.start();
            m_due.push_back(held);
        }
        while (!m_due.empty() && m_due.front().elapsed() >= kHoldMSecs) {
            // Dropping a clock goes with releasing one answer. Releasing answers elsewhere would
            // leave m_due longer than the held count, and new arrivals would get no clock.
            m_due.pop_front();
            m_server.releaseHeld(1);
        }
    }

    sim::SimServer &m_server;
    QTimer m_poll;
    std::deque<QElapsedTimer> m_due;
};

// Tests the condition before handling events, so a condition already met returns at once; returns
// false after kLimitMSecs.
bool runUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kLimitMSecs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 1);
    }
    return true;
}

// Whether the carousel and the strip are new since `before` and the list is the round's bureau's.
struct RegionHeader
{
    // QPointer turns null when its view is deleted. A new view at the old one's address therefore
    // still compares as different, where a raw pointer would not.
    QPointer<QWidget> carousel;
    QPointer<QWidget> strip;
};

RegionHeader headerOf(QVRegionEducationViewController *home)
{
    return {home->tableHeadView()->viewWithTag(-1000), home->tableHeadView()->viewWithTag(-2000)};
}

// Even rounds expect one title prefix and odd rounds the other, so the previous round's list
// cannot pass. The size test comes before first(), which must not be called on an empty list.
bool shown(QVRegionEducationViewController *home, const RegionHeader &before, int round)
{
    const RegionHeader now = headerOf(home);
    auto *strip = qobject_cast<QVHomeMenuView *>(now.strip.data());
    return now.carousel && now.carousel != before.carousel && strip && strip != before.strip &&
           !strip->menuButtons().isEmpty() && home->newsDataInfo().size() == 20 &&
           home->newsDataInfo().first().toMap().value("title").toString().startsWith(
               round % 2 ? QStringLiteral("浙江省") : QStringLiteral("青川市"));
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which chooses its platform plugin when constructed.
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);

    bench::ScratchHome home;
    platform::UserDefaults &defaults = bench::ScratchHome::defaults();
    defaults.setInteger(-200, QVDefaultsKeys::kCurrentUserTypeKey);

    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    server->listen(0);
    // Set before the tab is created, so that its first load already goes to this server.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());

    Window window(QSizeF(375, 667));
    window.makeKeyAndVisible();
    auto *tab = new QVRegionEducationViewController();
    auto *navigation = new NavigationController(tab);
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    // The first load is untimed and runs before the hold is added. The empty RegionHeader lets any
    // carousel and strip count as new.
    if (!runUntil([&] { return shown(tab, RegionHeader(), 0); })) {
        std::fprintf(stderr, "the tab did not load\n");
        return 1;
    }

    sim::SimFault hold;
    hold.path = QStringLiteral("brell_spring_education/*rest");
    hold.hold = true;
    server->addFault(hold);
    // Declared after the server, so it is destroyed first and its reference stays valid.
    HoldRelease release(*server);

    std::vector<double> reloads;
    std::vector<double> trips;
    for (int round = 1; round <= kRounds; ++round) {
        defaults.setObject(QVariantMap{{"id", round % 2 ? 1177 : 1176}, {"available", true}},
                           QVDefaultsKeys::kCurrentEdcInfoKey);
        // Nothing cached: the list shows only when its answer came.
        QDir(CustomViewController::cacheFolderPath()).removeRecursively();
        QDir().mkpath(CustomViewController::cacheFolderPath());
        // Taken before the reload, as the views to be replaced; the clock starts afterwards,
        // leaving the cache clearing untimed.
        const RegionHeader before = headerOf(tab);
        QElapsedTimer timer;
        timer.start();
        tab->startLoadInitData();
        if (!runUntil([&] { return shown(tab, before, round); })) {
            std::fprintf(stderr, "the tab did not reload\n");
            return 1;
        }
        reloads.push_back(double(timer.nsecsElapsed()) / 1e6);

        HSHttpClient client;
        bool answered = false;
        // Restarted once the client exists, so its construction is not counted. Either callback
        // ends the wait.
        timer.restart();
        client.httpEdcResqustSessionWithUrlString(
            QStringLiteral("rest/index"), QStringLiteral("GET"), {{"educationId", "1176"}, {"rows", 20}},
            [&](const QVariant &) { answered = true; },
            [&](const platform::HttpError &) { answered = true; });
        if (!runUntil([&] { return answered; }))
            return 1;
        trips.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    // The ratio divides two medians rather than averaging per-round ratios: 60 ms against 50 ms
    // prints 1.20.
    const double reload = median(reloads);
    const double trip = median(trips);
    std::printf("region tab reload, answers held %d ms: %.2f ms\n", kHoldMSecs, reload);
    std::printf("one request's round trip, same hold: %.2f ms\n", trip);
    std::printf("reload / round trip ratio: %.2f\n", reload / trip);
    return bench::exitCode();
}
