// The largest video the upload queue takes (50 MB) through it (picked from the album, copied into the upload
// folder, sent as the file step, then the class-resource step) beside curl sending the same multipart body to
// the same server: the time as a ratio (median of three rounds each), and the memory the queue's process
// grows by at its peak, divided by the file's size (far below 1: the file is streamed from disk, never held).
//
// The simulated server runs in a child process (this program started again with --serve): it reads each
// request body whole, so in this process its 50 MB would be counted as the queue's.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include "BenchApp.h"
#include "BenchSupport.h"
#include "SimDemoSeed.h"
#include "SimServer.h"
#include "app/QVAppWiring.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "core/QVUserTool.h"
#include "platform/foundation/AppHome.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/PhotoLibrary.h"
#include "resources/QVUploadHndler.h"
#include "resources/UploadHndlerDelegare.h"
#include "routes/SimAuthRoutes.h"

namespace {

// The queue refuses a file past its limit, so the bench sends one of exactly that size.
const qint64 kUploadBenchBytes = bench::pick<qint64>(QVUploadHndler::kMaxUploadBytes, 4LL * 1024 * 1024);
constexpr qint64 kUploadBenchChunk = 1024 * 1024;
const int kUploadBenchRounds = bench::pick(3, 1);
// Long enough for a slow disk; a round that takes longer has failed.
constexpr int kUploadBenchRoundLimitMSecs = 10 * 60 * 1000;
const char *const kUploadBenchServeOption = "--serve";
const QString kUploadBenchFileName = QStringLiteral("IMG_0256.MOV");

// The server side: the demo seed with room for the bench's body, a session for the demo teacher; prints
// its address and the sign-in answer, one line each, then serves until it is ended.
int serveUploadBench(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    sim::SimRequestLimits limits = server->requestLimits();
    limits.maxBodyBytes = 2 * kUploadBenchBytes;
    server->setRequestLimits(limits);
    if (server->listen() == 0) {
        std::fprintf(stderr, "could not listen on loopback\n");
        return 1;
    }
    const std::optional<QJsonObject> answer = sim::openSession(
        *server, sim::demo::kTeacherAccount, QVUserTool::kUserTypeTeacher, sim::demo::kSchoolA);
    if (!answer) {
        std::fprintf(stderr, "no session for the demo teacher\n");
        return 1;
    }
    std::printf("%s\n%s\n", qPrintable(server->baseUrl()),
                QJsonDocument(*answer).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return app.exec();
}

// A figure of /proc/self/status in bytes ("VmRSS", "VmHWM"); 0 when it cannot be read.
qint64 uploadBenchMemory(const QByteArray &field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong() * 1024;
    return 0;
}

// From here on, VmHWM counts the peak from the current resident size.
void resetUploadBenchPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// The album's video, written a chunk at a time (never held whole here).
bool writeUploadBenchVideo(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray chunk(kUploadBenchChunk, Qt::Uninitialized);
    for (qint64 offset = 0; offset < kUploadBenchBytes; offset += kUploadBenchChunk) {
        for (qint64 i = 0; i < kUploadBenchChunk; ++i)
            chunk[i] = char(((offset + i) * 131 + ((offset + i) >> 12)) & 0xff);
        if (file.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

// Waits for the queue's outcome of one record.
class UploadBenchOutcome : public QObject, public UploadHndlerDelegare
{
public:
    void uploadATaskFinished() override { end(true); }
    void uploadAllTaskFinished() override {}
    void uploadFailed() override { end(false); }

    std::optional<bool> outcome;
    QEventLoop loop;

private:
    void end(bool finished)
    {
        outcome = finished;
        loop.quit();
    }
};

// Seconds for the queue to take the album's video from the pick to an accepted class resource; none
// when it failed.
std::optional<double> queueUploadSeconds(const QUrl &video)
{
    QVUploadHndler &queue = QVUploadHndler::sharedUploadHndler();
    UploadBenchOutcome outcome;
    queue.setDelegate(&outcome);
    const QVariantMap classTarget{
        {QStringLiteral("urlPath"), QStringLiteral("resourceAttachment/classes")},
        {QStringLiteral("parameter"), QVariantMap{{QStringLiteral("courseId"), 502},
                                                  {QStringLiteral("classesId"), sim::demo::kClassA1},
                                                  {QStringLiteral("open"), 0}}}};
    QElapsedTimer timer;
    timer.start();
    queue.startUploadWithData(
        {QVariantMap{{QStringLiteral("url"), video}, {QStringLiteral("dataType"), QStringLiteral("video")}}},
        classTarget);
    QTimer::singleShot(kUploadBenchRoundLimitMSecs, &outcome.loop, &QEventLoop::quit);
    outcome.loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    queue.setDelegate(nullptr);
    if (!outcome.outcome.value_or(false))
        return std::nullopt;
    return seconds;
}

// Seconds for curl to send the same multipart body (one file part "content") with the session's
// cookies to the file step's address, answered with an attachment; none when curl is missing or fails.
std::optional<double> curlUploadSeconds(const QString &videoPath, const QString &answerPath)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty())
        return std::nullopt;
    const QString session = platform::UserDefaults::standardUserDefaults().stringForKey(
        QString::fromLatin1(QVDefaultsKeys::kRsessionidKey));
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(curl, {QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--output"),
                         answerPath, QStringLiteral("--cookie"),
                         QStringLiteral("rsessionid=%1; code=%2").arg(session, QVConfigrationTool::appCode()),
                         QStringLiteral("--form"),
                         QStringLiteral("content=@%1;type=video/MOV;filename=%2")
                             .arg(videoPath, kUploadBenchFileName.toLower()),
                         QVConfigrationTool::schoolRoot() + QStringLiteral("rest/attachment")});
    if (!process.waitForFinished(kUploadBenchRoundLimitMSecs))
        return std::nullopt;
    const double seconds = timer.nsecsElapsed() / 1e9;
    QFile answer(answerPath);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !answer.open(QIODevice::ReadOnly) || !answer.readAll().contains("attachmentId"))
        return std::nullopt;
    return seconds;
}

// Starts the server process; its address and sign-in answer, or none.
std::optional<std::pair<QString, QVariantMap>> startUploadBenchServer(QProcess &server)
{
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kUploadBenchServeOption)});
    QByteArray lines;
    while (lines.count('\n') < 2 && server.waitForReadyRead(60'000))
        lines += server.readAllStandardOutput();
    const QList<QByteArray> parts = lines.split('\n');
    if (parts.size() < 3)
        return std::nullopt;
    return std::make_pair(QString::fromUtf8(parts.at(0)),
                          QJsonDocument::fromJson(parts.at(1)).toVariant().toMap());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && qstrcmp(argv[1], kUploadBenchServeOption) == 0)
        return serveUploadBench(argc, argv);

    bench::preferOffscreen();
    QApplication app(argc, argv);
    bench::ScratchHome home;
    QVAppWiring::install();

    QProcess serverProcess;
    const auto server = startUploadBenchServer(serverProcess);
    if (!server || server->second.isEmpty()) {
        std::fprintf(stderr, "the server process did not start\n");
        return 1;
    }
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->first);
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(QVUserTool::kUserTypeTeacher, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(sim::demo::kSchoolA, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(server->second, QVUserTool::kUserTypeTeacher);

    QDir().mkpath(platform::PhotoLibrary::albumPath());
    const QString videoPath = platform::PhotoLibrary::albumPath() + QLatin1Char('/') + kUploadBenchFileName;
    if (!writeUploadBenchVideo(videoPath)) {
        std::fprintf(stderr, "could not write the video\n");
        return 1;
    }
    const QUrl video = platform::PhotoLibrary::referenceUrl(videoPath);
    const QString answerPath = home.path() + QStringLiteral("/tmp/curl-answer.json");

    std::vector<double> queueTimes;
    std::vector<double> curlTimes;
    qint64 peakGrowth = 0;
    bool curlWorks = true;
    for (int round = 0; round < kUploadBenchRounds; ++round) {
        resetUploadBenchPeak();
        const qint64 before = uploadBenchMemory("VmRSS");
        const std::optional<double> queue = queueUploadSeconds(video);
        peakGrowth = std::max(peakGrowth, uploadBenchMemory("VmHWM") - before);
        if (!queue) {
            std::fprintf(stderr, "the queue did not finish the upload\n");
            return 1;
        }
        queueTimes.push_back(*queue);
        const std::optional<double> curl = curlUploadSeconds(videoPath, answerPath);
        curlWorks = curlWorks && curl.has_value();
        if (curl)
            curlTimes.push_back(*curl);
    }
    QVUploadHndler::resetSharedUploadHndler();
    serverProcess.kill();
    serverProcess.waitForFinished();

    const double mb = kUploadBenchBytes / 1048576.0;
    const double queueSeconds = bench::median(queueTimes);
    std::printf("server: a child process; memory measured in the queue's process only\n");
    std::printf("upload queue, %.0f MB video, pick to accepted resource (its copy of the file included): "
                "%.2f s, %.0f MB/s (median of %d)\n",
                mb, queueSeconds, mb / queueSeconds, kUploadBenchRounds);
    std::printf("peak memory growth during an upload: %.1f MB\n", peakGrowth / 1048576.0);
    if (curlWorks) {
        const double curlSeconds = bench::median(curlTimes);
        std::printf("curl, same body to the same server: %.2f s, %.0f MB/s\n", curlSeconds, mb / curlSeconds);
        std::printf("ratio time (queue / curl): %.2f\n", queueSeconds / curlSeconds);
    } else {
        std::printf("curl: not found or failed\n");
    }
    std::printf("ratio peak memory growth / file size: %.3f\n",
                double(peakGrowth) / double(kUploadBenchBytes));
    return 0;
}
