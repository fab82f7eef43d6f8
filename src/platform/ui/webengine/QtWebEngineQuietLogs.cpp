#include "platform/ui/webengine/QtWebEngineQuietLogs.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace platform::ui {

namespace {
// The web view's own category (QtWebEngineWidgetPage writes the pages' console to it): switched on, it
// brings Chromium's lines back too.
Q_LOGGING_CATEGORY(lcWebQuietLogs, "platform.ui.webview", QtWarningMsg)

constexpr const char *kChromiumFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";
// Chromium's levels: 0 info, 1 warning, 2 error, 3 fatal.
constexpr const char *kChromiumFatalOnly = "--log-level=3";
} // namespace

QString quietChromiumFlags(const QString &flags, bool verbose)
{
    // Any of Chromium's own logging switches means the user chose how it logs.
    static const QRegularExpression chosen(
        QStringLiteral(R"((^|\s)--(log-level|enable-logging|disable-logging|v|vmodule)(=|\s|$))"));
    if (verbose || flags.contains(chosen))
        return flags;
    const QString kept = flags.trimmed();
    return kept.isEmpty() ? QString::fromLatin1(kChromiumFatalOnly)
                          : kept + QLatin1Char(' ') + QString::fromLatin1(kChromiumFatalOnly);
}

void quietWebEngineLogs()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString flags = qEnvironmentVariable(kChromiumFlagsVariable);
    const QString quiet = quietChromiumFlags(flags, lcWebQuietLogs().isDebugEnabled());
    if (quiet != flags)
        qputenv(kChromiumFlagsVariable, quiet.toLocal8Bit());
    // Rules set here rank below QT_LOGGING_RULES and QT_LOGGING_CONF, so a user's own rule still wins.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webengine*.info=false"));
}

} // namespace platform::ui
