/*
 * Turns the platform's permission state into a yes-or-no answer for a caller about to use photos,
 * camera or microphone, and raises an alert on refusal. The photo and camera checks read a status
 * and answer at once, while the microphone check sends a request whose answer may come after the
 * call has returned. Both ways end in the same two-button alert, whose second button leads to the
 * settings.
 */
#include "core/QVsystemAuthTool.h"

#include <atomic>
#include <memory>

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QThread>
#include <QUrl>

#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/foundation/UrlOpener.h"

namespace {
Q_LOGGING_CATEGORY(lcAuth, "qindra.core.auth", QtInfoMsg)

constexpr double kFirstCheckedVersion = 7.0;
constexpr double kAppSettingsPageAfterVersion = 8.0;

void showSettingsAlert(const char *messageFormat)
{
    const QString message =
        QString::fromUtf8(messageFormat).arg(QString::fromUtf8(QVsystemAuthTool::kAppDisplayName));
    QVAppInterface *appInterface = QVAppInterface::installed();
    if (!appInterface) {
        qCInfo(lcAuth).noquote() << "no alert installed for:" << message;
        return;
    }
    appInterface->showAlert(message,
                            {QString::fromUtf8(QVsystemAuthTool::kOkButtonTitle),
                             QString::fromUtf8(QVsystemAuthTool::kSettingsButtonTitle)},
                            [](int buttonIndex) {
                                // The index follows the order of the titles above, so the two must
                                // change together; any other index does nothing.
                                if (buttonIndex == 1)
                                    QVsystemAuthTool::jumpSettingView();
                            });
}

// The photo-library and camera rule: only a refusal counts; not determined, restricted and
// authorised pass without an alert.
bool refusedWithAlert(platform::AuthorizationStatus status, const char *messageFormat)
{
    if (status != platform::AuthorizationStatus::Denied)
        return false;
    showSettingsAlert(messageFormat);
    return true;
}
} // namespace

double QVsystemAuthTool::systemVersion()
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d+)(?:\\.(\\d+))?"));
    const QRegularExpressionMatch match =
        pattern.match(platform::PrivacyAuthorization::instance().systemVersion());
    if (!match.hasMatch())
        return 0;
    const QString minor = match.captured(2).isEmpty() ? QStringLiteral("0") : match.captured(2);
    return (match.captured(1) + QLatin1Char('.') + minor).toDouble();
}

// An unreadable version reads as 0 and so counts as older too: the answer is false and the status
// is not read.
bool QVsystemAuthTool::systemPhotoLibraryNotAuth()
{
    // Older systems have no such setting, so nothing is read there.
    if (systemVersion() < kFirstCheckedVersion)
        return false;
    return refusedWithAlert(platform::PrivacyAuthorization::instance().photoLibraryStatus(),
                            kPhotoLibraryMessage);
}

bool QVsystemAuthTool::systemCameraNotAuth()
{
    if (systemVersion() < kFirstCheckedVersion)
        return false;
    return refusedWithAlert(platform::PrivacyAuthorization::instance().cameraStatus(), kCameraMessage);
}

bool QVsystemAuthTool::systemMicrophoneNotAuth()
{
    platform::PrivacyAuthorization &authorization = platform::PrivacyAuthorization::instance();
    if (systemVersion() < kFirstCheckedVersion || !authorization.canRequestRecordPermission())
        return false;
    // Shared with the answer, which may come after this returned and on another thread.
    auto refused = std::make_shared<std::atomic_bool>(false);
    // An answer given inside this call sets the flag before the load below, so the result is true.
    // For a later one the caller already has false; the captured shared pointer keeps the flag
    // alive until then.
    authorization.requestRecordPermission([refused](bool granted) {
        if (granted)
            return;
        refused->store(true);
        QCoreApplication *app = QCoreApplication::instance();
        // On another thread the alert is queued to the application's event loop; without an
        // application object it is shown directly.
        if (!app || QThread::currentThread() == app->thread())
            showSettingsAlert(kMicrophoneMessage);
        else
            QMetaObject::invokeMethod(
                app, [] { showSettingsAlert(kMicrophoneMessage); }, Qt::QueuedConnection);
    });
    return refused->load();
}

void QVsystemAuthTool::jumpSettingView()
{
    // Strictly greater: "8.0.2" reads 8.0 and goes straight to the privacy address, while "8.1"
    // tries the app's page first and falls through if that fails to open.
    if (systemVersion() > kAppSettingsPageAfterVersion) {
        const QUrl page = platform::PrivacyAuthorization::instance().applicationSettingsUrl();
        if (page.isValid() && !page.isEmpty() && platform::UrlOpener::openUrl(page))
            return;
    }
    platform::UrlOpener::openUrl(QUrl(QString::fromLatin1(kPrivacySettingsUrl)));
}
