// Time from process start to the first shown frame of `qindra`, and the peak memory (resident set) it
// reached by then, beside bare Qt Widgets programs: a window with a line of Chinese (the floor the
// figures are taken against: it loads a font with Chinese glyphs as the app's first screen does) and an
// empty window. The app starts twice a round: first in a fresh home (the welcome pages, nothing drawn
// yet), then again in the same home (its drawings kept from the first). Each is started as a process,
// in turn, headless (offscreen) and on an X display (xcb, on an Xvfb the bench starts for itself), and
// notes when its first frame is up (the steady clock and its peak memory, written to a file the bench
// names), so what it does after the frame, and its quitting, is not counted. The medians and their
// ratios to the floor are printed per platform; the time from start to exit is printed beside them, and
// so are the shared libraries the app has loaded by its first frame that the window with a line of
// Chinese has not (what the app's start maps beyond the floor); the goal lines come last, over the load
// average of the machine during the runs. The app's server is a loopback port nothing listens on, so
// what it sends after its frame is refused on this machine.
//
//   bench_startupbench [--qindra PATH] [--runs N] [--smoke]
//   bench_startupbench --bare        (the empty window)
//   bench_startupbench --bare-text   (the window with a line of Chinese)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <numeric>
#include <optional>
#include <utility>
#include <vector>

#include <arpa/inet.h>
#include <fcntl.h>
#include <link.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include "GoalLine.h"

namespace {
constexpr char kReportVariable[] = "QINDRA_FIRST_FRAME_REPORT";

int collectSharedObject(dl_phdr_info *info, size_t, void *data)
{
    if (info->dlpi_name && info->dlpi_name[0] == '/')
        static_cast<QByteArray *>(data)->append(QByteArray(info->dlpi_name) + '\n');
    return 0;
}

// The bare window's own report, in the app's format (platform::ui::writeFirstFrameReport): the steady
// clock in nanoseconds and the peak resident set in kB, then the shared libraries loaded, one a line.
// Written here rather than linked from the app's code, which would load the app's libraries into the
// floor program.
void writeReport(const QString &path)
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    QByteArray text = QByteArray::number(qint64(std::chrono::nanoseconds(now).count())) + ' ' +
                      QByteArray::number(qint64(usage.ru_maxrss)) + '\n';
    dl_iterate_phdr(collectSharedObject, &text);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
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
// a font with Chinese glyphs as the app's first screen does. The label names its CJK family as a Qt
// programmer writing for Chinese text would, and as the app's labels do: left to the default family,
// Qt would first ask fontconfig for a fallback for every character the default font lacks, work the
// app never does.
int runBare(int argc, char **argv, bool withText)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(375, 667);
    if (withText) {
        auto *label = new QLabel(QStringLiteral("首页 消息 我的"), &window);
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        font.setPixelSize(17);
        label->setFont(font);
    }
    FirstFrameQuitter quitter;
    window.installEventFilter(&quitter);
    window.show();
    return app.exec();
}

struct Run
{
    double ms = 0;              // start to first frame
    double peakMegabytes = 0;   // at the first frame
    double exitMs = 0;          // start to exit
    QSet<QByteArray> libraries; // file names of the shared libraries loaded by the first frame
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
    // errors are kept in a file beside the report, read for the loopback guard's refusals and then
    // passed on to the console.
    const QByteArray errorsPath = (report + QStringLiteral(".errors")).toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, errorsPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        fprintf(stderr, "startup bench: could not start %s\n", qPrintable(program));
        return std::nullopt;
    }
    int status = 0;
    rusage usage{};
    const bool waited = wait4(pid, &status, 0, &usage) == pid;
    const double exitMs = double(timer.nsecsElapsed()) / 1e6;
    QFile errors(QString::fromLocal8Bit(errorsPath));
    const QByteArray errorText = errors.open(QIODevice::ReadOnly) ? errors.readAll() : QByteArray();
    fputs(errorText.constData(), stderr);
    bench::check(!errorText.contains(platform::LoopbackGuard::kRefusal),
                 "%s reached for a host beyond loopback", qPrintable(program));
    if (!waited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "startup bench: %s did not finish cleanly\n", qPrintable(program));
        return std::nullopt;
    }
    QFile file(report);
    QList<QByteArray> lines =
        file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().split('\n') : QList<QByteArray>();
    const QList<QByteArray> fields = lines.isEmpty() ? QList<QByteArray>() : lines.takeFirst().split(' ');
    bool timeRead = false;
    bool memoryRead = false;
    const qint64 frameNs = fields.value(0).toLongLong(&timeRead);
    const qint64 peakKb = fields.value(1).toLongLong(&memoryRead);
    if (fields.size() != 2 || !timeRead || !memoryRead) {
        fprintf(stderr, "startup bench: %s wrote no first-frame report\n", qPrintable(program));
        return std::nullopt;
    }
    const double frameMs = double(frameNs - std::chrono::nanoseconds(started).count()) / 1e6;
    QSet<QByteArray> libraries;
    for (const QByteArray &line : std::as_const(lines))
        libraries.insert(line.mid(line.lastIndexOf('/') + 1));
    return Run{frameMs, double(peakKb) / 1024.0, exitMs, libraries};
}

// An X server of the bench's own (Xvfb) on a free display, for the runs on xcb; stopped when this goes.
class VirtualDisplay
{
public:
    // Starts it and waits until it takes connections; isUp() says whether it did.
    VirtualDisplay()
    {
        int ready[2];
        if (pipe(ready) != 0)
            return;
        // Xvfb writes its display number to the pipe once it listens.
        char displayFd[] = "3";
        char program[] = "Xvfb";
        char displayFdFlag[] = "-displayfd";
        char screenFlag[] = "-screen";
        char screen[] = "0";
        char geometry[] = "1280x1024x24";
        char noTcp[] = "-nolisten";
        char tcp[] = "tcp";
        char *argv[] = {program, displayFdFlag, displayFd, screenFlag, screen, geometry, noTcp, tcp, nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ready[1], 3);
        posix_spawn_file_actions_addclose(&actions, ready[0]);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        const int spawned = posix_spawnp(&m_pid, program, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        close(ready[1]);
        if (spawned != 0) {
            m_pid = 0;
            close(ready[0]);
            return;
        }
        QByteArray number;
        char c = 0;
        while (read(ready[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(ready[0]);
        bool ok = false;
        number.toInt(&ok);
        if (ok)
            m_display = ':' + number;
    }
    ~VirtualDisplay()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    VirtualDisplay(const VirtualDisplay &) = delete;
    VirtualDisplay &operator=(const VirtualDisplay &) = delete;

    bool isUp() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; }

private:
    pid_t m_pid = 0;
    QString m_display;
};

// A loopback port that nothing listens on, held (bound, never listening) while this lives so that no
// other program takes it: the app's server in the runs, so that what it sends after its first frame is
// refused at once on this machine, as the figure is about the start and not about any server.
class ClosedLoopbackPort
{
public:
    ClosedLoopbackPort()
    {
        m_socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (m_socket < 0 || bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
            getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length) != 0)
            return;
        m_port = ntohs(address.sin_port);
    }
    ~ClosedLoopbackPort()
    {
        if (m_socket >= 0)
            close(m_socket);
    }
    ClosedLoopbackPort(const ClosedLoopbackPort &) = delete;
    ClosedLoopbackPort &operator=(const ClosedLoopbackPort &) = delete;

    // 0 when no port could be held.
    int port() const { return m_port; }

private:
    int m_socket = -1;
    int m_port = 0;
};

// The runs of one program on one platform.
struct Series
{
    std::vector<double> ms;
    std::vector<double> megabytes;
    std::vector<double> exitMs;
    QSet<QByteArray> libraries; // of the last run

    void add(const Run &run)
    {
        ms.push_back(run.ms);
        megabytes.push_back(run.peakMegabytes);
        exitMs.push_back(run.exitMs);
        libraries = run.libraries;
    }
    double medianMs() const { return bench::median(ms); }
    double medianMegabytes() const { return bench::median(megabytes); }
    double medianExitMs() const { return bench::median(exitMs); }
};

struct Platform
{
    const char *name;
    QProcessEnvironment env;
    Series firstStart; // in a fresh home
    Series nextStart;  // again in the home of the first
    Series label;      // the window with a line of Chinese
    Series empty;
};

double ratio(double part, double whole)
{
    return whole > 0 ? part / whole : 0.0;
}

// The names in `libraries` that `floor` lacks, sorted.
QList<QByteArray> beyond(const QSet<QByteArray> &libraries, const QSet<QByteArray> &floor)
{
    QList<QByteArray> extra = (libraries - floor).values();
    std::sort(extra.begin(), extra.end());
    return extra;
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--bare" || QByteArray(argv[i]) == "--bare-text")
            return runBare(argc, argv, QByteArray(argv[i]) == "--bare-text");

    QCoreApplication app(argc, argv);
    QString qindra = QDir(QCoreApplication::applicationDirPath()).filePath("../src/qindra");
    // A start is a tenth of a second: fifteen rounds keep the medians steady from run to run on a
    // machine with other work.
    int runs = bench::pick(15, 1);
    const QStringList args = QCoreApplication::arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--qindra")
            qindra = args[i + 1];
        else if (args[i] == "--runs")
            runs = qMax(1, args[i + 1].toInt());
    }

    QProcessEnvironment common = QProcessEnvironment::systemEnvironment();
    common.insert("QINDRA_QUIT_AFTER_FIRST_FRAME", "1");
    std::vector<Platform> platforms;
    // Headless: no display at all, so that nothing reaches for one.
    QProcessEnvironment offscreen = common;
    offscreen.insert("QT_QPA_PLATFORM", "offscreen");
    offscreen.remove("DISPLAY");
    offscreen.remove("WAYLAND_DISPLAY");
    platforms.push_back({"offscreen", offscreen, {}, {}, {}, {}});
    const VirtualDisplay display;
    if (display.isUp()) {
        QProcessEnvironment xcb = common;
        xcb.insert("QT_QPA_PLATFORM", "xcb");
        xcb.insert("DISPLAY", display.display());
        xcb.remove("WAYLAND_DISPLAY");
        xcb.remove("XAUTHORITY");
        platforms.push_back({"xcb", xcb, {}, {}, {}, {}});
    } else {
        fprintf(stderr, "startup bench: no X display for the xcb runs (Xvfb did not start)\n");
    }

    const ClosedLoopbackPort server;
    if (server.port() == 0) {
        fprintf(stderr, "startup bench: no loopback port for the app's server\n");
        return 1;
    }
    const QString serverAddress = QStringLiteral("http://127.0.0.1:%1/").arg(server.port());

    QTemporaryDir reports;
    const QString report = QDir(reports.path()).filePath("first-frame");
    const QString self = QCoreApplication::applicationFilePath();
    // Sampled after each round: the figures of a busy machine are slower and noisier than a quiet one's.
    std::vector<double> loads;
    for (int i = 0; i < runs; ++i) {
        for (Platform &platform : platforms) {
            const QTemporaryDir home;
            const std::optional<Run> empty = run(self, {"--bare"}, platform.env, report);
            const std::optional<Run> label = run(self, {"--bare-text"}, platform.env, report);
            const QStringList arguments{"--home", home.path(), "--server", serverAddress};
            const std::optional<Run> first = run(qindra, arguments, platform.env, report);
            const std::optional<Run> next = run(qindra, arguments, platform.env, report);
            if (!empty || !label || !first || !next) {
                fprintf(stderr, "startup bench: a run on %s failed\n", platform.name);
                return 1;
            }
            platform.empty.add(*empty);
            platform.label.add(*label);
            platform.firstStart.add(*first);
            platform.nextStart.add(*next);
        }
        loads.push_back(bench::loadAverage());
    }
    const double load =
        loads.empty() ? -1 : std::accumulate(loads.begin(), loads.end(), 0.0) / double(loads.size());

    const auto starts = {std::make_pair("first start (fresh home)", &Platform::firstStart),
                         std::make_pair("next start (same home)", &Platform::nextStart)};
    for (const Platform &p : platforms) {
        printf("%s, median of %d runs:\n", p.name, runs);
        printf(
            "  start to first frame: qindra first start %.1f ms, next start %.1f ms; window with a line of "
            "Chinese %.1f ms, empty window %.1f ms\n",
            p.firstStart.medianMs(), p.nextStart.medianMs(), p.label.medianMs(), p.empty.medianMs());
        printf("  peak memory at first frame: qindra first start %.1f MB, next start %.1f MB; window with a "
               "line of Chinese %.1f MB, empty window %.1f MB\n",
               p.firstStart.medianMegabytes(), p.nextStart.medianMegabytes(), p.label.medianMegabytes(),
               p.empty.medianMegabytes());
        printf("  start to exit (the first frame, what was let go behind it, quitting): qindra first start "
               "%.1f ms, next start %.1f ms; window with a line of Chinese %.1f ms\n",
               p.firstStart.medianExitMs(), p.nextStart.medianExitMs(), p.label.medianExitMs());
        for (const auto &[name, series] : starts) {
            const QList<QByteArray> extra = beyond((p.*series).libraries, p.label.libraries);
            printf("  libraries loaded by the first frame beyond the window with a line of Chinese's, qindra "
                   "%s (%lld): %s\n",
                   name, qlonglong(extra.size()), extra.isEmpty() ? "none" : extra.join(' ').constData());
        }
        for (const auto &[name, series] : starts) {
            const Series &start = p.*series;
            printf("  qindra %s / empty window: startup %.2f, memory %.2f\n", name,
                   ratio(start.medianMs(), p.empty.medianMs()),
                   ratio(start.medianMegabytes(), p.empty.medianMegabytes()));
            printf("  qindra %s / window with a line of Chinese: startup %.2f, memory %.2f\n", name,
                   ratio(start.medianMs(), p.label.medianMs()),
                   ratio(start.medianMegabytes(), p.label.medianMegabytes()));
        }
    }
    // The goals, last: the start-up holds to 1.3 on a quiet machine and to 1.5 under load, over the load
    // average of the rounds.
    for (const auto &[name, series] : starts) {
        for (const Platform &p : platforms) {
            const std::string what =
                std::string("qindra ") + name + " / window with a line of Chinese, " + p.name;
            bench::printGoal("peak memory, " + what,
                             ratio((p.*series).medianMegabytes(), p.label.medianMegabytes()), {2}, load);
            bench::printGoal("start-up, " + what, ratio((p.*series).medianMs(), p.label.medianMs()),
                             {1.3, 1.5}, load);
        }
    }
    return bench::exitCode();
}
