#include "app/QVImCallRouter.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThread>

#include "chatViews/CallViewController.h"
#include "chatViews/ChatViewController.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVLocalizedStrings.h"
#include "core/QVsystemAuthTool.h"
#include "platform/foundation/PrivacyAuthorization.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImCallListener.h"
#include "platform/services/ImClient.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/NavigationController.h"

using platform::ImCallSession;

namespace {

constexpr double kCallRouterFirstAskingVersion = 7.0;

QString callRouterText(const char *key)
{
    return QVLocalizedStrings::text(QLatin1String(key));
}

void callRouterShowMicrophoneAlert()
{
    platform::ui::AlertView::create(callRouterText("setting.microphoneNoAuthority"),
                                    callRouterText("setting.microphoneAuthority"), nullptr, QString(),
                                    {callRouterText("ok")})
        ->show();
}

void callRouterAnswerMicrophone(const std::function<void(bool)> &answer, bool granted)
{
    if (!granted)
        callRouterShowMicrophoneAlert();
    answer(granted);
}

} // namespace

QVImCallRouter::QVImCallRouter(platform::ImCallListener *listener, RootScreen root)
    : m_listener(listener), m_root(std::move(root))
{
}

QVImCallRouter::~QVImCallRouter() = default;

void QVImCallRouter::resetPickerFlag()
{
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool(false, QLatin1String(QVDefaultsKeys::kIsShowPickerKey));
    defaults.synchronize();
}

void QVImCallRouter::canRecord(std::function<void(bool granted)> answer)
{
    if (QVsystemAuthTool::systemVersion() < kCallRouterFirstAskingVersion) {
        answer(true);
        return;
    }
    platform::PrivacyAuthorization &privacy = platform::PrivacyAuthorization::instance();
    // A machine without a microphone offers no record permission: nothing was refused, so the call
    // goes on without sound. The alert is for a microphone the user can allow in the settings.
    if (!privacy.canRequestRecordPermission()) {
        answer(true);
        return;
    }
    const platform::AuthorizationStatus status = privacy.microphoneStatus();
    if (status == platform::AuthorizationStatus::Authorized) {
        answer(true);
        return;
    }
    if (status != platform::AuthorizationStatus::NotDetermined) {
        callRouterAnswerMicrophone(answer, false);
        return;
    }
    privacy.requestRecordPermission([answer](bool granted) {
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) {
            callRouterAnswerMicrophone(answer, granted);
            return;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [answer, granted] { callRouterAnswerMicrophone(answer, granted); },
            Qt::QueuedConnection);
    });
}

void QVImCallRouter::callOutWithChatter(const QVariant &object)
{
    if (object.metaType().id() != QMetaType::QVariantMap)
        return;
    const QVariantMap call = object.toMap();
    const QString chatter = call.value(QStringLiteral("chatter")).toString();
    const int type = call.value(QStringLiteral("type")).toInt();
    if (type != ImCallSession::Voice && type != ImCallSession::Video)
        return;
    canRecord([this, chatter, type](bool granted) {
        if (!granted)
            return;
        if (type == ImCallSession::Video && !CallViewController::canVideo())
            return;
        platform::ImClient &client = platform::ImClient::instance();
        const platform::ImClient::CallStart start =
            type == ImCallSession::Video
                ? client.makeVideoCall(chatter, CallViewController::kCallTimeoutSeconds)
                : client.makeVoiceCall(chatter, CallViewController::kCallTimeoutSeconds);
        if (start.error) {
            platform::ui::AlertView::create(callRouterText("error"), start.error->description, nullptr,
                                            QString(), {callRouterText("ok")})
                ->show();
            return;
        }
        if (start.session.sessionId.isEmpty())
            return;
        present(start.session, false);
    });
}

void QVImCallRouter::callSessionStatusChanged(const ImCallSession &session, int, const platform::ImErrorOpt &)
{
    if (session.status == ImCallSession::Disconnected && session.sessionId == m_waitingSessionId) {
        m_waitingSessionId.clear();
        return;
    }
    if (session.status != ImCallSession::IncomingWaiting)
        return;
    if (platform::UserDefaults::standardUserDefaults().boolForKey(
            QLatin1String(QVDefaultsKeys::kIsShowPickerKey))) {
        refuseIncoming(session.sessionId);
        return;
    }
    m_waitingSessionId = session.sessionId;
    canRecord([this, session](bool granted) {
        // The call may have ended while the user was asked.
        if (m_waitingSessionId != session.sessionId)
            return;
        m_waitingSessionId.clear();
        if (!granted || (session.type == ImCallSession::Video &&
                         (!m_state.isActive() || !CallViewController::canVideo()))) {
            refuseIncoming(session.sessionId);
            return;
        }
        present(session, true);
    });
}

void QVImCallRouter::refuseIncoming(const QString &sessionId)
{
    // The engine's own error for this (1035, "call.initFailed") is not shown: the call just ends.
    platform::ImClient::instance().endCall(sessionId, ImCallSession::Hangup);
}

void QVImCallRouter::present(const ImCallSession &session, bool isIncoming)
{
    platform::ui::ViewController *root = m_root ? m_root() : nullptr;
    if (!root) {
        platform::ImClient::instance().endCall(session.sessionId, ImCallSession::Hangup);
        return;
    }
    platform::ImClient::instance().removeCallListener(m_listener);
    auto *screen = new CallViewController(session, isIncoming);
    root->presentViewController(screen, false);
    if (!isIncoming)
        return;
    auto *navigation = qobject_cast<platform::ui::NavigationController *>(root);
    if (auto *chat =
            navigation ? qobject_cast<ChatViewController *>(navigation->topViewController()) : nullptr)
        chat->setIsInvisible(true);
}

void QVImCallRouter::callControllerClose()
{
    platform::ImClient &client = platform::ImClient::instance();
    client.removeCallListener(m_listener);
    client.addCallListener(m_listener);
}
