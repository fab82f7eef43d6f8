// Time from process start to the first shown frame of `qindra`, beside a bare Qt Widgets program
// that shows one empty window (the floor). Both are started as processes, several times in turn;
// the medians and their ratio are printed, the ratio last.
//
//   bench_startupbench [--qindra PATH] [--runs N]
//   bench_startupbench --bare        (the floor program itself)
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QProcess>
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

double timeRun(const QString &program, const QStringList &arguments, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        fprintf(stderr, "startup bench: %s did not finish cleanly\n", qPrintable(program));
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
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
    for (int i = 0; i < runs; ++i) {
        const double bare = timeRun(QCoreApplication::applicationFilePath(), {"--bare"}, env);
        const double full = timeRun(qindra, {"--home", home.path()}, env);
        if (bare < 0 || full < 0)
            return 1;
        bare_ms.push_back(bare);
        app_ms.push_back(full);
    }
    const double bare = medianMs(bare_ms);
    const double full = medianMs(app_ms);
    printf("startup to first frame, median of %d runs: qindra %.1f ms, bare Qt window %.1f ms\n", runs, full, bare);
    printf("startup ratio (qindra / bare window): %.2f\n", bare > 0 ? full / bare : 0.0);
    return 0;
}
