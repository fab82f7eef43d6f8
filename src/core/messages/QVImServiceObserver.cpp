#include "core/messages/QVImServiceObserver.h"

#include "core/QVAppInterface.h"
#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVLocalizedStrings.h"
#include "core/QVNotificationNames.h"
#include "core/messages/QVAppDelegate_QVImService.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/ImClient.h"

namespace {
void postLoginStateChange(bool loggedIn)
{
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(QVNotificationNames::kLoginStateChangeNotification), loggedIn);
}
} // namespace

QVImServiceObserver::Options QVImServiceObserver::Options::fromConfiguration()
{
    Options options;
    options.appKey = QVConfigrationTool::value(QVConfigrationTool::kImAppKey);
    options.apnsCertName = QVConfigrationTool::value(QVConfigrationTool::kImApnsCertName);
    options.password = QVConfigrationTool::value(QVConfigrationTool::kImPassword);
    return options;
}

QVImServiceObserver::QVImServiceObserver(platform::ImClient &client, Options options)
    : m_client(client), m_options(std::move(options))
{
}

QVImServiceObserver::~QVImServiceObserver()
{
    platform::NotificationCenter::defaultCenter().removeObserver(this);
    m_client.removeChatListener(this);
    platform::Scheduler::instance().cancel(m_signInRetry->task);
}

void QVImServiceObserver::didLoginWithInfo(const QVariantMap &, const platform::ImErrorOpt &error)
{
    // A success is recorded by the completion of the sign-in that asked for it.
    if (!error)
        return;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setBool(false, QString::fromLatin1(QVDefaultsKeys::kImDidLoginKey));
    // A refusal is said apart from a server that cannot be reached: tapping the header again cannot
    // help the former, and the user would otherwise wait for a connection that never comes.
    const QString refusedKey = QString::fromLatin1(QVDefaultsKeys::kImSignInRefusedKey);
    if (error->code == platform::ImError::AuthenticationFailed)
        defaults.setBool(true, refusedKey);
    else
        defaults.removeObjectForKey(refusedKey);
    defaults.synchronize();
    platform::NotificationCenter::defaultCenter().postNotificationName(
        QString::fromLatin1(QVNotificationNames::kLoginStateChangeNotiFication), false);
}

void QVImServiceObserver::didLoginFromOtherDevice()
{
    // The device token stays bound; the result of the log-off does not matter.
    m_client.asyncLogoff(
        false, [](const QVariantMap &, const platform::ImErrorOpt &) { postLoginStateChange(false); });
}

void QVImServiceObserver::didRemovedFromServer()
{
    // The server ended the session as not authorized: the account or its credential holds no more.
    platform::UserDefaults::standardUserDefaults().setBool(
        true, QString::fromLatin1(QVDefaultsKeys::kImSignInRefusedKey));
    didLoginFromOtherDevice();
}

void QVImServiceObserver::didServersChanged()
{
    postLoginStateChange(false);
}

void QVImServiceObserver::didAppkeyChanged()
{
    postLoginStateChange(false);
}

void QVImServiceObserver::willAutoLoginWithInfo(const QVariantMap &, const platform::ImErrorOpt &error)
{
    if (error) {
        postLoginStateChange(false);
        return;
    }
    if (!m_client.importDataToNewDatabase())
        m_client.loadDataFromDatabase();
}

void QVImServiceObserver::didAutoLoginWithInfo(const QVariantMap &, const platform::ImErrorOpt &error)
{
    if (error) {
        postLoginStateChange(false);
        return;
    }
    // The flag stays as stored: it was set when this sign-in was first made.
    m_client.loadDataFromDatabase();
    m_client.asyncFetchMyGroupsList({});
}

void QVImServiceObserver::didFailToKeepReceivedMessages(const platform::ImError &)
{
    if (QVAppInterface *appInterface = QVAppInterface::installed())
        appInterface->showAlert(QVLocalizedStrings::text(QStringLiteral("message.storageFull")),
                                {QVLocalizedStrings::text(QStringLiteral("ok"))}, nullptr);
}
