// A region's school list given an answer of 1,000 schools in a phone-sized window, offscreen: the time
// from the answer's bytes to the painted list (parsed, null elements dropped, the list cached, the
// table reloaded and painted). Printed last as a ratio to parsing the same bytes alone, measured in
// the same run. No server answers here: the page's own request fails unheard.
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "core/QVConfigrationTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "region/QVIntroCommonViewController.h"
#include "widgets/CustomNavigationBar/CustomViewController.h"

using namespace platform::ui;

using bench::median;
using bench::showAndExpose;

namespace {

const int kSchoolCount = bench::pick<int>(1000, 50);
const int kSchoolRounds = bench::pick(7, 1);
const QSizeF kSchoolScreen(375, 667);

QByteArray schoolsBytes()
{
    QJsonArray schools;
    for (int i = 0; i < kSchoolCount; ++i)
        schools.append(QJsonObject{{"id", 20000 + i},
                                   {"name", QStringLiteral("南京市秦淮区第%1实验小学").arg(i + 1)},
                                   {"years", 6},
                                   {"region", 320104}});
    return QJsonDocument(schools).toJson(QJsonDocument::Compact);
}

QVariantList parse(const QByteArray &bytes)
{
    return QJsonDocument::fromJson(bytes).toVariant().toList();
}

double measureParse(const QByteArray &bytes)
{
    std::vector<double> times;
    for (int round = 0; round < kSchoolRounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QVariantList parsed = parse(bytes);
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (parsed.size() != kSchoolCount)
            return -1;
    }
    return median(times);
}

double measureList(const QByteArray &bytes, int &rowsShown)
{
    std::vector<double> times;
    for (int round = 0; round < kSchoolRounds; ++round) {
        Window window(kSchoolScreen);
        auto *page = new QVIntroCommonViewController();
        page->setAType(1);
        page->setRegionCode(320104);
        auto *navigation = new NavigationController(page);
        navigation->setNavigationBarHidden(true);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        showAndExpose(window);
        window.repaint();
        QElapsedTimer timer;
        timer.start();
        page->showSchoolAnswer(parse(bytes), QStringLiteral("get_region_schools_320104"));
        page->myTableView()->layoutIfNeeded();
        window.repaint();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        rowsShown = page->myTableView()->numberOfRowsInSection(0);
        if (!QFile::exists(CustomViewController::cacheFilePath(QStringLiteral("get_region_schools_320104"))))
            rowsShown = -1;
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());
    platform::UserDefaults::standardUserDefaults().reload();
    // No server listens there: the page's own request fails and changes nothing.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://127.0.0.1:9"));
    // The start-up makes the response cache's folder; without it nothing would be written.
    QDir().mkpath(CustomViewController::cacheFolderPath());

    const QByteArray bytes = schoolsBytes();
    int rowsShown = 0;
    const double list = measureList(bytes, rowsShown);
    const double parsing = measureParse(bytes);
    std::printf("school list, %d schools (%lld bytes) in %gx%g: answer to painted list %.2f ms (%d rows)\n",
                kSchoolCount, qint64(bytes.size()), kSchoolScreen.width(), kSchoolScreen.height(), list,
                rowsShown);
    std::printf("parsing the answer alone: %.2f ms\n", parsing);
    std::printf("answer-to-list ratio (shown and cached / parsed): %.2f\n", list / parsing);
    return rowsShown == kSchoolCount ? 0 : 1;
}
