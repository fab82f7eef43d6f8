// gallery --out DIR [--size WxH] [--list] [NAME...]: renders the registered screens to PNG files, headless.
// gallery --check [--allow FILE] [--shard K/N] [--size WxH] [NAME...]: runs the layout check over the
// entries, at both phone sizes unless --size names one; --shard K/N takes every Nth entry from the Kth.
// Like the tests, it fails (exit status 1) on a Qt warning that is not known noise of the environment.
#include <cstdio>

#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QRegularExpression>

#include "Gallery.h"
#include "LayoutCheckRun.h"
#include "platform/net/LoopbackGuard.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Keyboard.h"

static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace {
int unexpectedWarnings = 0;

// Noise of headless machines that says nothing about our code; the test main allows the same.
const char *const kEnvironmentNoise[] = {
    "QStandardPaths: XDG_RUNTIME_DIR",
    "QStandardPaths: runtime directory",
    "Could not connect to any X display",
    "propagateSizeHints",
    "This plugin does not support raise()",
    "This plugin does not support grabbing",
    "Fontconfig",
    "qt.multimedia",
    "No RHI backend",
    "PulseAudioService",
    "libpng warning",
    "No suitable graphics backend found",
};

void countWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg)
        return;
    for (const char *noise : kEnvironmentNoise)
        if (message.contains(QLatin1String(noise)))
            return;
    ++unexpectedWarnings;
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Like the tests, the gallery reaches nothing beyond loopback (a refused host is a warning, so it
    // fails the run).
    qputenv(platform::LoopbackGuard::kVariable, "1");
    qInstallMessageHandler(countWarnings);
    QApplication app(argc, argv);
    // The IM client an entry installed, or the one a screen made by asking for it, goes with the
    // application: left to the end of the process, its store would close after Qt SQL's own globals.
    qAddPostRoutine([] { platform::ImClient::setInstance(nullptr); });
    QApplication::setApplicationName(QStringLiteral("gallery"));
    QApplication::setApplicationVersion(QStringLiteral(QINDRA_VERSION));
    initResources();
    platform::ui::Animation::setEnabled(false);
    // The pictures are of a phone: an entry that focuses an input shows its bars above the keyboard.
    platform::ui::Keyboard::setStandInHeight(platform::ui::Keyboard::kHeight);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders the registered screens to PNG files."));
    parser.addHelpOption();
    const QCommandLineOption outOption(QStringLiteral("out"), QStringLiteral("Folder for the PNG files."),
                                       QStringLiteral("DIR"));
    const QCommandLineOption sizeOption(QStringLiteral("size"),
                                        QStringLiteral("Screen size (default 375x667)."),
                                        QStringLiteral("WxH"), QStringLiteral("375x667"));
    const QCommandLineOption listOption(QStringLiteral("list"), QStringLiteral("Print the entry names."));
    const QCommandLineOption checkOption(
        QStringLiteral("check"), QStringLiteral("Check the layout of the entries instead of rendering."));
    const QCommandLineOption allowOption(QStringLiteral("allow"),
                                         QStringLiteral("The findings the check lets stand."),
                                         QStringLiteral("FILE"));
    const QCommandLineOption shardOption(
        QStringLiteral("shard"), QStringLiteral("Check only the Kth of N equal shares of the entries."),
        QStringLiteral("K/N"));
    parser.addOption(outOption);
    parser.addOption(sizeOption);
    parser.addOption(listOption);
    parser.addOption(checkOption);
    parser.addOption(allowOption);
    parser.addOption(shardOption);
    parser.addPositionalArgument(QStringLiteral("NAME"), QStringLiteral("Entries to render (default: all)."),
                                 QStringLiteral("[NAME...]"));
    parser.process(app);

    const gallery::Registry &registry = gallery::Registry::instance();
    if (parser.isSet(listOption)) {
        for (const QString &name : registry.names())
            std::printf("%s\n", qPrintable(name));
        return 0;
    }
    const bool checking = parser.isSet(checkOption);
    if (!checking && !parser.isSet(outOption)) {
        std::fprintf(stderr, "gallery: --out DIR or --check is required\n");
        return 2;
    }
    const QRegularExpressionMatch size =
        QRegularExpression(QStringLiteral("^(\\d{2,5})x(\\d{2,5})$")).match(parser.value(sizeOption));
    if (!size.hasMatch()) {
        std::fprintf(stderr, "gallery: --size wants WxH, e.g. 375x667\n");
        return 2;
    }
    const QSize screen(size.captured(1).toInt(), size.captured(2).toInt());
    QStringList names = parser.positionalArguments();
    if (names.isEmpty())
        names = registry.names();
    for (const QString &name : std::as_const(names)) {
        if (!registry.contains(name)) {
            std::fprintf(stderr, "gallery: no entry named \"%s\" (see --list)\n", qPrintable(name));
            return 2;
        }
    }
    if (parser.isSet(shardOption)) {
        const QRegularExpressionMatch shard =
            QRegularExpression(QStringLiteral("^(\\d+)/(\\d+)$")).match(parser.value(shardOption));
        const int index = shard.captured(1).toInt();
        const int count = shard.captured(2).toInt();
        if (!shard.hasMatch() || count < 1 || index < 1 || index > count) {
            std::fprintf(stderr, "gallery: --shard wants K/N with 1 <= K <= N, e.g. 2/6\n");
            return 2;
        }
        QStringList share;
        for (qsizetype at = index - 1; at < names.size(); at += count)
            share << names[at];
        names = share;
    }
    if (checking) {
        // Both phone sizes unless one was asked for.
        const QList<QSize> sizes =
            parser.isSet(sizeOption) ? QList<QSize>{screen} : QList<QSize>{QSize(375, 667), QSize(320, 568)};
        const int status = gallery::runLayoutCheck(registry, names, sizes, parser.value(allowOption));
        if (unexpectedWarnings > 0) {
            std::fprintf(stderr, "gallery: %d unexpected Qt warning(s), see above\n", unexpectedWarnings);
            return 1;
        }
        return status;
    }
    const QDir out(parser.value(outOption));
    if (!QDir().mkpath(out.absolutePath())) {
        std::fprintf(stderr, "gallery: cannot create %s\n", qPrintable(out.absolutePath()));
        return 1;
    }
    int failures = 0;
    for (const QString &name : std::as_const(names)) {
        const QString file =
            out.filePath(QStringLiteral("%1_%2x%3.png").arg(name).arg(screen.width()).arg(screen.height()));
        const QImage image = registry.render(name, screen);
        if (image.isNull() || !image.save(file)) {
            std::fprintf(stderr, "gallery: could not render %s to %s\n", qPrintable(name), qPrintable(file));
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(file));
    }
    if (unexpectedWarnings > 0) {
        std::fprintf(stderr, "gallery: %d unexpected Qt warning(s), see above\n", unexpectedWarnings);
        return 1;
    }
    return failures == 0 ? 0 : 1;
}
