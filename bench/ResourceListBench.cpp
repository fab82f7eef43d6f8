// The resource list with a 5,000-resource answer, in a phone-sized window, offscreen: the time from the
// answer's bytes to the rows shown (parsed, put in pinned-first order, the table reloaded and laid
// out, the first frame painted, the ordered list cached). Printed as a ratio to parsing the same bytes
// alone, measured the same way in the same run.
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
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "resources/QVResourceListViewController.h"

using namespace platform::ui;

namespace {

const int kResources = bench::pick<int>(5000, 50);
const int kRepeats = bench::pick(7, 1);
const QSizeF kScreen(375, 667);

QByteArray resourceAnswer()
{
    static const char *const kTypes[] = {"doc",   "xls",   "ppt", "pdf",  "image",
                                         "video", "audio", "zip", "file", "other"};
    QJsonArray list;
    for (int i = 0; i < kResources; ++i) {
        QJsonObject item{{"resourceId", 20000 + i},
                         {"pushDate", 1773000000000.0 - i * 60000.0},
                         {"from", QStringLiteral("青川市实验小学教务处")},
                         {"downloadCount", i % 97},
                         {"attachment",
                          QJsonObject{{"attachmentName", QStringLiteral("第%1课 课件与练习.pdf").arg(i)},
                                      {"attachmentSize", double(1024 * (i + 1))},
                                      {"attachmentSuffix", "pdf"},
                                      {"attachmentContentType", kTypes[i % 10]},
                                      {"attachmentWebAddr", QStringLiteral("/101/resource/%1.pdf").arg(i)}}}};
        if (i % 50 == 7) {
            item.insert("topStart", "2000-01-01");
            item.insert("topEnd", "2999-01-01");
        }
        list.append(item);
    }
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    bench::preferOffscreen();
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    bench::ScratchHome home;
    platform::UserDefaults &defaults = bench::ScratchHome::defaults();
    defaults.setInteger(1, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    // No server listens there: the request the list starts when it is shown fails unheard (the bench hands
    // the list its answer itself), and the bureau's own host is never looked up.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://127.0.0.1:9"));

    const QByteArray bytes = resourceAnswer();
    auto *list = new QVResourceListViewController;
    list->setResourceType(QVResourceListViewController::kSchoolKind);
    Window window(kScreen);
    auto *navigation = new NavigationController(list);
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    bench::showAndExpose(window);

    std::vector<double> parses;
    std::vector<double> shows;
    for (int round = 0; round < kRepeats; ++round) {
        QElapsedTimer timer;
        timer.start();
        const std::optional<QVariant> parsed = HSHttpClient::parseDocument(bytes);
        parses.push_back(double(timer.nsecsElapsed()) / 1e6);
        if (!parsed)
            return 1;

        timer.restart();
        const std::optional<QVariant> answer = HSHttpClient::parseDocument(bytes);
        list->showResourceAnswer(*answer, QStringLiteral("bench_resources"));
        list->myTableView()->layoutIfNeeded();
        window.repaint();
        shows.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    if (list->resourceData().size() != kResources)
        return 1;
    const double parse = bench::median(parses);
    const double shown = bench::median(shows);
    std::printf("resource list: %d resources, answer to rows shown (pinned order, cache written) / parsing "
                "alone = %.2f\n",
                kResources, parse > 0 ? shown / parse : 0.0);
    return bench::exitCode();
}
