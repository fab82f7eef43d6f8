/*
 * Runs the simulated server inside the test process and points the app's configuration at it.
 * Construction ties the server's clock to the app's and starts listening; the fixture then writes
 * the resulting address into the configuration. Signing in goes through the server's own session
 * opening, and actAs() stores that answer together with the chosen identity in the app's defaults
 * and session.
 */
#include "support/SimServerFixture.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include "core/QVConfigrationTool.h"
#include "core/QVDefaultsKeys.h"
#include "core/QVSession.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "routes/SimAuthRoutes.h"

namespace support {

InProcessSim::InProcessSim() : m_server(sim::SimServer::withDemoSeed())
{
    // Set before listening, so no request can be served on another clock.
    followAppClock();
    // Port 0 lets the system pick a free port. EXPECT is used because GoogleTest's ASSERT macros
    // return from the function, which a constructor does not allow.
    EXPECT_NE(m_server->listen(0), 0) << "the simulated server found no free loopback port";
}

InProcessSim::InProcessSim(sim::SimData data) : m_server(std::make_unique<sim::SimServer>(std::move(data)))
{
    followAppClock();
    EXPECT_NE(m_server->listen(0), 0) << "the simulated server found no free loopback port";
}

InProcessSim::~InProcessSim() = default;

void InProcessSim::followAppClock()
{
    // The app's clock, manual in tests: records the server creates carry the time the test set.
    m_server->setClock([] { return platform::Clock::nowMSecsSinceEpoch(); });
}

QString InProcessSim::schoolRoot() const
{
    return baseUrl() + QLatin1Char('/') + sim::kSchoolRoot;
}

QString InProcessSim::educationRoot() const
{
    return baseUrl() + QLatin1Char('/') + sim::kEducationRoot;
}

void InProcessSim::useForApp() const
{
    QVConfigrationTool::setValue(QVConfigrationTool::kServerAddress, baseUrl());
}

QList<sim::SimLogEntry> InProcessSim::requests(const QString &method, const QString &pathPattern) const
{
    return m_server->requests(method, pathPattern);
}

QVariantMap InProcessSim::signIn(const QString &username, int userType, qint64 schoolId)
{
    const std::optional<QJsonObject> answer = sim::openSession(*m_server, username, userType, schoolId);
    if (!answer)
        return {};
    // Through JSON text, as the app receives it.
    return QJsonDocument::fromJson(QJsonDocument(*answer).toJson()).object().toVariantMap();
}

sim::SimFault answerWith(const QString &method, const QString &path, int status, const QByteArray &body,
                         const QByteArray &contentType)
{
    sim::SimFault fault;
    fault.method = method;
    fault.path = path;
    fault.status = status;
    fault.body = body;
    fault.contentType = contentType;
    return fault;
}

void SimServerFixture::SetUp()
{
    // The base goes first: the test main rereads the configuration for a fresh app home, so the
    // server address has to be written after that.
    AppHomeFixture::SetUp();
    m_sim = std::make_unique<InProcessSim>();
    m_sim->useForApp();
}

void SimServerFixture::TearDown()
{
    // Reverse order of SetUp(): the server stops while the app home still exists.
    m_sim.reset();
    AppHomeFixture::TearDown();
}

void SimServerFixture::actAs(const QString &account, int userType, qint64 schoolId)
{
    const QVariantMap answer = sim().signIn(account, userType, schoolId);
    // A failed ASSERT leaves only this method, before anything is stored; the calling test runs on
    // with its former identity.
    ASSERT_FALSE(answer.isEmpty()) << account.toStdString() << " has no identity " << userType << " at "
                                   << schoolId;
    platform::UserDefaults &defaults = platform::UserDefaults::standardUserDefaults();
    defaults.setInteger(userType, QVDefaultsKeys::kCurrentUserTypeKey);
    defaults.setInteger(schoolId, QVDefaultsKeys::kCurrentSchoolIdKey);
    QVSession::saveUserInfoAfterLoginWithData(answer, userType);
}

} // namespace support
