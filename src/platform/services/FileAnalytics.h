#pragma once

#include <memory>

#include <QObject>

#include "platform/services/Analytics.h"

namespace platform {

// Analytics kept on this machine: each event becomes one JSON line appended to "analytics.log" in
// the app home's Library folder, with the time, the event name, its attributes and the app version
// and channel given at start. The application key is held in memory only.
class FileAnalytics : public Analytics
{
public:
    FileAnalytics();
    ~FileAnalytics() override;

    void setLogEnabled(bool enabled) override;
    void setCrashReportEnabled(bool enabled) override;
    void startWithAppKey(const QString &appKey, const QString &appVersion, int reportPolicy = 0,
                         const QString &channel = {}) override;
    bool isStarted() const override;
    // No service answers here: the configuration is empty.
    void updateOnlineConfig(OnlineConfigCompletion completion) override;

    bool isCrashReportEnabled() const;
    static QString logFilePath();

protected:
    void recordEvent(const QString &name, const QVariantMap &attributes) override;

private:
    std::unique_ptr<QObject> m_context; // receiver of queued completions on the main thread
    bool m_started = false;
    bool m_logEnabled = false;
    bool m_crashReportEnabled = true;
    QString m_appKey;
    QString m_appVersion;
    QString m_channel;
    int m_reportPolicy = 0;
};

} // namespace platform
