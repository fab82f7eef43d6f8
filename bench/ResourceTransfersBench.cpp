// The class resource list with a 2,000-resource answer of which 500 lie on disk (250 downloaded, 250
// partly), in a phone-sized window, offscreen: the time from the answer's bytes to the rows shown and
// scrolled through to the end, every row's transfer state read from the user's folders and the
// download queue as it is filled. Printed as a ratio to the same list for a user with no local files,
// measured the same way in the same run.
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/resources/QVResourceTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Animation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"
#include "resources/QVDownloadButton.h"
#include "resources/QVResourceListViewController.h"
#include "resources/QVResourceTableViewCell.h"

using namespace platform::ui;

namespace {

const int kTransferResources = bench::pick<int>(2000, 50);
const int kTransferLocal = bench::pick<int>(500, 10);
const int kTransferRepeats = bench::pick(7, 1);
const QSizeF kTransferScreen(375, 667);

QByteArray transferAnswer()
{
    QJsonArray list;
    for (int i = 0; i < kTransferResources; ++i)
        list.append(
            QJsonObject{{"resourceId", 30000 + i},
                        {"pushDate", 1773000000000.0 - i * 60000.0},
                        {"from", QStringLiteral("班级老师")},
                        {"downloadCount", i % 97},
                        {"attachment",
                         QJsonObject{{"attachmentName", QStringLiteral("第%1课 学案.pdf").arg(i)},
                                     {"attachmentSize", 4096.0},
                                     {"attachmentSuffix", "pdf"},
                                     {"attachmentContentType", "pdf"},
                                     {"attachmentWebAddr", QStringLiteral("/101/resource/%1.pdf").arg(i)}}}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

void signInTeacher(qint64 id)
{
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setObject(QVariantMap{{"id", id}, {"type", 0}}, QVDefaultsKeys::kCurrentTeacherInfoKey);
}

// Every fourth resource downloaded, every fourth after it partly, for the signed-in teacher.
void writeLocalFiles()
{
    for (int i = 0; i < kTransferLocal * 2; i += 2) {
        const QString name = QStringLiteral("2_%1.pdf").arg(30000 + i * 2);
        const bool whole = i % 4 == 0;
        QFile file(whole ? QVResourceTool::getResourcePathWithFileName(name)
                         : QVResourceTool::getResourceTempPathWithFileName(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(QByteArray(whole ? 4096 : 1024, 'x'));
    }
}

// Shows the answer and scrolls to the end, a screen at a time; milliseconds.
double showAndScroll(QVResourceListViewController *list, Window &window, const QByteArray &bytes)
{
    QElapsedTimer timer;
    timer.start();
    const std::optional<QVariant> answer = HSHttpClient::parseDocument(bytes);
    list->showResourceAnswer(answer.value_or(QVariant()), QStringLiteral("bench_transfers"));
    TableView *table = list->myTableView();
    table->layoutIfNeeded();
    window.repaint();
    const qreal page = table->bounds().height();
    for (qreal y = page; y < table->contentSize().height(); y += page) {
        table->setContentOffset(QPointF(0, y));
        table->layoutIfNeeded();
    }
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    table->setContentOffset(QPointF(0, 0));
    return elapsed;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Animation::setEnabled(false);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.reload();
    defaults.setInteger(0, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(101, QVDefaultsKeys::kCurrentSchoolIdKey);
    defaults.setInteger(0, QVDefaultsKeys::kCurrentClassIndexKey);
    defaults.setObject(QVariantList{QVariantMap{{"id", 1011}, {"name", "一年级(1)班"}}},
                       QVDefaultsKeys::kCurrentClassInfoKey);
    QDir().mkpath(CustomViewController::cacheFolderPath());
    // No server listens there: the request the list starts when it is shown fails unheard (the bench hands
    // the list its answer itself), and the bureau's own host is never looked up.
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, QStringLiteral("http://127.0.0.1:9"));
    // Teacher 2001 has the local files; teacher 2002, on the same device, none.
    signInTeacher(2001);
    writeLocalFiles();

    const QByteArray bytes = transferAnswer();
    auto *list = new QVResourceListViewController;
    list->setResourceType(QVResourceListViewController::kClassCourseKind);
    list->setCourseInfo({{"id", 502}, {"courseId", 502}, {"name", "数学"}});
    Window window(kTransferScreen);
    auto *navigation = new NavigationController(list);
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    bench::showAndExpose(window);

    std::vector<double> withFiles;
    std::vector<double> without;
    for (int round = 0; round < kTransferRepeats; ++round) {
        signInTeacher(2002);
        without.push_back(showAndScroll(list, window, bytes));
        signInTeacher(2001);
        withFiles.push_back(showAndScroll(list, window, bytes));
    }
    // The files were read: the first row is downloaded, the second of them partly.
    auto stateAt = [list](int row) {
        auto *cell = qobject_cast<QVResourceTableViewCell *>(
            list->myTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
        return cell ? int(cell->downToolButton()->buttonState()) : -1;
    };
    if (list->resourceData().size() != kTransferResources || stateAt(0) != 3 || stateAt(4) != 2)
        return 1;
    const double local = bench::median(withFiles);
    const double none = bench::median(without);
    std::printf("resource transfers: %d resources, %d of them on disk, answer to rows shown and scrolled "
                "through (states read from disk) / the same with no local files = %.2f\n",
                kTransferResources, kTransferLocal, none > 0 ? local / none : 0.0);
    return bench::exitCode();
}
