/*
 * Stands in for an analytics client by storing what each call passes in and handing it back
 * through const getters. Events arrive through the protected recordEvent() override and accumulate
 * in call order, while the settings and start parameters keep only their latest values. Nothing
 * resets the record, so a test that needs a clean slate needs a new object.
 */
#pragma once

#include <QList>

#include "platform/services/Analytics.h"

namespace platform {

// An analytics client for tests: remembers what it was told.
class RecordingAnalytics : public Analytics
{
public:
    struct Event
    {
        QString name;
        QVariantMap attributes;
    };

    void setLogEnabled(bool enabled) override { m_logEnabled = enabled; }
    void setCrashReportEnabled(bool enabled) override { m_crashReportEnabled = enabled; }
    void startWithAppKey(const QString &appKey, const QString &appVersion, int reportPolicy = 0,
                         const QString &channel = {}) override
    {
        m_appKey = appKey;
        m_appVersion = appVersion;
        m_reportPolicy = reportPolicy;
        m_channel = channel;
        // Stays true from the first start on; a second start overwrites the key, version, policy
        // and channel together.
        m_started = true;
    }
    bool isStarted() const override { return m_started; }
    void updateOnlineConfig(OnlineConfigCompletion completion) override
    {
        // Counted before the completion is checked, so a request without one still shows in
        // onlineConfigRequests().
        ++m_onlineConfigRequests;
        // The answer comes from inside the call, so the completion has already run when
        // updateOnlineConfig() returns.
        if (completion)
            completion({});
    }

    QList<Event> events() const { return m_events; }
    QStringList eventNames() const
    {
        QStringList names;
        for (const Event &e : m_events)
            names << e.name;
        return names;
    }
    QString appKey() const { return m_appKey; }
    QString appVersion() const { return m_appVersion; }
    QString channel() const { return m_channel; }
    int reportPolicy() const { return m_reportPolicy; }
    bool isLogEnabled() const { return m_logEnabled; }
    bool isCrashReportEnabled() const { return m_crashReportEnabled; }
    int onlineConfigRequests() const { return m_onlineConfigRequests; }

protected:
    void recordEvent(const QString &name, const QVariantMap &attributes) override
    {
        // Events are kept whether or not startWithAppKey() has run, and repeats are not merged:
        // the same name twice gives two entries.
        m_events.append({name, attributes});
    }

private:
    QList<Event> m_events;
    QString m_appKey;
    QString m_appVersion;
    QString m_channel;
    int m_reportPolicy = 0;
    bool m_started = false;
    bool m_logEnabled = false;
    bool m_crashReportEnabled = true;
    int m_onlineConfigRequests = 0;
};

} // namespace platform
