// The health records and the safety check-ins against the simulated bureau server running inside the
// gallery: the demo parent's records, height graph and weight graph, a teacher's empty health screen,
// the add form with its date sheet, a 40-month scrolling graph with a point's label, and both check-in
// screens (the teacher's with a pupil opened, the parent's weeks).
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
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
#include "health/LineGraphView/QVLineGraphScrollView.h"
#include "health/LineGraphView/QVLineGraphView.h"
#include "health/QVAddHealthDataViewController.h"
#include "health/QVHealthViewController.h"
#include "health/QVSecurityParentViewController.h"
#include "health/QVSecurityViewController.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"

using namespace platform::ui;

using gallery::windowWith;

namespace {

// Waits in two stages: first until `done` holds, for three seconds at most, then twenty short
// passes to let follow-up work run. Running out of time is not an error here; the screen is simply
// shown as far as it got.
void settle(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    for (int round = 0; round < 20; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// A fresh scratch home signed in as `account` at school `schoolId`, the server running in this process.
void signIn(const QString &account, int userType, qint64 schoolId = 101)
{
    // Kept beyond the call because the screens use the home after signing in. Each new sign-in
    // drops the old directory and its contents.
    static std::unique_ptr<QTemporaryDir> home;
    static std::unique_ptr<sim::SimServer> server;
    QVAppWiring::install();
    home = std::make_unique<QTemporaryDir>();
    platform::AppHome::setRoot(home->path());
    platform::UserDefaults::standardUserDefaults().reload();
    // Created once and then reused, so all entries that sign in share one set of demo data.
    if (!server) {
        server = sim::SimServer::withDemoSeed();
        server->listen(0);
    }
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    // The school is used twice, for the session and for the stored default below, and the two must
    // agree. A refused session leaves the new home without a user.
    const std::optional<QJsonObject> answer = sim::openSession(*server, account, userType, schoolId);
    if (!answer)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(schoolId, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(QJsonDocument(*answer).object().toVariantMap(), userType);
    // Selects the first class, after the user info has been saved.
    defaults.setInteger(0, QVDefaultsKeys::kCurrentClassIndexKey);
    QVScreenRegistryFiller::registerPageScreens();
}

// Shows the parent's health screen on tab 0 (records), 1 (height) or 2 (weight). Tab 0 is what the
// screen opens with; the others are reached by pressing the menu button as a finger would.
std::unique_ptr<QWidget> healthTab(const QSize &size, int tab)
{
    signIn("13800000002", QVUserTool::kUserTypeParent);
    auto *screen = new QVHealthViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    settle([screen] { return screen->healthDataListView() != nullptr; });
    // The button is found by its tag, the base plus the tab number. If it is missing, the cast
    // gives null and the screen stays on the records.
    if (tab > 0)
        if (auto *button = qobject_cast<Button *>(
                screen->menuView()->viewWithTag(QVHealthViewController::kMenuTagBase + tab)))
            button->sendActions(Control::TouchUpInside);
    settle([] { return false; });
    return window;
}

// Builds the graph's input without the server. The curves are lists of one-entry maps keyed "1" to
// "40", while the label texts are plain lists matched by position, so each pass must append to
// every list.
QVariantMap fortyMonths()
{
    QVariantList x, y, pointData, upper, upperText, lower, lowerText;
    for (int p = 1; p <= 40; ++p) {
        const QString key = QString::number(p);
        // Age in months, from 36 at point 1 to 75 at point 40.
        const int age = 36 + p - 1;
        // Point 1 is 2022-05, point 8 is 2022-12, point 9 rolls over to 2023-01 and point 40 is
        // 2025-08. The month is padded to two digits.
        const QString month =
            QStringLiteral("%1-%2").arg(2022 + (p + 3) / 12).arg((p + 3) % 12 + 1, 2, 10, QChar('0'));
        // Only every sixth month carries an axis label, in years: 36 months gives "3", 42 gives
        // "3.5", and 37 to 41 give empty strings that keep the positions.
        x << QVariantMap{{key, age % 6 == 0 ? (age % 12 == 0 ? QString::number(age / 12)
                                                             : QStringLiteral("%1.5").arg(age / 12))
                                            : QString()}};
        const double height = 96 + p * 0.55;
        // Points 1, 5, 9 and so on up to 37 are measured. The rest get -1 and an empty label text,
        // so the curve has gaps between its ten values.
        const bool measured = p % 4 == 1;
        y << QVariantMap{{key, measured ? QVariant(height) : QVariant(-1)}};
        pointData << (measured ? QStringLiteral("%1 %2cm").arg(month).arg(height) : QString());
        // The two limit curves run 12% above and below the height: at point 1, 96.55 gives "108.1"
        // and "85.0".
        const QString up = QString::number(height * 1.12, 'f', 1);
        const QString low = QString::number(height * 0.88, 'f', 1);
        upper << QVariantMap{{key, up}};
        upperText << QStringLiteral("%1 %2cm").arg(month, up);
        lower << QVariantMap{{key, low}};
        lowerText << QStringLiteral("%1 %2cm").arg(month, low);
    }
    // The maximum is the upper curve's last value, (96 + 22) * 1.12, about 132.16. Changing the
    // point count or the growth per month means changing it too.
    return {{"x", x},
            {"y", y},
            {"pointData", pointData},
            {"uSY", upper},
            {"uSPointData", upperText},
            {"lSY", lower},
            {"lSPointData", lowerText},
            {"max", float((96 + 40 * 0.55) * 1.12)},
            {"suffix", "cm"}};
}

} // namespace

GALLERY_ENTRY("health-records", [](const QSize &size) { return healthTab(size, 0); });
GALLERY_ENTRY("health-height-graph", [](const QSize &size) { return healthTab(size, 1); });
GALLERY_ENTRY("health-weight-graph", [](const QSize &size) { return healthTab(size, 2); });

GALLERY_ENTRY("health-teacher", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn("13800000001", QVUserTool::kUserTypeTeacher);
    std::unique_ptr<Window> window = windowWith(new QVHealthViewController(), size);
    settle([] { return false; });
    return window;
});

GALLERY_ENTRY("health-add-picker", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn("13800000002", QVUserTool::kUserTypeParent);
    auto *screen = new QVAddHealthDataViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    settle([] { return false; });
    // Filled in after the form has loaded and before the date sheet covers it.
    screen->heightTextField()->setText("121.5");
    screen->weightTextField()->setText("23.4");
    screen->showTimePickerView();
    settle([] { return false; });
    return window;
});

// Needs no sign-in, as the graph is fed directly.
GALLERY_ENTRY("health-graph-40-label", [](const QSize &size) -> std::unique_ptr<QWidget> {
    auto window = std::make_unique<Window>(QSizeF(size));
    window->makeKeyAndVisible();
    auto *holder = new View(QRectF(0, 0, size.width(), size.height()));
    holder->setBackgroundColor(Qt::white);
    window->insertContentView(holder);
    // Starts at 100 and leaves 197 points below: on a 667-point screen it is 370 high and ends at
    // 470.
    auto *graph = new QVLineGraphScrollView(QRectF(0, 100, size.width(), size.height() - 297), fortyMonths(),
                                            QSizeF(size));
    holder->addSubview(graph);
    settle([] { return false; });
    const QList<Button *> targets = graph->graphView()->tapTargets();
    // Picks tag 36 on plot 0. A button without the property also reads as 0. If none matches, no
    // label opens.
    for (Button *target : targets)
        if (target->property("kAssociatedPlotObject").toInt() == 0 && target->tag() == 36)
            target->sendActions(Control::TouchUpInside);
    settle([] { return false; });
    return window;
});

GALLERY_ENTRY("security-teacher", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn("13800000001", QVUserTool::kUserTypeTeacher);
    auto *screen = new QVSecurityViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    // Waits for exactly 30 entries; with any other number the wait runs its full three seconds
    // before the first section is opened.
    settle([screen] { return screen->securityData().size() == 30; });
    screen->teacherSectionViewPressedWithSection(0);
    settle([] { return false; });
    return window;
});

GALLERY_ENTRY("security-parent", [](const QSize &size) -> std::unique_ptr<QWidget> {
    signIn("13800000009", QVUserTool::kUserTypeParent, 102);
    auto *screen = new QVSecurityParentViewController();
    std::unique_ptr<Window> window = windowWith(screen, size);
    // value(0) gives an empty default while nothing has arrived, so the test can run before the
    // first answer.
    settle([screen] { return !screen->allDataArray().value(0).isEmpty(); });
    settle([] { return false; });
    return window;
});
