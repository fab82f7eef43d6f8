#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QVariantMap>

#include "platform/foundation/Scheduler.h"
#include "platform/services/ImChatListener.h"

namespace platform {
class ImClient;
}

// What the instant-messaging glue of the application delegate keeps for the life of the process:
// the IM client it speaks to, its start-up options, its observations on the default notification
// centre and its place among the client's chat listeners, where it answers the sign-in events
// (see QVAppDelegate_QVImService). Dropping it stops both. Main thread only.
class QVImServiceObserver : public platform::ImChatListener
{
public:
    struct Options
    {
        QString appKey;       // "organisation#application" at the IM service
        QString apnsCertName; // the push certificate configured there
        bool enableConsoleLog = true;
        // The configured password every app user's IM account shares, for a bureau server that issues
        // no IM credentials (see QVImCredential); never logged.
        QString password;
        // The system's side of remote notifications, wired by the application delegate; without
        // them nothing happens on this desktop.
        std::function<void(int badgeNumber)> setApplicationIconBadgeNumber;
        std::function<void(int notificationKinds)> registerForRemoteNotifications;

        // The IM values of QVConfigrationTool, console logging on, no system hooks.
        static Options fromConfiguration();
    };

    QVImServiceObserver(platform::ImClient &client, Options options);
    ~QVImServiceObserver() override;
    QVImServiceObserver(const QVImServiceObserver &) = delete;
    QVImServiceObserver &operator=(const QVImServiceObserver &) = delete;

    platform::ImClient &client() const { return m_client; }
    const Options &options() const { return m_options; }

    // A sign-in that found the IM server unreachable is tried again after a pause (loginChat): how
    // many tries in a row failed so, and the next one waiting. Shared with the sign-ins' completions,
    // which hold it weakly, as the client may answer after the observer is gone.
    struct SignInRetry
    {
        int failures = 0;
        platform::Scheduler::TaskId task = 0;
    };
    const std::shared_ptr<SignInRetry> &signInRetry() const { return m_signInRetry; }

    // The client's sign-in events.
    void didLoginWithInfo(const QVariantMap &loginInfo, const platform::ImErrorOpt &error) override;
    void didLoginFromOtherDevice() override;
    void didRemovedFromServer() override;
    void didServersChanged() override;
    void didAppkeyChanged() override;
    void willAutoLoginWithInfo(const QVariantMap &loginInfo, const platform::ImErrorOpt &error) override;
    void didAutoLoginWithInfo(const QVariantMap &loginInfo, const platform::ImErrorOpt &error) override;
    // Messages that came could not be kept on the device: the user hears that its storage is full, in
    // an alert (the client tells this once, however many messages it could not keep).
    void didFailToKeepReceivedMessages(const platform::ImError &error) override;

private:
    platform::ImClient &m_client;
    Options m_options;
    std::shared_ptr<SignInRetry> m_signInRetry = std::make_shared<SignInRetry>();
};
