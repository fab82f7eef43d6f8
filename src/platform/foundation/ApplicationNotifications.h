#pragma once

namespace platform {

// Names of the notifications the application posts on the default centre as its state changes; the
// object is the application. Whoever drives the application's life cycle posts them.
struct ApplicationNotifications
{
    static constexpr const char *kDidEnterBackground = "platform.application.didEnterBackground";
    static constexpr const char *kWillEnterForeground = "platform.application.willEnterForeground";
    static constexpr const char *kDidFinishLaunching = "platform.application.didFinishLaunching";
    static constexpr const char *kDidBecomeActive = "platform.application.didBecomeActive";
    static constexpr const char *kWillResignActive = "platform.application.willResignActive";
    static constexpr const char *kDidReceiveMemoryWarning = "platform.application.didReceiveMemoryWarning";
    static constexpr const char *kWillTerminate = "platform.application.willTerminate";
    static constexpr const char *kProtectedDataWillBecomeUnavailable =
        "platform.application.protectedDataWillBecomeUnavailable";
    static constexpr const char *kProtectedDataDidBecomeAvailable =
        "platform.application.protectedDataDidBecomeAvailable";
};

} // namespace platform
