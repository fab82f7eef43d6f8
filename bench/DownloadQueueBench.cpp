// A 256 MB file through the download queue beside curl fetching the same address from the same loopback
// server (throughput ratio, median of three rounds each), and a resume from half way: the bytes the
// server sent for it divided by the bytes that were missing, which must be 1.0.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "SimByteRanges.h"
#include "SimServer.h"
#include "core/QVConfigrationTool.h"
#include "core/resources/QVDownloadHndler.h"
#include "platform/foundation/AppHome.h"
#include "platform/net/HttpRequest.h"

namespace {
// Serves one generated file from a server inside this process and times how long the queue and
// then curl take to write it to disk. Both helpers start a transfer and spin a local event loop
// until it ends, and return nothing on failure. A failed queue run ends the program with code 1,
// while a failed curl run only drops the comparison. After the rounds the server's request log is
// cleared and the queue runs once more from a prepared part, so the log then describes the resume
// alone.
const qint64 kBenchFileBytes = bench::pick<qint64>(256LL * 1024 * 1024, 4LL * 1024 * 1024);
const int kBenchRounds = bench::pick(3, 1);
const QString kBenchPath = QStringLiteral("brell_spring/file/bench/big.bin");

// Seconds for the queue to bring the file whole into `finalPath`, from a part of `partBytes` already
// in `tempPath`; none when it did not finish.
std::optional<double> queueSeconds(const QString &url, const QString &tempPath, const QString &finalPath,
                                   const QByteArray &file, qint64 partBytes)
{
    // A final file left by an earlier round could pass the size check at the end, and a leftover
    // part or validator could turn a full download into a resume, so all three go first.
    QFile::remove(finalPath);
    QFile::remove(tempPath);
    QFile::remove(platform::HttpRequest::resumeValidatorPath(tempPath));
    if (partBytes > 0) {
        QFile part(tempPath);
        // A short write counts as failure, since the resume must start at exactly `partBytes`.
        if (!part.open(QIODevice::WriteOnly) || part.write(file.left(partBytes)) != partBytes)
            return std::nullopt;
        // The version the part came from, as the answer that started it named it: only a part with a
        // validator is continued.
        QFile validator(platform::HttpRequest::resumeValidatorPath(tempPath));
        // The tag is computed over the whole file, not over the part on disk, because it names the
        // version the part belongs to.
        const QByteArray etag = sim::SimByteRanges::etagOf(file);
        if (!validator.open(QIODevice::WriteOnly) || validator.write(etag) != etag.size())
            return std::nullopt;
    }
    QVDownloadHndler engine;
    QVDownloadHndler::Transfer transfer;
    transfer.key = QStringLiteral("bench");
    transfer.url = QUrl(url);
    transfer.tempPath = tempPath;
    transfer.finalPath = finalPath;
    transfer.expectedSize = file.size();
    bool finished = false;
    QEventLoop loop;
    // The loop is the context object, so this connection ends with it. Locals die in reverse
    // order, loop before `finished` before engine, so a signal sent while the engine is destroyed
    // cannot write to a dead flag.
    QObject::connect(&engine, &QVDownloadHndler::downloadFinished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    // A stop leaves `finished` false, which the check after the loop turns into no result.
    QObject::connect(&engine, &QVDownloadHndler::downloadStopped, &loop, &QEventLoop::quit);
    // The clock starts once the part and its validator are written, so preparing a resume is not
    // counted.
    QElapsedTimer timer;
    timer.start();
    engine.start(transfer, nullptr);
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    // Only the size is compared here; main compares the bytes, and only after the resume.
    if (!finished || QFileInfo(finalPath).size() != file.size())
        return std::nullopt;
    return seconds;
}

// Seconds for curl to fetch `url` into `path`; none when curl is missing or fails. The event loop runs
// meanwhile, so the server in this process answers.
std::optional<double> curlSeconds(const QString &url, const QString &path)
{
    const QString curl = QStandardPaths::findExecutable(QStringLiteral("curl"));
    if (curl.isEmpty())
        return std::nullopt;
    QProcess process;
    QEventLoop loop;
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    // A program that cannot be started emits errorOccurred but not finished, so without this
    // connection the loop would keep waiting.
    QObject::connect(&process, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    // With --fail an HTTP error gives a non-zero exit code, so an error page is not timed as a
    // download. The time includes starting the curl process.
    process.start(
        curl, {QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--output"), path, url});
    loop.exec();
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return seconds;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    platform::AppHome::setRoot(home.path());
    QDir().mkpath(home.path() + QStringLiteral("/tmp"));
    // Opening a QFile for writing does not create missing folders, so the folders of the part and
    // the final file must exist beforehand.
    QDir().mkpath(home.path() + QStringLiteral("/Documents"));

    QByteArray file(kBenchFileBytes, Qt::Uninitialized);
    // The product alone repeats every 256 bytes; the shifted term adds 1 every 4096. Byte 1 is
    // 131, byte 2 is 262 & 255 = 6, and byte 4096 is 1 where byte 0 is 0. Halves joined 4096 bytes
    // off would therefore differ from the source.
    for (qint64 i = 0; i < kBenchFileBytes; ++i)
        file[i] = char((i * 131 + (i >> 12)) & 0xff);
    std::unique_ptr<sim::SimServer> server = sim::SimServer::withDemoSeed();
    // The handler holds `file` by reference, which works because `file` is declared before the
    // server and so is destroyed after it.
    server->addRoute(
        QStringLiteral("GET"), kBenchPath,
        [&file](const sim::SimRequest &) {
            return sim::SimResponse::bytes("application/octet-stream", file);
        },
        sim::SimAccess::File);
    if (server->listen() == 0) {
        std::fprintf(stderr, "could not listen on loopback\n");
        return 1;
    }
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, server->baseUrl());
    const QString url = server->baseUrl() + QLatin1Char('/') + kBenchPath;
    const QString tempPath = home.path() + QStringLiteral("/tmp/big.part");
    const QString finalPath = home.path() + QStringLiteral("/Documents/big.bin");
    const QString curlPath = home.path() + QStringLiteral("/tmp/curl.bin");

    std::vector<double> queueTimes;
    std::vector<double> curlTimes;
    bool curlWorks = true;
    for (int round = 0; round < kBenchRounds; ++round) {
        const std::optional<double> queue = queueSeconds(url, tempPath, finalPath, file, 0);
        if (!queue) {
            std::fprintf(stderr, "the queue did not bring the file whole\n");
            return 1;
        }
        queueTimes.push_back(*queue);
        const std::optional<double> curl = curlSeconds(url, curlPath);
        // One failed round switches the comparison off for good. While this stays true every round
        // has added a time, so the median below has a full set.
        curlWorks = curlWorks && curl.has_value();
        if (curl)
            curlTimes.push_back(*curl);
        QFile::remove(curlPath);
    }

    const qint64 half = kBenchFileBytes / 2;
    // The full downloads asked for the same path, so their entries must go before the resume is
    // counted.
    server->clearRequestLog();
    const std::optional<double> resume = queueSeconds(url, tempPath, finalPath, file, half);
    const QList<sim::SimLogEntry> resumed = server->requests(QStringLiteral("GET"), kBenchPath);
    QFile whole(finalPath);
    const bool identical = whole.open(QIODevice::ReadOnly) && whole.readAll() == file;
    // Exactly one request is required: a second would mean the bytes were not fetched in one go.
    // The check also guards the calls to first() below.
    if (!resume || resumed.size() != 1 || !identical) {
        std::fprintf(stderr, "the resume did not bring the file whole\n");
        return 1;
    }

    // A megabyte here is 1048576 bytes, so the full file of 268435456 bytes counts as 256.
    const double mb = kBenchFileBytes / 1048576.0;
    const double queueRate = mb / bench::median(queueTimes);
    std::printf("download queue, %.0f MB from loopback: %.0f MB/s (median of %d)\n", mb, queueRate,
                kBenchRounds);
    std::printf("resume from half way: %s, %lld bytes sent for %lld missing, %.0f MB/s\n",
                resumed.first().range.constData(), static_cast<long long>(resumed.first().bytesSent),
                static_cast<long long>(kBenchFileBytes - half),
                (kBenchFileBytes - half) / 1048576.0 / *resume);
    if (curlWorks) {
        const double curlRate = mb / bench::median(curlTimes);
        std::printf("curl, same address: %.0f MB/s\n", curlRate);
        std::printf("ratio throughput (queue / curl): %.2f\n", queueRate / curlRate);
    } else {
        std::printf("curl: not found or failed\n");
    }
    // Sending only the missing 134217728 of 268435456 bytes gives 1.00; sending the whole file
    // again would give 2.00. The casts keep the division from being an integer one.
    std::printf("ratio resume (bytes fetched / bytes missing): %.2f\n",
                double(resumed.first().bytesSent) / double(kBenchFileBytes - half));
    return 0;
}
