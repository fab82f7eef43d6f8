// Time from process start to the first shown frame of `qindra`, and the peak memory (resident set) it
// reached by then, beside a bare Qt Widgets program that shows one empty window (the floor). Both are
// started as processes, several times in turn; the medians and their ratios are printed, the start-up
// ratio last.
//
//   bench_startupbench [--qindra PATH] [--runs N]
//   bench_startupbench --bare        (the floor program itself)
#include <algorithm>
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
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

namespace {

class FirstFrameQuitter : public QObject
{
protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint || event->type() == QEvent::Expose)
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        return QObject::eventFilter(watched, event);
    }
};

int runBare(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(375, 667);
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
    double ms = 0;
    double peakMegabytes = 0;
};

// Starts the program and waits for it, reading its own peak resident set from the kernel.
std::optional<Run> run(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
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
    return Run{double(timer.nsecsElapsed()) / 1e6, double(usage.ru_maxrss) / 1024.0};
}

} // namespace

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--bare")
            return runBare(argc, argv);

    QCoreApplication app(argc, argv);
    QString qindra = QDir(QCoreApplication::applicationDirPath()).filePath("../src/qindra");
    int runs = 7;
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

    std::vector<double> app_ms;
    std::vector<double> bare_ms;
    std::vector<double> app_mb;
    std::vector<double> bare_mb;
    for (int i = 0; i < runs; ++i) {
        const std::optional<Run> bare = run(QCoreApplication::applicationFilePath(), {"--bare"}, env);
        const std::optional<Run> full = run(qindra, {"--home", home.path()}, env);
        if (!bare || !full)
            return 1;
        bare_ms.push_back(bare->ms);
        app_ms.push_back(full->ms);
        bare_mb.push_back(bare->peakMegabytes);
        app_mb.push_back(full->peakMegabytes);
    }
    const double bare = medianMs(bare_ms);
    const double full = medianMs(app_ms);
    const double bareMemory = medianMs(bare_mb);
    const double fullMemory = medianMs(app_mb);
    printf("startup to first frame, median of %d runs: qindra %.1f ms, bare Qt window %.1f ms\n", runs, full,
           bare);
    printf("peak memory at first frame: qindra %.1f MB, bare Qt window %.1f MB\n", fullMemory, bareMemory);
    printf("memory ratio (qindra / bare window): %.2f\n", bareMemory > 0 ? fullMemory / bareMemory : 0.0);
    printf("startup ratio (qindra / bare window): %.2f\n", bare > 0 ? full / bare : 0.0);
    return 0;
}
