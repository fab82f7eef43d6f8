#include "core/account/QVLoginTool.h"

#include <QLoggingCategory>

#include "core/HSHttpClient.h"
#include "core/QVAppInterface.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVNotificationNames.h"
#include "core/QVSession.h"
#include "core/QVSignOut.h"
#include "core/QVUserTool.h"
#include "core/VariantValue.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/HttpError.h"

namespace {
Q_LOGGING_CATEGORY(lcLogin, "qindra.account.login", QtWarningMsg)

const QString kAuthPath = QStringLiteral("rest/%1");

platform::UserDefaults &loginStore()
{
    return platform::UserDefaults::standardUserDefaults();
}

QString loginText(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QString loginKey(const char *name)
{
    return QString::fromLatin1(name);
}

// The step-two resource of a user type; none for a type the protocol does not know.
std::optional<QString> resourceOf(int userType)
{
    switch (userType) {
    case QVUserTool::kUserTypeTeacher:
        return QStringLiteral("auth/teacher");
    case QVUserTool::kUserTypeParent:
        return QStringLiteral("auth/parents");
    case QVUserTool::kUserTypeNoSchoolRole:
        return QStringLiteral("auth");
    default:
        return std::nullopt;
    }
}
} // namespace

std::shared_ptr<QVLoginTool> QVLoginTool::create()
{
    return initShowHUD(true, false);
}

std::shared_ptr<QVLoginTool> QVLoginTool::initShowHUD(bool isShowHUD, bool notInitData)
{
    return std::make_shared<QVLoginTool>(Passkey(), isShowHUD, notInitData);
}

QVLoginTool::QVLoginTool(Passkey, bool isShowHUD, bool notInitData)
    : m_isShowHUD(isShowHUD), m_notInitDataWhenLogin(notInitData)
{
}

QVLoginTool::~QVLoginTool() = default;

QObject *QVLoginTool::keyWindow()
{
    QVAppInterface *appInterface = QVAppInterface::installed();
    return appInterface ? appInterface->keyWindow() : nullptr;
}

// ----- Request clients

HSHttpClient *QVLoginTool::preLoginHttpClientWithView(QObject *view, bool showHUD, const QString &HUDString)
{
    // Dropping the previous client cancels it: its blocks never run.
    m_httpClient = std::make_unique<HSHttpClient>(view, showHUD, HUDString);
    return m_httpClient.get();
}

HSHttpClient *QVLoginTool::loginHttpClientWithView(QObject *view, bool showHUD, const QString &HUDString)
{
    m_loginHttpClient = std::make_unique<HSHttpClient>(view, showHUD, HUDString);
    return m_loginHttpClient.get();
}

// ----- Step one

void QVLoginTool::preLoginWithUserName(const QString &userName, const QString &passWord,
                                       ResponseBlock responseBlock, RememberLogin remember)
{
    ++m_stepOneGeneration;
    m_signOutCountAtStart = QVSignOut::signOutCount();
    runStepOne(userName, passWord, remember, responseBlock);
}

void QVLoginTool::runStepOne(const QString &userName, const QString &passWord, RememberLogin remember,
                             const ResponseBlock &responseBlock)
{
    HSHttpClient *client = preLoginHttpClientWithView(keyWindow(), m_isShowHUD, loginText(kHUDText));
    // The blocks hold the engine until the attempt ends (finish drops the clients and so them).
    auto self = shared_from_this();
    client->httpResqustWithUrlString(
        kAuthPath.arg(QStringLiteral("auth")), QStringLiteral("GET"),
        {{QStringLiteral("username"), userName}, {QStringLiteral("password"), passWord}},
        [self, userName, passWord, remember, responseBlock](const QVariant &answer) {
            self->stepOneAnswered(userName, passWord, remember, answer, responseBlock);
        },
        [self, responseBlock](const platform::HttpError &error) {
            const bool refused = error.code == platform::HttpError::AuthenticationNeeded;
            self->finish(responseBlock, false,
                         loginText(refused ? kWrongCredentialsText : kNetworkErrorText));
        });
}

void QVLoginTool::stepOneAnswered(const QString &userName, const QString &passWord, RememberLogin remember,
                                  const QVariant &answer, const ResponseBlock &responseBlock)
{
    if (signedOutSinceStart()) {
        finish(responseBlock, false, loginText(kSignedOutText));
        return;
    }
    if (answer.typeId() != QMetaType::QVariantList) {
        finish(responseBlock, false, loginText(kServerErrorText));
        return;
    }
    const QVariantList identities = answer.toList();
    StepTwo step;
    step.password = passWord;
    step.identityList = identities;
    if (remember == RememberLogin::OnSuccess)
        step.rememberedLoginName = userName;

    if (identities.isEmpty()) {
        // An account without a school role signs in as itself. The password travels with the
        // attempt, not in the identity, so it never reaches a stored record.
        step.identity = {{QStringLiteral("username"), userName},
                         {QStringLiteral("type"), QVUserTool::kUserTypeNoSchoolRole},
                         {QStringLiteral("schoolId"), 0}};
    } else {
        // The identity is chosen beforehand on the school tab; an index left over from another
        // account falls back to the first identity without being rewritten.
        const qint64 stored = loginStore().integerForKey(loginKey(QVDefaultsKeys::kCurrentSchoolIndexKey));
        const qsizetype index = stored >= 0 && stored < identities.size() ? qsizetype(stored) : 0;
        const QVariant entry = identities.at(index);
        if (entry.typeId() != QMetaType::QVariantMap) {
            finish(responseBlock, false, loginText(kServerErrorText));
            return;
        }
        step.identity = entry.toMap();
    }
    runStepTwo(std::move(step), responseBlock);
}

// ----- Step two

void QVLoginTool::startLoginWithUserInfo(const QVariantMap &userInfo, ResponseBlock responseBlock)
{
    const quint64 generation = ++m_stepTwoGeneration;
    m_signOutCountAtStart = QVSignOut::signOutCount();
    auto self = shared_from_this();
    QVUserTool::defaultPassword([self, generation, userInfo, responseBlock](std::optional<QString> password) {
        if (generation != self->m_stepTwoGeneration)
            return; // a later step two of this engine replaced this one
        StepTwo step;
        step.identity = userInfo;
        step.password = password.value_or(QString());
        self->runStepTwo(std::move(step), responseBlock);
    });
}

void QVLoginTool::runStepTwo(StepTwo step, const ResponseBlock &responseBlock)
{
    ++m_stepTwoGeneration;
    const int userType = int(VariantValue::integerValue(step.identity.value(QStringLiteral("type"))));
    const std::optional<QString> resource = resourceOf(userType);
    if (!resource) {
        finish(responseBlock, false, loginText(kCheckInputText));
        return;
    }

    const qint64 schoolId = VariantValue::integerValue(step.identity.value(QStringLiteral("schoolId")));
    QVariantMap fields{{QStringLiteral("username"), step.identity.value(QStringLiteral("username"))},
                       {QStringLiteral("password"), step.password}};
    if (userType != QVUserTool::kUserTypeNoSchoolRole)
        fields.insert(QStringLiteral("schoolId"), schoolId);

    HSHttpClient *client = loginHttpClientWithView(keyWindow(), m_isShowHUD, loginText(kHUDText));
    auto self = shared_from_this();
    client->httpResqustWithUrlString(
        kAuthPath.arg(*resource), QStringLiteral("POST"), fields,
        [self, step, userType, schoolId, responseBlock](const QVariant &answer) {
            self->stepTwoAnswered(step, userType, schoolId, answer, responseBlock);
        },
        [self, responseBlock](const platform::HttpError &) {
            self->finish(responseBlock, false, loginText(kNetworkErrorText));
        });
}

void QVLoginTool::stepTwoAnswered(const StepTwo &step, int userType, qint64 schoolId, const QVariant &answer,
                                  const ResponseBlock &responseBlock)
{
    // An answer that arrives after a sign-out belongs to the session the user just ended.
    if (signedOutSinceStart()) {
        finish(responseBlock, false, loginText(kSignedOutText));
        return;
    }
    if (answer.typeId() != QMetaType::QVariantMap) {
        finish(responseBlock, false, loginText(kCheckInputText));
        return;
    }
    // The new session is written in one go, on the main thread: no reader sees the new identity's
    // type or school beside the previous identity's records.
    const QVariantMap data = answer.toMap();
    QVSession::save({data, userType, schoolId, step.identityList});
    QVUserTool::settingUserTagsWithData(data, userType);
    qCInfo(lcLogin, "signed in as user type %d", userType);

    if (!step.rememberedLoginName) {
        dealDataWhenLoginSuccess();
        finish(responseBlock, true, QString());
        return;
    }
    // The typed credentials replace the remembered ones only now that they proved right.
    QVUserTool::saveDefaultLogin(
        *step.rememberedLoginName, step.password,
        [self = shared_from_this(), responseBlock](bool) { self->finish(responseBlock, true, QString()); });
    dealDataWhenLoginSuccess();
}

void QVLoginTool::dealDataWhenLoginSuccess()
{
    platform::NotificationCenter &center = platform::NotificationCenter::defaultCenter();
    if (!m_notInitDataWhenLogin)
        center.postNotificationName(loginKey(QVNotificationNames::kStartLoadInitDataWhenLoginNotification));
    if (!loginStore().boolForKey(loginKey(QVDefaultsKeys::kImDidLoginKey)))
        center.postNotificationName(loginKey(QVNotificationNames::kLoginChatWhenLoginNotification));
}

// ----- Silent re-sign-in

void QVLoginTool::loginUseCurrentInfoWithResponseBlock(ResponseBlock responseBlock)
{
    const quint64 generation = ++m_stepOneGeneration;
    m_signOutCountAtStart = QVSignOut::signOutCount();
    const QString userName = QVUserTool::defaultLoginName();
    if (userName.isEmpty()) {
        finishUnsent(responseBlock, "phone number");
        return;
    }
    auto self = shared_from_this();
    QVUserTool::defaultPassword([self, generation, userName, responseBlock](std::optional<QString> password) {
        if (generation != self->m_stepOneGeneration)
            return; // a later sign-in of this engine replaced this one
        if (!password) {
            self->finishUnsent(responseBlock, "password");
            return;
        }
        self->runStepOne(userName, *password, RememberLogin::No, responseBlock);
    });
}

// ----- End of an attempt

bool QVLoginTool::signedOutSinceStart() const
{
    return QVSignOut::signOutCount() != m_signOutCountAtStart;
}

void QVLoginTool::cancel()
{
    ++m_stepOneGeneration;
    ++m_stepTwoGeneration;
    m_httpClient.reset();
    m_loginHttpClient.reset();
}

void QVLoginTool::finishUnsent(const ResponseBlock &responseBlock, const char *missing)
{
    // Nothing was refused: the user types the credentials again, as after a refusal.
    qCInfo(lcLogin, "sign-in not sent: no remembered %s", missing);
    finish(responseBlock, false, loginText(kWrongCredentialsText), false);
}

void QVLoginTool::finish(const ResponseBlock &responseBlock, bool success, const QString &message, bool log)
{
    if (!success && log)
        qCInfo(lcLogin).noquote() << "sign-in failed:" << message;
    // The clients hold blocks that hold this engine; dropping them ends the attempt's hold on it.
    // A client may be the one whose block is running now, which it allows.
    m_httpClient.reset();
    m_loginHttpClient.reset();
    if (responseBlock)
        responseBlock(success, message);
}
