// Time from process start to the first shown frame of `qindra`, and the peak memory (resident set) it
// reached by then, beside a bare Qt Widgets program that shows one empty window (the floor). Both are
// started as processes, several times in turn, and note themselves when their first frame is up (the
// steady clock and their peak memory, written to a file the bench names), so what either does after
// the frame, and its quitting, is not counted. The medians and their ratios are printed, the start-up
// ratio last; the time from start to exit is printed beside them.
//
//   bench_startupbench [--qindra PATH] [--runs N] [--smoke]
//   bench_startupbench --bare        (the floor program itself)
//   bench_startupbench --bare-text   (the floor with a line of Chinese, printed beside it)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "BenchSupport.h"

namespace {
constexpr char kReportVariable[] = "QINDRA_FIRST_FRAME_REPORT";

// The bare window's own report, in the app's format (platform::ui::writeFirstFrameReport): the steady
// clock in nanoseconds and the peak resident set in kB. Written here rather than linked from the app's
// code, which would load the app's libraries into the floor program.
void writeReport(const QString &path)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(QByteArray::number(qint64(std::chrono::nanoseconds(now).count())) + ' ' +
                   QByteArray::number(qint64(usage.ru_maxrss)) + '\n');
}

class FirstFrameQuitter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() == QEvent::Paint || event->type() == QEvent::Expose) && !m_quitting) {
            m_quitting = true;
            QTimer::singleShot(0, qApp, [] {
                const QString report = qEnvironmentVariable(kReportVariable);
                if (!report.isEmpty())
                    writeReport(report);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_quitting = false;
};

// The floor: an empty window, or (`withText`) one that also draws a line of Chinese, so that it loads
// a font with Chinese glyphs as the app's first screen does.
int runBare(int argc, char **argv, bool withText)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(375, 667);
    if (withText)
        new QLabel(QStringLiteral("首页 消息 我的"), &window);
    FirstFrameQuitter quitter;
    window.installEventFilter(&quitter);
    window.show();
    return app.exec();
}

double medianMs(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Run
{
    double ms = 0;            // start to first frame
    double peakMegabytes = 0; // at the first frame
    double exitMs = 0;        // start to exit
};

// Starts the program and waits for it; its first frame's time and memory from the report it writes to
// `report`.
std::optional<Run> run(const QString &program, const QStringList &arguments, QProcessEnvironment env,
                       const QString &report)
{
    QFile::remove(report);
    env.insert(kReportVariable, report);
    QByteArrayList storage{program.toLocal8Bit()};
    for (const QString &argument : arguments)
        storage << argument.toLocal8Bit();
    std::vector<char *> argv;
    for (QByteArray &item : storage)
        argv.push_back(item.data());
    argv.push_back(nullptr);
    QByteArrayList environment;
    for (const QString &item : env.toStringList())
        environment << item.toLocal8Bit();
    std::vector<char *> envp;
    for (QByteArray &item : environment)
        envp.push_back(item.data());
    envp.push_back(nullptr);

    QElapsedTimer timer;
    timer.start();
    const auto started = std::chrono::steady_clock::now().time_since_epoch();
    // Its standard output is dropped (as the log it may write there is no part of the figure); its
    // errors reach the console.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        fprintf(stderr, "startup bench: could not start %s\n", qPrintable(program));
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "startup bench: %s did not finish cleanly\n", qPrintable(program));
        return std::nullopt;
    }
    const double exitMs = double(timer.nsecsElapsed()) / 1e6;
    QFile file(report);
    const QList<QByteArray> fields =
        file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().split(' ') : QList<QByteArray>();
    bool timeRead = false;
    bool memoryRead = false;
    const qint64 frameNs = fields.value(0).toLongLong(&timeRead);
    const qint64 peakKb = fields.value(1).toLongLong(&memoryRead);
    if (fields.size() != 2 || !timeRead || !memoryRead) {
        fprintf(stderr, "startup bench: %s wrote no first-frame report\n", qPrintable(program));
        return std::nullopt;
    }
    const double frameMs = double(frameNs - std::chrono::nanoseconds(started).count()) / 1e6;
    return Run{frameMs, double(peakKb) / 1024.0, exitMs};
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--bare" || QByteArray(argv[i]) == "--bare-text")
            return runBare(argc, argv, QByteArray(argv[i]) == "--bare-text");

    QCoreApplication app(argc, argv);
    QString qindra = QDir(QCoreApplication::applicationDirPath()).filePath("../src/qindra");
    int runs = bench::pick(7, 1);
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--qindra")
            qindra = args[i + 1];
        else if (args[i] == "--runs")
            runs = qMax(1, args[i + 1].toInt());
    }

    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains("QT_QPA_PLATFORM") && !env.contains("DISPLAY"))
        env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("QINDRA_QUIT_AFTER_FIRST_FRAME", "1");

    QTemporaryDir reports;
    const QString report = QDir(reports.path()).filePath("first-frame");
    std::vector<double> app_ms;
    std::vector<double> bare_ms;
    std::vector<double> app_exit_ms;
    std::vector<double> bare_exit_ms;
    std::vector<double> app_mb;
    std::vector<double> bare_mb;
    std::vector<double> text_ms;
    std::vector<double> text_mb;
    for (int i = 0; i < runs; ++i) {
        const std::optional<Run> bare = run(QCoreApplication::applicationFilePath(), {"--bare"}, env, report);
        const std::optional<Run> text =
            run(QCoreApplication::applicationFilePath(), {"--bare-text"}, env, report);
        const std::optional<Run> full = run(qindra, {"--home", home.path()}, env, report);
        if (!bare || !text || !full)
            return 1;
        text_ms.push_back(text->ms);
        text_mb.push_back(text->peakMegabytes);
        bare_ms.push_back(bare->ms);
        app_ms.push_back(full->ms);
        bare_mb.push_back(bare->peakMegabytes);
        app_mb.push_back(full->peakMegabytes);
        bare_exit_ms.push_back(bare->exitMs);
        app_exit_ms.push_back(full->exitMs);
    }
    const double bare = medianMs(bare_ms);
    const double full = medianMs(app_ms);
    const double bareMemory = medianMs(bare_mb);
    const double fullMemory = medianMs(app_mb);
    printf("startup to first frame, median of %d runs: qindra %.1f ms, bare Qt window %.1f ms\n", runs, full,
           bare);
    printf("start to exit (the first frame, what was let go behind it, quitting): qindra %.1f ms, bare Qt "
           "window %.1f ms\n",
           medianMs(app_exit_ms), medianMs(bare_exit_ms));
    printf("peak memory at first frame: qindra %.1f MB, bare Qt window %.1f MB\n", fullMemory, bareMemory);
    const double text = medianMs(text_ms);
    const double textMemory = medianMs(text_mb);
    printf("window with a line of Chinese: %.1f ms, %.1f MB; qindra / it: startup %.2f, memory %.2f\n", text,
           textMemory, text > 0 ? full / text : 0.0, textMemory > 0 ? fullMemory / textMemory : 0.0);
    printf("memory ratio (qindra / bare window): %.2f\n", bareMemory > 0 ? fullMemory / bareMemory : 0.0);
    printf("startup ratio (qindra / bare window): %.2f\n", bare > 0 ? full / bare : 0.0);
    return 0;
}
