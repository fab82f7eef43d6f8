// The news detail page opened on a record its cache already holds, with a 200 KB body, in a
// phone-sized window: the time from opening the page to the body's load being finished in the page's
// web view (the server holds its own answer back, so the cached record is what is shown). Printed last
// as a ratio to a bare QWebEngineView of the same size loading the same HTML in the same run.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QWebEngineView>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "SimFault.h"
#include "SimServer.h"
#include "core/QVCacheNames.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "region/QVNewsDetailViewController.h"
#include "widgets/QVMyWebView.h"

using namespace platform::ui;

using bench::median;

namespace {

const int kRounds = bench::pick(5, 1);
constexpr qsizetype kBodyBytes = 200 * 1024;
constexpr int kLimitMSecs = 60000;
const QSizeF kScreen(375, 667);

// Adds whole paragraphs until the UTF-8 form reaches 204,800 bytes, so the result may run over by
// less than one paragraph. The size is taken in bytes because a Chinese character here takes three
// of them but counts as one in QString::size().
QString body()
{
    const QString paragraph = QStringLiteral(
        "<p>新学期伊始，全市各级各类学校认真落实开学工作部署，围绕立德树人根本任务，统筹推进课堂教学、"
        "校园安全和家校共育等各项工作，确保开学秩序平稳有序。</p>");
    QString html;
    while (html.toUtf8().size() < kBodyBytes)
        html += paragraph;
    return html;
}

// Runs events until `done` holds; false after the limit.
bool runUntil(const std::function<bool()> &done)
{
    // The condition is tested before any event is run and again between short slices of event
    // handling, so a condition that already holds returns at once.
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kLimitMSecs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Median milliseconds from before the window is built until the page's web view has finished
// loading, or 0 when a round runs out of time. Window, page and navigation are built anew in each
// round.
double measurePage(const QVariantMap &record)
{
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        CustomViewController writer;
        // The record is written before the clock starts, under the cache name for id 7001. That id
        // must match the one given to setDataId below, or the page would look for another record.
        writer.creatCache(record, QString::fromLatin1(QVCacheNames::kEducationNewsDetailCacheName).arg(7001));
        QElapsedTimer timer;
        timer.start();
        Window window(kScreen);
        window.makeKeyAndVisible();
        auto *page = new QVNewsDetailViewController();
        page->setNewsType(0);
        page->setDataId(7001);
        auto *navigation = new NavigationController(page);
        navigation->setNavigationBarHidden(true);
        window.setRootViewController(navigation);
        bool started = false;
        bool finished = false;
        // The page may not have its web view at the first poll. An idle view also reports that it
        // is not loading, so a load must first have been seen to start: either it is under way
        // when the view is found, or loadStarted tells of it later. Only then does an idle view
        // count as finished.
        if (!runUntil([&] {
                if (QVMyWebView *view = page->contentWebView(); view && !started) {
                    started = view->isLoading();
                    QObject::connect(view, &WebView::loadStarted, view, [&] { started = true; });
                    if (!started)
                        return false;
                }
                finished = started && !page->contentWebView()->isLoading();
                return finished;
            })) {
            std::fprintf(stderr, "the page's body did not load\n");
            return 0;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

// Median milliseconds for a bare view, with its construction inside the clock as the page's window
// is in measurePage. `base` is the address against which relative links in the HTML resolve.
// Returns 0 when a round runs out of time.
double measureReference(const QString &html, const QUrl &base)
{
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        QWebEngineView view;
        view.resize(kScreen.toSize());
        view.show();
        bool finished = false;
        // Connected before setHtml, so the end of the load cannot be missed.
        QObject::connect(&view, &QWebEngineView::loadFinished, &view, [&] { finished = true; });
        view.setHtml(html, base);
        if (!runUntil([&] { return finished; })) {
            std::fprintf(stderr, "the bare view did not load\n");
            return 0;
        }
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    // Flags already set in the environment win. They must be in place before the web engine
    // starts, which reads them then.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_CHROMIUM_FLAGS"))
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox --disable-gpu");
    // Qt wants this attribute set before the application object is built; the web engine shares
    // its OpenGL contexts through it.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    Animation::setEnabled(false);

    bench::ScratchHome home;
    platform::UserDefaults &defaults = bench::ScratchHome::defaults();
    defaults.setInteger(1, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);

    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    // Port 0 lets the system choose a free port, so the base address is stored in the settings
    // only after listening has begun.
    server->listen(0);
    sim::SimFault hold;
    hold.path = QStringLiteral("brell_spring_education/rest/news/7001");
    hold.hold = true;
    server->addFault(hold);
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());

    // One string serves both the cached record and the bare view, so the two sides load the same
    // HTML.
    const QString html = body();
    const QVariantMap record{{"id", 7001},
                             {"title", QStringLiteral("青川市教育局召开春季开学工作会议")},
                             {"createTime", 1740000000000LL},
                             {"description", html}};
    // The first load of a web engine starts its processes: both measures start warm.
    measureReference(QStringLiteral("<p>warm</p>"), QUrl(QVConfigrationTool::educationRoot()));
    const double page = measurePage(record);
    const double reference = measureReference(html, QUrl(QVConfigrationTool::educationRoot()));
    std::printf("news detail, cached %lld KB body: open to loaded %.2f ms\n",
                static_cast<long long>(html.toUtf8().size() / 1024), page);
    std::printf("bare QWebEngineView reference, same HTML: %.2f ms\n", reference);
    // A measure that ran out of time is 0; stopping here keeps it out of the ratio and avoids
    // dividing by it.
    if (page <= 0 || reference <= 0)
        return 1;
    std::printf("load time ratio (news detail / bare QWebEngineView): %.2f\n", page / reference);
    server->releaseHeld();
    return bench::exitCode();
}
