#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QUrl>

namespace platform {

// Whether the user lets the app use a protected resource.
enum class AuthorizationStatus {
    NotDetermined, // never asked
    Restricted,    // not available to the app, and not the user's choice
    Denied,        // refused by the user
    Authorized,
};

// The system's privacy state as the app sees it: the authorisation of the photo library, the camera,
// the microphone and the location, the record-permission request and the system's version. Callers go through
// `instance()`; tests replace it with `setInstance()`.
class PrivacyAuthorization
{
public:
    // `granted` is false when the user refused (now or earlier) or the system does not allow it.
    using RecordPermissionAnswer = std::function<void(bool granted)>;
    using LocationPermissionAnswer = std::function<void(AuthorizationStatus status)>;

    static PrivacyAuthorization &instance();
    // Installs `authorization` for the whole process; null goes back to the desktop one.
    static void setInstance(std::unique_ptr<PrivacyAuthorization> authorization);

    virtual ~PrivacyAuthorization() = default;

    // The system's version text, such as "8.1" or "12".
    virtual QString systemVersion() const = 0;
    virtual AuthorizationStatus photoLibraryStatus() const = 0;
    virtual AuthorizationStatus cameraStatus() const = 0;
    virtual AuthorizationStatus microphoneStatus() const = 0;
    // Whether the system offers the record-permission request at all.
    virtual bool canRequestRecordPermission() const = 0;
    // Asks for permission to record. A decision made earlier is answered before the call returns;
    // otherwise the user is asked and the answer comes later, possibly on another thread.
    virtual void requestRecordPermission(RecordPermissionAnswer answer) = 0;
    // The app's own page in the system settings; empty where the system has none.
    virtual QUrl applicationSettingsUrl() const = 0;

    // The location while the app is in use. A system that keeps no location setting per app (a
    // desktop) answers Authorized and has nothing to ask: the request answers the status before it
    // returns. Otherwise the user is asked when undecided, and the answer comes later.
    virtual AuthorizationStatus locationStatus() const { return AuthorizationStatus::Authorized; }
    virtual void requestLocationWhenInUseAuthorization(LocationPermissionAnswer answer)
    {
        if (answer)
            answer(locationStatus());
    }
};

} // namespace platform
