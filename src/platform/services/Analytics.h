#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QVariantMap>

namespace platform {

// The usage-analytics client: started once with the application key and version, then told about
// custom events. The key identifies the app at the analytics service; implementations keep it to
// themselves and never write or log it. Callers go through `instance()`; tests replace it.
class Analytics
{
public:
    using OnlineConfigCompletion = std::function<void(const QVariantMap &config)>;

    static Analytics &instance();
    // Installs `analytics` for the whole process; null goes back to the log-file client.
    static void setInstance(std::unique_ptr<Analytics> analytics);

    virtual ~Analytics() = default;

    virtual void setLogEnabled(bool enabled) = 0;
    virtual void setCrashReportEnabled(bool enabled) = 0;
    virtual void startWithAppKey(const QString &appKey, const QString &appVersion, int reportPolicy = 0,
                                 const QString &channel = {}) = 0;
    virtual bool isStarted() const = 0;
    // Fetches the settings the service keeps for this app; `completion` runs on the main thread.
    virtual void updateOnlineConfig(OnlineConfigCompletion completion) = 0;

    void event(const QString &name) { recordEvent(name, {}); }
    void event(const QString &name, const QVariantMap &attributes) { recordEvent(name, attributes); }

protected:
    virtual void recordEvent(const QString &name, const QVariantMap &attributes) = 0;
};

} // namespace platform
