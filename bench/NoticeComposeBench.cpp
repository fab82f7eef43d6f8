// The notice pages against the simulated server in this process, each as a ratio to a reference
// measured in the same run:
// - the composer's post of 9 pictures and a 60-second clip (press of "发布" to the screen closing),
//   beside curl -F posting the same parts (the same JPEG bytes and clip) to the same address;
// - the school notice list with 500 notices (its answer grouped by day and shown to the first frame,
//   then a scroll from top to bottom a screen at a time), beside a bare TableView with as many rows
//   shown and scrolled the same way.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWindow>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "SimServer.h"
#include "app/QVAppWiring.h"
#include "app/QVScreenRegistryFiller.h"
#include "core/HSHttpClient.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "core/school/QVAddNoticeForm.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/media/AacEncoder.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"
#include "routes/SimAuthRoutes.h"
#include "school/QVAddNoticeViewController.h"
#include "school/QVSchoolNoticeViewController.h"
#include "widgets/QVImageContentView.h"
#include "widgets/ZRTextView.h"

using namespace platform::ui;

using bench::median;
using bench::showAndExpose;

namespace {

const int kRounds = bench::pick(5, 1);
// The number of picture files written, of images given to the composer and of `pic` parts curl
// sends, so the two posts stay alike.
constexpr int kPictures = 9;
// Used both to generate the clip and as the length the composer and curl report for it.
constexpr int kClipSeconds = 60;
const int kNotices = bench::pick<int>(500, 20);
const QSizeF kScreen(375, 667);

// Gives no sign of running out of time: it returns the same way in both cases, so a caller that
// needs to know must test its condition again, as composerPostMSecs does.
void runUntil(const std::function<bool()> &done, int limitMSecs = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMSecs)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
}

// A busy photo, so the JPEG sizes are those of real pictures, brought to the strip's 800 points.
QImage photo(int seed)
{
    QImage picture(800, 600, QImage::Format_RGB32);
    // Seeded from the picture's number, so a run draws the same pictures as the one before and the
    // post sizes stay comparable. The background hue moves by 40 degrees a picture, from 0 to 320
    // for the nine, so no two share it.
    QRandomGenerator random(quint32(seed + 1));
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor::fromHsv(seed * 40 % 360, 80, 230));
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(int(random.bounded(360)), 150, int(random.bounded(256))));
        painter.drawEllipse(QPointF(random.bounded(800), random.bounded(600)), random.bounded(40.0),
                            random.bounded(40.0));
    }
    return picture;
}

// Encodes in memory; main uses it at two qualities, once for the strip's pictures and once for the
// files curl sends.
QByteArray jpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}

// A 60-second AAC clip of a tone at 44,100 Hz in two channels, as the recorder writes it.
QByteArray clip()
{
    platform::media::AacEncoder encoder;
    // An encoder that cannot be opened gives an empty clip.
    if (!encoder.open(44100, 2))
        return {};
    QByteArray bytes;
    // One second of interleaved samples, left then right, filled again for each second of the
    // clip; both channels carry the same value.
    std::vector<qint16> second(44100 * 2);
    for (int s = 0; s < kClipSeconds; ++s) {
        for (int frame = 0; frame < 44100; ++frame) {
            // The phase counts frames from the start of the clip, not of the second, so the tone
            // runs on without a jump where one buffer ends and the next begins.
            const auto value = qint16(8000 * std::sin(2 * M_PI * 440 * (s * 44100 + frame) / 44100.0));
            second[size_t(frame) * 2] = value;
            second[size_t(frame) * 2 + 1] = value;
        }
        bytes += encoder.encode(second.data(), qsizetype(second.size()));
    }
    // The encoder may still hold samples after the last full buffer, so what finish() returns has
    // to be appended or the clip would lose its end.
    return bytes + encoder.finish();
}

// The simulated server and the signed-in session that both the composer and curl post to. `home`
// is declared first and so is destroyed last, after the server.
struct Bench
{
    QTemporaryDir home;
    std::unique_ptr<sim::SimServer> server;
    QString session;

    // Order matters here: the home folder is set before the defaults are reloaded, the notices are
    // in the server before it listens, and the address is stored before signing in. False means
    // that the server did not listen or the sign-in failed.
    bool start()
    {
        platform::AppHome::setRoot(home.path());
        platform::UserDefaults::standardUserDefaults().reload();
        QVAppWiring::install();
        QVScreenRegistryFiller::registerPageScreens();
        server = sim::SimServer::withDemoSeed();
        // Notices lie seven hours apart, three or four to a day, so 500 of them reach back about
        // 145 days and give the list many day groups. The time offset is computed as a double
        // because 499 times 25,200,000 ms is far beyond a 32-bit int.
        for (int i = 0; i < kNotices; ++i)
            server->data().insert(
                QStringLiteral("notices"),
                QJsonObject{{"schoolId", 101},
                            {"title", QStringLiteral("第%1条通知：本周五下午召开家长会").arg(i)},
                            {"description", QStringLiteral("请各位家长准时参加。")},
                            {"createUserId", 2001},
                            {"createUserName", QStringLiteral("王丽")},
                            {"createTime", 1773500000000.0 - double(i) * 3600 * 1000 * 7},
                            {"pic", 0},
                            {"voiceLength", 0},
                            {"sign", i % 3 == 0},
                            {"targetIds", 2},
                            {"targetType", QStringLiteral("group")},
                            {"up", i < 3 ? 1 : 0}});
        // Port 0 asks for any free port; a result of 0 means that listening failed.
        if (server->listen(0) == 0)
            return false;
        QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
        const std::optional<QVariantMap> data =
            bench::signIn(*server, QStringLiteral("13800000001"), QVUserTool::kUserTypeTeacher);
        if (!data)
            return false;
        // Kept for curl, which has to send the session itself in its cookie.
        session = data->value(QStringLiteral("rsessionid")).toString();
        return true;
    }
};

// One post through the composer: from the press of "发布" to the screen closing after the answer.
std::optional<double> composerPostMSecs(const QList<QImage> &pictures)
{
    // The composer is pushed over an empty root screen, so the root being on top again is the sign
    // that the post was answered and the composer closed. Without that within 30 seconds the
    // result is empty.
    Window window(kScreen);
    auto *root = new ViewController();
    auto *navigation = new NavigationController(root);
    navigation->setNavigationBarHidden(true);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();
    auto *composer = new QVAddNoticeViewController();
    navigation->pushViewController(composer, false);
    // Lets events queued by the push run before the form is filled, outside the timed part.
    QCoreApplication::processEvents();
    // Title, text and clip length repeat the values curlPostMSecs sends; change them in both
    // places.
    composer->titleTextField()->setText(QStringLiteral("家长开放日安排"));
    composer->contentTextView()->setText(QStringLiteral("本周五上午九点举办家长开放日。"));
    composer->imagesScrollView()->setImages(std::make_shared<QList<QImage>>(pictures));
    // As the recorder reports the clip already in the recording file.
    composer->recordToolFinishRecordWithTime(composer->recordTool(), kClipSeconds);
    // Filling the form is left out: the clock covers only the press, the upload, the answer and
    // the closing.
    QElapsedTimer timer;
    timer.start();
    composer->postButton()->sendActions(Control::TouchUpInside);
    runUntil([&] { return navigation->topViewController() == root; });
    if (navigation->topViewController() != root)
        return std::nullopt;
    return double(timer.nsecsElapsed()) / 1e6;
}

// The same parts posted by curl -F, the event loop running so the server in this process answers.
std::optional<double> curlPostMSecs(const Bench &bench, const QString &folder)
{
    // Without curl on the path there is no reference, and main ends the run with a failure.
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty())
        return std::nullopt;
    // No "Expect: 100-continue" wait: the app's client sends the body at once too.
    QStringList arguments{
        QStringLiteral("-H"),
        QStringLiteral("Expect:"),
        QStringLiteral("--silent"),
        QStringLiteral("--fail"),
        QStringLiteral("--output"),
        QStringLiteral("/dev/null"),
        QStringLiteral("-b"),
        QStringLiteral("code=%1; rsessionid=%2").arg(sim::SimServer::kDefaultAppCode, bench.session)};
    // The text parts of the form. The title, description and voice length match what the composer
    // is given; the remaining values are written out here, as curl has no form to take them from.
    const QVariantMap fields{{"title", "家长开放日安排"},
                             {"description", "本周五上午九点举办家长开放日。"},
                             {"targetIds", "2"},
                             {"targetType", "group"},
                             {"sign", "0"},
                             {"voiceLength", QString::number(kClipSeconds)}};
    for (auto it = fields.begin(); it != fields.end(); ++it)
        arguments << QStringLiteral("-F") << QStringLiteral("%1=%2").arg(it.key(), it.value().toString());
    // The @ makes curl send the file's contents, while filename= replaces the name it reports to
    // the server.
    arguments << QStringLiteral("-F") << QStringLiteral("voice=@%1/voice;filename=file").arg(folder);
    // A part with a file name but no contents, read from the empty file that main creates.
    arguments << QStringLiteral("-F") << QStringLiteral("typeControl=@%1/empty;filename=file").arg(folder);
    // The files are JPEG and are declared as such, yet are reported under a .png name: 0.jpg goes
    // out as 0.png.
    for (int n = 0; n < kPictures; ++n)
        arguments << QStringLiteral("-F")
                  << QStringLiteral("pic=@%1/%2.jpg;filename=%2.png;type=image/jpeg").arg(folder).arg(n);
    arguments << bench.server->baseUrl() + QStringLiteral("/brell_spring/rest/notice2");
    QProcess process;
    // The server answers from this thread's event loop, so curl is awaited in a loop and not with
    // waitForFinished(), which would block the thread and leave curl without an answer.
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A process that fails to start never emits finished, so without this connection the loop
    // would not end.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    // Curl's own start is part of its time, as the clock runs from before the process is launched.
    QElapsedTimer timer;
    timer.start();
    process.start(curl, arguments);
    loop.exec();
    // With --fail curl exits with a non-zero code on an HTTP error status, so a refused post gives
    // no figure here.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return double(timer.nsecsElapsed()) / 1e6;
}

// Median milliseconds for one table: filling it up to the first painted frame, and scrolling it
// from top to bottom.
struct ListFigures
{
    double showMSecs = 0;
    double scrollMSecs = 0;
};

// Moves down by one screen height at a time and paints at once with repaint(), so each step's
// layout and painting fall inside the clock. The last step is cut to the bottom: for a largest
// offset of 2,000 the stops are 0, 667, 1,334 and 2,000. A table that fits the screen is painted
// once.
double scrollToBottom(QWidget &window, TableView *table)
{
    QElapsedTimer timer;
    timer.start();
    const qreal bottom = table->maximumContentOffset().y();
    for (qreal y = 0;; y = std::min(y + kScreen.height(), bottom)) {
        table->setContentOffset(QPointF(0, y));
        table->layoutIfNeeded();
        window.repaint();
        if (y >= bottom)
            break;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// The answer's way to the screen: grouping the 500 notices by day, reloading the table and painting
// the first frame, on a page already showing; then the scroll.
ListFigures measureList()
{
    View window(QRectF(QPointF(0, 0), kScreen));
    showAndExpose(window);
    auto *list = new QVSchoolNoticeViewController(&window);
    list->view()->setFrame(QRectF(QPointF(0, 0), kScreen));
    window.addSubview(list->view());
    // The page first loads its notices from the server; more than ten day sections show that the
    // answer has arrived and been grouped.
    runUntil([&] { return list->myTableView()->numberOfSections() > 10; });
    // The answer is taken back from the page's cache, so the rounds feed it in directly and no
    // request is part of the time.
    const QVariant answer = list->cacheWithLocalCacheFileName(QVSchoolNoticeViewController::cacheName());
    std::vector<double> shows;
    std::vector<double> scrolls;
    for (int round = 0; round < kRounds; ++round) {
        // The previous round ended at the bottom; going back to the top happens before the clock
        // starts.
        list->myTableView()->setContentOffset(QPointF(0, 0));
        QElapsedTimer timer;
        timer.start();
        list->dealNoticeDataWithData(answer);
        list->myTableView()->reloadData();
        list->myTableView()->layoutIfNeeded();
        window.repaint();
        shows.push_back(double(timer.nsecsElapsed()) / 1e6);
        scrolls.push_back(scrollToBottom(window, list->myTableView()));
    }
    return {median(shows), median(scrolls)};
}

// The least a table needs to show rows: one fixed text per row, with no grouping and no cell
// layout of its own, so it stands for the cost of the table itself.
class Rows : public TableViewDataSource
{
public:
    int tableViewNumberOfRowsInSection(TableView *, int) override { return kNotices; }
    TableViewCell *tableViewCellForRowAtIndexPath(TableView *table, const IndexPath &indexPath) override
    {
        // A cell that has left the screen is used again; a new one is made only when none is
        // waiting, so scrolling mostly costs setting a text.
        TableViewCell *cell = table->dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        if (!cell)
            cell = new TableViewCell(TableViewCell::Style::Default, QStringLiteral("row"));
        cell->textLabel()->setText(QStringLiteral("第%1条通知：本周五下午召开家长会").arg(indexPath.row()));
        return cell;
    }
};

// Builds a new window and table in each round, unlike measureList, which reloads one page. The
// window is exposed before the clock starts, while building the table is timed.
ListFigures measureBareTable()
{
    std::vector<double> shows;
    std::vector<double> scrolls;
    for (int round = 0; round < kRounds; ++round) {
        // Declared before the window so that it is destroyed after it: the table in that window
        // holds a pointer to this data source.
        Rows rows;
        View window(QRectF(QPointF(0, 0), kScreen));
        showAndExpose(window);
        QElapsedTimer timer;
        timer.start();
        auto *table = new TableView(QRectF(QPointF(0, 0), kScreen), TableView::Style::Plain);
        // A fixed height for all rows, which together with the row count sets how many screens the
        // scroll passes.
        table->setRowHeight(30);
        window.addSubview(table);
        table->setDataSource(&rows);
        table->reloadData();
        table->layoutIfNeeded();
        window.repaint();
        shows.push_back(double(timer.nsecsElapsed()) / 1e6);
        scrolls.push_back(scrollToBottom(window, table));
    }
    return {median(shows), median(scrolls)};
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin when it is built.
    bench::preferOffscreen();
    QApplication app(argc, argv);
    // With animations on, the composer's closing could add the length of its transition to the
    // post time.
    Animation::setEnabled(false);
    Bench bench;
    if (!bench.start()) {
        std::fprintf(stderr, "the simulated server did not start\n");
        return 1;
    }

    // The parts: the strip's pictures, the same JPEG bytes for curl, and the clip in the recording file.
    QList<QImage> pictures;
    QTemporaryDir parts;
    for (int n = 0; n < kPictures; ++n) {
        // Each picture is encoded and decoded once before use, so the composer starts from an
        // image that has already been through JPEG. Curl's file is then encoded from that decoded
        // image, not from the drawing, at the quality the HTTP client uses.
        pictures << QImage::fromData(jpeg(photo(n), QVImageContentView::kJpegQuality));
        QFile file(parts.filePath(QStringLiteral("%1.jpg").arg(n)));
        if (file.open(QIODevice::WriteOnly))
            file.write(jpeg(pictures.last(), HSHttpClient::kJpegQuality));
    }
    const QByteArray voice = clip();
    // The same bytes go to the recording file, where the composer looks for its clip, and to the
    // folder curl reads from.
    for (const QString &path : {QVAddNoticeForm::recordFilePath(), parts.filePath(QStringLiteral("voice"))}) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(voice);
    }
    // Opening for writing creates the file with nothing in it; the temporary object closes it at
    // the end of the statement.
    QFile(parts.filePath(QStringLiteral("empty"))).open(QIODevice::WriteOnly);

    std::vector<double> composerTimes;
    std::vector<double> curlTimes;
    // The two posts take turns within a round, so a slow spell of the machine tends to touch both
    // sides and not just one.
    for (int round = 0; round < kRounds; ++round) {
        const std::optional<double> composer = composerPostMSecs(pictures);
        const std::optional<double> curl = curlPostMSecs(bench, parts.path());
        // One failed post ends the run without figures, as a median over fewer rounds on one side
        // would not compare like with like.
        if (!composer || !curl) {
            std::fprintf(stderr, "a post failed (composer %s, curl %s)\n", composer ? "ok" : "failed",
                         curl ? "ok" : "failed or missing");
            return 1;
        }
        composerTimes.push_back(*composer);
        curlTimes.push_back(*curl);
    }
    // Both lists are scrolled by the same function on a screen of the same size, which makes their
    // scroll times comparable.
    const ListFigures list = measureList();
    const ListFigures bare = measureBareTable();

    std::printf("composer post of %d pictures and a %d s clip (%lld bytes): %.2f ms; curl -F: %.2f ms\n",
                kPictures, kClipSeconds, qint64(voice.size()), median(composerTimes), median(curlTimes));
    std::printf("notice list of %d: answer to first frame %.2f ms, scroll %.2f ms\n", kNotices,
                list.showMSecs, list.scrollMSecs);
    std::printf("bare TableView of %d rows: show %.2f ms, scroll %.2f ms\n", kNotices, bare.showMSecs,
                bare.scrollMSecs);
    std::printf("notice list scroll ratio (list / bare TableView): %.2f\n",
                list.scrollMSecs / bare.scrollMSecs);
    std::printf("notice list first frame ratio (list / bare TableView): %.2f\n",
                list.showMSecs / bare.showMSecs);
    // A ratio of the two medians, not a median of the rounds' ratios; above 1 the composer is
    // slower than curl.
    std::printf("post time ratio (composer / curl -F): %.2f\n", median(composerTimes) / median(curlTimes));
    return 0;
}
