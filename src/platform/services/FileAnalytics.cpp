#include "platform/services/FileAnalytics.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>

#include "platform/foundation/AppHome.h"
#include "platform/foundation/Clock.h"

namespace platform {

namespace {
// Quiet unless asked for (QT_LOGGING_RULES="qindra.services.analytics.info=true"): the events go to
// the log file in any case.
Q_LOGGING_CATEGORY(lcAnalytics, "qindra.services.analytics", QtWarningMsg)
} // namespace

FileAnalytics::FileAnalytics() : m_context(std::make_unique<QObject>())
{
    if (QCoreApplication *app = QCoreApplication::instance(); app && m_context->thread() != app->thread())
        m_context->moveToThread(app->thread());
}

FileAnalytics::~FileAnalytics() = default;

QString FileAnalytics::logFilePath()
{
    return AppHome::libraryPath() + QStringLiteral("/analytics.log");
}

void FileAnalytics::setLogEnabled(bool enabled)
{
    m_logEnabled = enabled;
}
void FileAnalytics::setCrashReportEnabled(bool enabled)
{
    m_crashReportEnabled = enabled;
}
bool FileAnalytics::isCrashReportEnabled() const
{
    return m_crashReportEnabled;
}
bool FileAnalytics::isStarted() const
{
    return m_started;
}

void FileAnalytics::startWithAppKey(const QString &appKey, const QString &appVersion, int reportPolicy,
                                    const QString &channel)
{
    m_appKey = appKey;
    m_appVersion = appVersion;
    m_reportPolicy = reportPolicy;
    m_channel = channel;
    m_started = true;
    if (m_logEnabled)
        qCInfo(lcAnalytics).noquote() << "started, version" << appVersion;
}

void FileAnalytics::updateOnlineConfig(OnlineConfigCompletion completion)
{
    if (!completion)
        return;
    QMetaObject::invokeMethod(
        m_context.get(), [completion = std::move(completion)] { completion({}); }, Qt::QueuedConnection);
}

void FileAnalytics::recordEvent(const QString &name, const QVariantMap &attributes)
{
    QJsonObject line{
        {QStringLiteral("time"), Clock::now().toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("event"), name},
    };
    if (!attributes.isEmpty())
        line.insert(QStringLiteral("attributes"), QJsonObject::fromVariantMap(attributes));
    if (!m_appVersion.isEmpty())
        line.insert(QStringLiteral("version"), m_appVersion);
    if (!m_channel.isEmpty())
        line.insert(QStringLiteral("channel"), m_channel);
    // Compact JSON escapes line breaks inside values, so one event is always one line.
    const QByteArray data = QJsonDocument(line).toJson(QJsonDocument::Compact) + '\n';

    // One write of the whole line in append mode: a crash can cut at most the last line short, never
    // mix two events or lose earlier ones.
    // The log is the user's only, an older wider one included.
    QFile file(logFilePath());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append, AppHome::kUserOnlyFile) ||
        !file.setPermissions(AppHome::kUserOnlyFile) || file.write(data) != data.size() || !file.flush()) {
        qCWarning(lcAnalytics).noquote() << "could not append to the analytics log:" << file.errorString();
        return;
    }
    if (m_logEnabled)
        qCInfo(lcAnalytics).noquote() << "event" << name;
}

} // namespace platform
